#!/usr/bin/env bash
# orba36 in a real terminal: title band, a key, the main menu, X X; Ctrl-C; refusals.
# Arguments: path of orba36, path of the delivered ORBA.QTH.
ORBA36=$1 QTH=$2
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"

start 80 25 "'$ORBA36'"
wait_for "Press any key"
screen_text | grep -qF "O R B A" || fail "no title band"
keys a
wait_for "Enter option letter, or <SPACE> to compute, X to exit."
screen_text | grep -qF "Solar Flux & A Index             100             12" || fail "menu values"
screen_text | grep -qF "London (G)" || fail "remote site"
screen_colours | grep -q $'\e\\[' || fail "no colours"
keys x
wait_for "Sure?   Repeat X to exit."
keys X
wait_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
tmux -S "$SOCK" kill-server

# Ctrl-C restores the terminal.
rm -f "$WORK/stty"
start 80 25 "'$ORBA36'"
wait_for "Press any key"
keys C-c
wait_exit
tmux -S "$SOCK" kill-server

# A window smaller than 80x25 and a missing terminal are refused with one line.
rm -f "$WORK/stty"
start 70 20 "'$ORBA36' 2> '$WORK/err'"
wait_exit
[ "$(exit_status)" != 0 ] || fail "small window accepted"
grep -q "80 columns by 25 rows" "$WORK/err" || fail "small-window message: $(cat "$WORK/err")"
tmux -S "$SOCK" kill-server

(cd "$WORK" && "$ORBA36" </dev/null >/dev/null 2>"$WORK/err2") && fail "no terminal accepted"
grep -q "needs a terminal" "$WORK/err2" || fail "no-terminal message"

# A missing location file: the two-line message stays readable after the end.
rm -f "$WORK/stty" "$WORK/ORBA.QTH"
start 80 25 "'$ORBA36'"
wait_exit
screen_text | grep -qF "The file ORBA.QTH must be on the same drive and in the" || fail "missing-file message"
# Under it, the places looked in: the current folder and the user's folder.
screen_text | grep -qF "Looked for ORBA.QTH in:" || fail "missing-file message: no places"
tmux -S "$SOCK" capture-pane -p -J -t t | grep -qF "$XDG_DATA_HOME/orba/ORBA.QTH" || fail "missing-file message: the user's folder not named"
[ ! -e "$WORK/ORBA.QTH" ] || fail "the check created ORBA.QTH"
[ "$(exit_status)" = 1 ] || fail "a start without ORBA.QTH ended with status $(exit_status)"
echo PASS
