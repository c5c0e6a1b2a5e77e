#!/usr/bin/env bash
# Faults a new user met in a real terminal, one case per test.
# Arguments: path of orba36, path of the delivered ORBA.QTH, the case.
ORBA36=$(realpath "$1") QTH=$2 CASE=$3
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"

# utc_now_or_next: the UTC clock as HH:MM, and the minute after when the
# clock is about to turn, so a check that reads the clock later still holds.
utc_minutes() { date -u +%H:%M; date -u -d '+1 minute' +%H:%M; }

case "$CASE" in
clock_local_time_labelled_gmt)
  # A local time zone in the environment: the program still shows UTC.
  # UTC+7 is seven hours behind UTC (POSIX form, no zone data needed).
  (cd "$WORK" && TZ=UTC+7 "$ORBA36" calc --freq 14.2 >calc.txt) || fail "calc exit status"
  first=$(head -1 "$WORK/calc.txt")
  ok=0
  for t in $(utc_minutes); do case "$first" in *" $t GMT") ok=1 ;; esac; done
  [ $ok = 1 ] || fail "calc: '$first' is not the UTC time $(utc_minutes | head -1)"

  start 80 25 "TZ=UTC+7 '$ORBA36'"
  wait_for "Press any key"
  keys a
  wait_for "Enter option letter"
  line=$(screen_text | grep -F "Time GMT")
  ok=0
  for t in $(utc_minutes); do case "$line" in *" $t"*) ok=1 ;; esac; done
  [ $ok = 1 ] || fail "menu: '$line' is not the UTC time $(utc_minutes | head -1)"
  keys x x
  wait_exit
  ;;
*) fail "unknown case $CASE" ;;
esac
echo PASS
