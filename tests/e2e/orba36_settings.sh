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
keys 1 5 0 Enter Enter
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
keys 2 0 0 Enter Enter
wait_for "Solar Flux & A Index             200"
keys e c r
wait_for "Enter option letter"
screen_text | grep -qF "Solar Flux & A Index             150             12" || fail "R did not return to the saved flux"
cmp -s "$WORK/ORBA36.INI" "$WORK/saved.ini" || fail "R changed the settings file"
keys x x
wait_exit

# Typed coordinates: R, Q, 35.7 Enter ends the latitude at its decimal; the
# Enter confirms it and the longitude is still there to type. The cursor
# stands where each field's typing goes.
rm -f "$WORK/stty" "$WORK/status"
start 80 25 "'$ORBA36'"
wait_for "Press any key"
keys a
wait_for "Enter option letter"
keys r
wait_for "Enter prefix"
keys q Enter
wait_for "REMOTE LOCATION"
[ "$(cursor)" = "27,16,1" ] || fail "latitude cursor at $(cursor)"
keys 3 5 . 7 Enter
sleep 0.3
[ "$(cursor)" = "39,16,1" ] || fail "longitude cursor at $(cursor)"
keys - 1 3 9 . 7
wait_for "Enter option letter"
screen_text | grep -qE "Remote Site Location +35\.7 +North +-139\.7 +East" || fail "the typed remote site"

# Date entry: 13 for the month shows its message; Enter 7 Enter typed while
# it stands are not taken blind. The month is asked again, shown, and takes
# what is typed then.
keys d
wait_for "To change date or time enter <SPACE>"
keys Space
wait_for "Enter values as requested."
keys Enter 1 3
wait_for "Months must be from 1 to 12"
keys Enter 7 Enter
i=0
while screen_text | grep -qF "Months must be" && [ $i -lt 60 ]; do sleep 0.1; i=$((i + 1)); done
sleep 0.3
screen_text | grep -qE "^ {15}Month +# +12 *$" || fail "the month is not asked again"
screen_text | grep -qE "^ {15}Day *$" || fail "the day took keys typed during the message"
[ "$(cursor)" = "48,8,1" ] || fail "month cursor at $(cursor)"
keys 8
sleep 0.3
screen_text | grep -qE "^ {15}Month +8 *$" || fail "the 8 is not shown as it is typed"
keys Enter 1 5 Enter Enter Enter
wait_for "Enter option letter"
screen_text | grep -qE "Date +15 Aug" || fail "the date typed after the message"
keys x x
wait_exit
echo PASS
