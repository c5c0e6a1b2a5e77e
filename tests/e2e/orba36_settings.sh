#!/usr/bin/env bash
# orba36 in a real terminal: a flux typed at the menu, saved with E C S, is the
# default of the next run; E then R at the save prompt keeps the saved file.
# Arguments: path of orba36, path of the delivered ORBA.QTH.
ORBA36=$1 QTH=$2
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"

start 80 25 "'$ORBA36'"
wait_for "Press any key"
keys a
wait_for "Enter option letter"
screen_text | grep -qF "Solar Flux & A Index             100             12" || fail "built-in flux"
keys s
wait_for "10.7 cm Solar Flux"
keys 1 5 0 Enter
wait_for "Enter option letter"
screen_text | grep -qF "Solar Flux & A Index             150             12" || fail "typed flux not shown"
keys e
wait_for "SET-UP MENU"
keys c
wait_for "To save to file ORBA36.INI, enter S"
keys s
wait_for "Enter option letter"
[ -f "$WORK/ORBA36.INI" ] || fail "no settings file"
[ "$(wc -l < "$WORK/ORBA36.INI")" = 62 ] || fail "settings file of $(wc -l < "$WORK/ORBA36.INI") lines"
sed -n 5p "$WORK/ORBA36.INI" | grep -q '^51.5,.1,150,12'$'\r''$' || fail "line 5: $(sed -n 5p "$WORK/ORBA36.INI")"
keys x x
wait_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
tmux -S "$SOCK" kill-server

# The next run starts with the saved flux; a change discarded with E C R
# leaves the file as it was.
rm -f "$WORK/stty" "$WORK/status"
cp "$WORK/ORBA36.INI" "$WORK/saved.ini"
start 80 25 "'$ORBA36'"
wait_for "Press any key"
keys a
wait_for "Enter option letter"
screen_text | grep -qF "Solar Flux & A Index             150             12" || fail "saved flux not the default"
keys s
wait_for "10.7 cm Solar Flux"
keys 2 0 0 Enter
wait_for "Solar Flux & A Index             200"
keys e c r
wait_for "Enter option letter"
screen_text | grep -qF "Solar Flux & A Index             150             12" || fail "R did not return to the saved flux"
cmp -s "$WORK/ORBA36.INI" "$WORK/saved.ini" || fail "R changed the settings file"
keys x x
wait_exit
echo PASS
