#!/usr/bin/env bash
# Runs every fuzz target for a number of seconds on its seed corpus and prints
# the executions of each. Usage: run.sh BUILD_DIR SECONDS [TARGET...]
# FUZZ_JOBS=N runs N fuzzing processes per target (libFuzzer's fork mode).
# New inputs go to BUILD_DIR/corpus/<target>/, crashes to BUILD_DIR/artifacts/.
set -u
build=$1 seconds=$2
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(cd "$build" && ls fuzz_* 2>/dev/null))
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build"; exit 1; }
mkdir -p "$build/artifacts"
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$build/corpus/$t" "$here/corpus/$t"
  extra=()
  [ "${FUZZ_JOBS:-1}" -gt 1 ] && extra+=(-fork="$FUZZ_JOBS" -ignore_crashes=0)
  case $t in *_keys) extra+=(-max_len=1024) ;; esac
  [ -f "$here/dict/$t.dict" ] && extra+=(-dict="$here/dict/$t.dict")
  log="$build/artifacts/$t.log"
  UBSAN_OPTIONS=print_stacktrace=1 "$build/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$t-" "${extra[@]}" "$build/corpus/$t" "$here/corpus/$t" >"$log" 2>&1
  rc=$?
  runs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
  # In fork mode the parent's last status line "#N: cov: ..." holds the total.
  [ "${FUZZ_JOBS:-1}" -gt 1 ] && runs=$(grep -aoE '^#[0-9]+:' "$log" | tail -1 | tr -d '#:')
  if [ $rc -ne 0 ]; then
    failed=1
    echo "$t: FAILED after ${runs:-?} executions (see $log)"
    grep -a -m1 -E 'FAULT:|ERROR: |runtime error' "$log"
  else
    echo "$t: ${runs:-?} executions, no fault"
  fi
done
exit $failed
