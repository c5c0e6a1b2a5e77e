#!/usr/bin/env bash
# orba36 dx on a real terminal: the status cells in the band-openings colours,
# the list sorted best first and fitted under its column heads, one row per
# entity (W6 names the USA, rated at its best call area); plain text
# with NO_COLOR, --no-color and into a pipe.
# Arguments: path of orba36, path of the delivered ORBA.QTH.
ORBA36=$1 QTH=$2
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"
cp "$(dirname "$QTH")/ORBA.PFX" "$WORK/ORBA.PFX"
DX="'$ORBA36' dx --date 2024-06-15 --time 04:00 --prefix G,JA,VK,W6,ZS,PY"

# A 24-bit terminal gets the exact RGB of the screens' palette.
start 120 20 "COLORTERM=truecolor $DX"
wait_for "of 6 entities"
wait_exit
screen_colours | grep -qF $'\e[38;2;255;255;255m\e[48;2;170;170;170m  Good' || fail "no 24-bit Good cell"

# A 16-colour terminal keeps the terminal's own colours.
DX="TERM=xterm COLORTERM= $DX"
start 120 20 "$DX"
wait_for "of 6 entities"
wait_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
screen_text | grep -qE '^K +United States \(W[0-9]\) ' || fail "no row of the USA at its best call area"
screen_text | grep -qE '^Pfx +Entity +km +Deg +80m +60m +40m +30m +20m +17m +15m +12m +10m +6m$' ||
  fail "no column heads"
# Good: bright white on the grey of the band-openings rows (default colour table).
screen_colours | grep -qF $'\e[97m\e[47m  Good' || fail "no Good cell in the band-openings colours"
screen_colours | grep -qF $'\e[34m\e[47mClosed' || fail "no Closed cell in the band-openings colours"
# The first row is the best: it has a Good cell.
screen_text | sed -n 3p | grep -q ' Good' || fail "the first row is not rated Good"
# The cyan ground of a multipath cell has its key below the list.
screen_colours | grep -F $'\e[46m      ' | grep -qF ' multipath (the two paths within 10 dB)' ||
  fail "no key to the multipath ground"
# On 80 columns the cells are of three characters, the key above the list.
start 80 20 "$DX"
wait_for "of 6 entities"
wait_exit
screen_colours | grep -F $'\e[46m   ' | grep -qF ' multipath  - not used' || fail "no multipath in the short key"

for plain in "NO_COLOR=1 $DX" "$DX --no-color" "$DX | cat"; do
  start 120 20 "$plain"
  wait_for "of 6 entities"
  wait_exit
  screen_colours | grep -qF $'\e[47m' && fail "colour in: $plain"
done
echo "orba36 dx: coloured on a terminal, plain with NO_COLOR, --no-color and into a pipe"
