#!/usr/bin/env bash
# SIGTERM, SIGHUP, SIGABRT (what a failed check or an uncaught exception
# ends in), SIGUSR1, SIGALRM and every other signal that ends the program
# end orba36 with the terminal given back as it was: line
# mode and echo on, the normal screen shown again, the cursor visible; and
# the program dies of the signal it was sent.
# Arguments: path of orba36, path of the delivered ORBA.QTH.
ORBA36=$1 QTH=$2
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"

# signal_test SIGNAL STATUS KEY=TEXT... : starts orba36, types each key and waits
# for its text, sends the signal and checks the end. LIMIT, when set, is the
# file-size limit (ulimit -f) orba36 runs under.
signal_test() {
  local sig=$1 status=$2
  shift 2
  rm -f "$WORK/stty" "$WORK/status" "$WORK/pid"
  start 80 25 "sh -c 'echo \$\$ > \"$WORK/pid\"; ulimit -f ${LIMIT:-unlimited}; exec \"$ORBA36\"'"
  wait_for "Press any key"
  for step in "$@"; do
    keys "${step%%=*}"
    wait_for "${step#*=}"
  done
  [ -s "$WORK/pid" ] || fail "no process id"
  tmux -S "$SOCK" display -p -t t '#{alternate_on}' | grep -qx 1 || fail "orba36 is not on the alternate screen"
  kill -s "$sig" "$(cat "$WORK/pid")"
  wait_exit
  [ "$(exit_status)" = "$status" ] || fail "$sig: exit status $(exit_status), not $status"
  tmux -S "$SOCK" display -p -t t '#{alternate_on}' | grep -qx 0 || fail "$sig: the alternate screen is still on"
  tmux -S "$SOCK" display -p -t t '#{cursor_flag}' | grep -qx 1 || fail "$sig: the cursor is still hidden"
  tmux -S "$SOCK" kill-server
}

signal_test TERM 143
signal_test HUP 129 "a=Enter option letter"
signal_test TERM 143 "a=Enter option letter" "D=To change date or time"
signal_test HUP 129 "a=Enter option letter" "E=SET-UP MENU"
signal_test ABRT 134 "a=Enter option letter"
signal_test USR1 138 "a=Enter option letter"
signal_test ALRM 142 "a=Enter option letter" "E=SET-UP MENU"
# Printing past the file-size limit is the printer's fault (code 27) and
# the program goes on; it died of SIGXFSZ with the terminal left raw.
LIMIT=0 signal_test USR2 140 "a=Enter option letter" "h=Hard copy is ENABLED." \
  "Space=Check printer &/or paper and we'll try again! 9"
echo PASS
