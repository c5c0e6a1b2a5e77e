#!/usr/bin/env bash
# orba36 in a real terminal: mode CT shows the variable listing before the
# analysis pages; SPACE continues, E ends the program, S stops it with a notice.
# Arguments: path of orba36, path of the delivered ORBA.QTH.
ORBA36=$1 QTH=$2
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"
PROMPT="Press S to Stop,  <SPACE> to Continue,  E to End."

# Starts the program and chooses the listing variant of the single calculation.
to_listing() {
  rm -f "$WORK/stty" "$WORK/status"
  start 80 25 "'$ORBA36'"
  wait_for "Press any key"
  keys a
  wait_for "Enter option letter, or <SPACE> to compute, X to exit."
  keys M
  wait_for "These modes are available:-"
  keys C T
  wait_for "Enter option letter, or <SPACE> to compute, X to exit."
  keys Space
  wait_for "$PROMPT"
}

to_listing
screen_text | grep -qE '^ FR +[ -][0-9.]+ *\|FT ' || fail "first listing line"
screen_text | grep -qE '^ QB .*\|QT ' || fail "screen list of line 10"
screen_colours | grep -q $'\e\\[' || fail "no colours"
keys q  # refused with the bell: the prompt stays
wait_bell
screen_text | grep -qF "$PROMPT" || fail "prompt gone after another key"
keys Space
wait_for "Control Pt #1,  Low Angle"
screen_text | grep -qF "$PROMPT" && fail "listing prompt still shown"
tmux -S "$SOCK" kill-server

to_listing
keys e
wait_exit
[ "$(exit_status)" = 0 ] || fail "E: exit status $(exit_status)"
tmux -S "$SOCK" kill-server

to_listing
keys s
wait_exit
[ "$(exit_status)" = 1 ] || fail "S: exit status $(exit_status)"
screen_text | grep -qF "Stopped at the variable listing." || fail "no stop notice"
echo PASS
