#!/usr/bin/env bash
# orba36 map in a real terminal of 80 columns: 24-bit colour where COLORTERM
# says so, 256 colours for a 256-colour TERM, plain text with NO_COLOR; the
# legend, the coast, the local site and marks; nothing wider than the terminal.
# Arguments: path of orba36, path of the delivered ORBA.QTH.
ORBA36=$1 QTH=$2
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"
printf '35.7,-139.7,JA1\n-33.9,-151.2,VK2\n' > "$WORK/marks.txt"
MAP="'$ORBA36' map --date 2024-03-20 --time 14:00 --local 51.5,0.1 --freq 14.1 --mark marks.txt"

# A line longer than the terminal wraps; -J joins it again, so its width shows.
fits() {
  local widest
  widest=$(tmux -S "$SOCK" capture-pane -p -J -t t | LC_ALL=C.UTF-8 wc -L)
  [ "$widest" -le 80 ] || fail "a line of $widest columns on an 80-column terminal"
}

start 80 40 "COLORTERM=truecolor $MAP"
wait_for "SNR, S-units of 6 dB:"
wait_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
screen_text | grep -qF "COVERAGE MAP  SNR, S-units of 6 dB, plate carree" || fail "no heading"
screen_text | grep -qF "Local Site" || fail "no printed heading lines"
for label in "<S0" "S4-5" "S9+" coast greyline marks; do
  screen_text | grep -qF -- "$label" || fail "legend without $label"
done
screen_colours | grep -qF '[48;2;' || fail "no 24-bit colours"
screen_colours | grep -qF '38;2;255;0;255' || fail "the local site is not marked"
screen_colours | grep -qF '38;2;210;210;210' || screen_colours | grep -qF '48;2;210;210;210' || fail "no coast"
[ "$(screen_text | grep -c $'\u2580')" -ge 18 ] || fail "the map has fewer than 18 rows of half blocks"
fits

start 80 40 "TERM=xterm-256color COLORTERM= $MAP --projection azimuthal --value status --emission CW"
wait_for "Band openings rating:"
screen_colours | grep -qF '[48;5;' || fail "no 256 colours"
for label in Closed "above MUF" Poor Fair Good; do screen_text | grep -qF "$label" || fail "legend without $label"; done
fits

start 80 40 "NO_COLOR=1 $MAP"
wait_for "SNR, S-units of 6 dB:"
screen_colours | grep -q $'\e\\[[0-9;]*m' && fail "colour sequences with NO_COLOR"
screen_text | grep -q '#' || fail "no coast in plain text"
screen_text | grep -q '@' || fail "no local site in plain text"
fits
# On a wide terminal the disc stands in the middle, its edge drawn, as high
# as the rows allow.
start 120 40 "COLORTERM=truecolor $MAP --projection azimuthal --grid 10"
wait_for "edge (antipode)"
rows=$(screen_text | grep -c $'[\u2580\u2584]')
[ "$rows" -ge 28 ] || fail "the disc has $rows rows on a 40-row terminal"
left=999 right=999
while IFS= read -r line; do
  trimmed=${line%"${line##*[! ]}"}
  lead=${trimmed%%[! ]*}
  [ ${#lead} -lt "$left" ] && left=${#lead}
  [ $((120 - ${#trimmed})) -lt "$right" ] && right=$((120 - ${#trimmed}))
done < <(screen_text | LC_ALL=C.UTF-8 grep $'[\u2580\u2584]')
[ "$left" -ge 20 ] && [ $((left - right)) -le 2 ] && [ $((right - left)) -le 2 ] || fail "the disc is not centred: $left columns left, $right right"
screen_colours | grep -qF '38;2;128;128;128' || fail "no edge round the disc"
fits() { :; }

echo "map on the terminal: colours, legend, 80 columns"
