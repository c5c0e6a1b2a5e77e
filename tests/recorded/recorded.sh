#!/bin/sh
# Runs every command line of cases.txt in a fresh folder holding the delivered
# ORBA.QTH and compares a digest of its stdout, stderr and exit status with
# expected.txt. With --record as third argument, writes expected.txt instead.
# Arguments: path of orba36, path of the delivered ORBA.QTH [, --record].
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
ORBA36=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
QTH=$2
MODE=${3:-check}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$QTH" "$WORK/ORBA.QTH"
cd "$WORK" || exit 1
export TZ=UTC NO_COLOR=1
unset ORBA_PRINTER ORBA_QTH ORBA_SETTINGS ORBA_SOLAR ORBA_SKY
n=0
while IFS= read -r args; do
  n=$((n + 1))
  # shellcheck disable=SC2086
  "$ORBA36" $args >out 2>err
  echo "status $?" >>out
  cat err >>out
  printf '%s  %s\n' "$(sha256sum <out | cut -c1-16)" "$args"
done <"$HERE/cases.txt" >digests
if [ "$MODE" = --record ]; then
  cp digests "$HERE/expected.txt"
  echo "recorded $n cases"
  exit 0
fi
if ! diff "$HERE/expected.txt" digests >diffs; then
  echo "FAIL: these command lines print other bytes than recorded (< recorded, > now):" >&2
  cat diffs >&2
  exit 1
fi
echo "recorded outputs: $n cases unchanged"
