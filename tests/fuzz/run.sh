#!/usr/bin/env bash
# Runs every fuzz target for a number of seconds on its seed corpus, several
# targets at once, and prints the executions of each.
# Usage: run.sh BUILD_DIR SECONDS [TARGET...]
# FUZZ_PARALLEL=P runs P targets at a time (default: one a core), one process each.
# New inputs go to BUILD_DIR/corpus/<target>/, crashes to BUILD_DIR/artifacts/.
set -u
build=$1 seconds=$2
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(cd "$build" && ls fuzz_* 2>/dev/null))
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build"; exit 1; }
parallel=${FUZZ_PARALLEL:-$(nproc)}
mkdir -p "$build/artifacts"

# fuzz_one TARGET: one target's run; its status in artifacts/TARGET.status.
fuzz_one() {
  local t=$1 extra=()
  mkdir -p "$build/corpus/$t" "$here/corpus/$t"
  case $t in *_keys) extra+=(-max_len=1024) ;; esac
  [ -f "$here/dict/$t.dict" ] && extra+=(-dict="$here/dict/$t.dict")
  UBSAN_OPTIONS=print_stacktrace=1 "$build/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" "${extra[@]}" "$build/corpus/$t" "$here/corpus/$t" \
    >"$build/artifacts/$t.log" 2>&1
  echo $? >"$build/artifacts/$t.status"
}

running=0
for t in "${targets[@]}"; do
  if [ $running -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
  fuzz_one "$t" &
  running=$((running + 1))
done
wait

failed=0
for t in "${targets[@]}"; do
  log="$build/artifacts/$t.log"
  runs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  if [ "$(cat "$build/artifacts/$t.status")" != 0 ]; then
    failed=1
    echo "$t: FAILED after ${runs:-?} executions (see $log)"
    grep -a -m1 -E 'FAULT:|ERROR: |runtime error' "$log"
  else
    echo "$t: ${runs:-?} executions, no fault"
  fi
done
exit $failed
