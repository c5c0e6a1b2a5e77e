#!/usr/bin/env bash
# Faults a new user met in a real terminal, one case per test.
# Arguments: path of orba36, path of the delivered ORBA.QTH, the case.
ORBA36=$(realpath "$1") QTH=$2 CASE=$3
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"

case "$CASE" in
clock_local_time_labelled_gmt)
  # A local time zone in the environment: the program still shows UTC, the
  # time ORBA_NOW gives (lib.sh), not seven hours earlier.
  # UTC+7 is seven hours behind UTC (POSIX form, no zone data needed).
  utc=$(date -u -d "$ORBA_NOW" +%H:%M)
  (cd "$WORK" && TZ=UTC+7 "$ORBA36" calc --freq 14.2 >calc.txt) || fail "calc exit status"
  first=$(head -1 "$WORK/calc.txt")
  case "$first" in *" $utc GMT") ;; *) fail "calc: '$first' is not the UTC time $utc" ;; esac

  start 80 25 "TZ=UTC+7 '$ORBA36'"
  wait_for "Press any key"
  keys a
  wait_for "Enter option letter"
  line=$(screen_text | grep -F "Time GMT")
  case "$line" in *" $utc"*) ;; *) fail "menu: '$line' is not the UTC time $utc" ;; esac
  keys x x
  wait_exit
  ;;
fatal_settings_error_vanishes)
  # ORBA36.INI that cannot be read (a folder of that name) ends the program:
  # the message is still there on the normal terminal, its cause on stderr.
  mkdir "$WORK/ORBA36.INI"
  start 80 25 "'$ORBA36' 2>'$WORK/err'"
  wait_exit 15
  [ "$(exit_status)" = 1 ] || fail "exit status $(exit_status)"
  tmux -S "$SOCK" display -p -t t '#{alternate_on}' | grep -qx 0 || fail "the alternate screen is still on"
  screen_text | grep -qxF "                         FATAL ERROR, CODE # 75" || fail "the fatal message is gone"
  grep -qxF "orba36: ORBA36.INI cannot be read: Is a directory" "$WORK/err" || fail "stderr: $(cat "$WORK/err")"
  ;;
unreachable_printer_unexplained)
  # Nine failed tries end the program; stderr then names the printer and why.
  start 80 25 "ORBA_PRINTER=/nonexistent/x.prn '$ORBA36' 2>'$WORK/err'"
  wait_for "Press any key"
  keys a
  wait_for "Enter option letter"
  keys h
  wait_for "Hard copy is ENABLED."
  keys Space
  wait_for "Check printer &/or paper and we'll try again! 9"
  wait_exit 60
  [ "$(exit_status)" = 1 ] || fail "exit status $(exit_status)"
  grep -qxF "orba36: the printer /nonexistent/x.prn failed 9 times: No such file or directory" "$WORK/err" ||
    fail "stderr: $(cat "$WORK/err")"
  ;;
keys_acted_on_while_too_small)
  # Keys typed while the enlarge message stands are dropped, during a wait
  # for a key and during a pause alike; once enlarged, keys work again.
  start 80 25 "'$ORBA36'"
  wait_for "Press any key"
  keys a
  wait_for "Enter option letter"
  tmux -S "$SOCK" resize-window -t t -x 60 -y 20
  wait_for "Please enlarge the terminal to 80 columns by 25 rows."
  keys d
  sleep 0.5
  tmux -S "$SOCK" resize-window -t t -x 80 -y 25
  wait_for "Enter option letter"
  sleep 0.5
  screen_text | grep -qF "To change date or time" && fail "the date box opened on a key typed while too small"
  keys d
  wait_for "To change date or time enter <SPACE>"
  keys Enter
  wait_for "Enter option letter"
  # During the pause of a range message: the flux typed while too small is
  # not taken when the field is asked again.
  keys s
  wait_for "10.7 cm Solar Flux"
  keys 6 3 Enter
  wait_for "Flux must be"
  tmux -S "$SOCK" resize-window -t t -x 60 -y 20
  wait_for "Please enlarge the terminal to 80 columns by 25 rows."
  keys 1 5 0
  sleep 0.3
  tmux -S "$SOCK" resize-window -t t -x 80 -y 25
  wait_for "10.7 cm Solar Flux"
  sleep 3
  keys Enter Enter
  wait_for "Enter option letter"
  screen_text | grep -qF "Solar Flux & A Index             100             12" ||
    fail "a flux typed while too small was taken: $(screen_text | grep -F 'Solar Flux')"
  keys x x
  wait_exit
  [ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
  ;;
*) fail "unknown case $CASE" ;;
esac
echo PASS
