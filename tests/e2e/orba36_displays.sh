#!/usr/bin/env bash
# orba36 in a real terminal: the chart's two pages and back to the menu; hard
# copy of the chart into the printer file, the same text `orba36 chart` prints;
# the band openings and the analysis pages.
# Arguments: path of orba36, path of the delivered ORBA.QTH.
ORBA36=$1 QTH=$2
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"
MENU="Enter option letter, or <SPACE> to compute, X to exit."

# A 16-colour terminal: the blue of the bars is the terminal's own.
start 80 25 "TERM=xterm COLORTERM= '$ORBA36'"
wait_for "Press any key"
keys a
wait_for "$MENU"

# The row of the prediction hour is labelled with the time ("23:05") instead
# of the hour, so a row is looked for under either label.
row() { printf '^    ( %s +|%02d:[0-9]{2} )\\|' "$1" "$1"; }
wait_row() {
  local i=0
  while [ $i -lt 100 ]; do
    screen_text | grep -qE "$(row "$1")" && return 0
    sleep 0.1; i=$((i + 1))
  done
  fail "timed out waiting for the row of hour $1"
}

# The chart: first page (hours 0-11), second page (12-23), then the menu.
keys Space
wait_for "FREQUENCY MHz"
screen_text | grep -qF "SIGNAL TO NOISE (S-Units)        - Trevalon -" || fail "chart title"
screen_text | grep -qF "    TIME  0    5   10   15   20   25   30   35   40   45   50   LUF    MUF" || fail "chart scale"
screen_text | grep -qE "$(row 0)" || fail "hour 0 row"
screen_text | grep -qE "$(row 11)" || fail "hour 11 row"
screen_text | grep -qE "^     12   \|" && fail "hour 12 on the first page"
screen_colours | grep -q $'\e\\[44m' || fail "no blue bars"
keys Space
wait_row 23
screen_text | grep -qE "^     0    \|" && fail "hour 0 on the second page"
keys Space
wait_for "$MENU"

# Hard copy: the printed chart lands in ORBA.PRN as one table, the text the
# command line prints for the same date and time.
keys H
wait_for "Hard copy is ENABLED."
when=$(screen_text)
date_text=$(echo "$when" | sed -n 's/^ *D  *Date  *\(.*[0-9]\) *$/\1/p')
time_text=$(echo "$when" | sed -n 's/^ *T  *Time GMT  *\([0-9][0-9]:[0-9][0-9]\).*$/\1/p')
[ -n "$date_text" ] && [ -n "$time_text" ] || fail "date and time on the menu"
keys Space
wait_for "FREQUENCY MHz"
keys Space
wait_row 23
keys Space
wait_for "$MENU"
[ -s "$WORK/ORBA.PRN" ] || fail "no ORBA.PRN"
(cd "$WORK" && "$ORBA36" chart --date "$(date -d "$date_text" +%F)" --time "$time_text" > "$WORK/chart.txt") ||
  fail "orba36 chart"
cmp -s "$WORK/ORBA.PRN" "$WORK/chart.txt" || fail "printed chart differs: $(diff "$WORK/ORBA.PRN" "$WORK/chart.txt" | head)"
[ "$(grep -cE '^ +[0-9]+ +\|' "$WORK/ORBA.PRN")" = 24 ] || fail "24 hour rows printed"
[ "$(grep -c 'GMT' "$WORK/ORBA.PRN")" = 1 ] || fail "the second half repeated the heading"

# Band openings (SSB) and back; printing is still on.
keys M B O S S
wait_for "$MENU"
keys Space
wait_for "BAND OPENINGS TO SELECTED AREAS"
wait_for "Press SPACE to continue"
screen_text | grep -qF "   #  Prefix    Remote Location                 Bearing              Status" || fail "band heading"
screen_text | grep -qF "Bandwidth  2500" || fail "SSB bandwidth"
keys Space
wait_for "$MENU"
grep -qF "BAND OPENINGS (SNR BASIS)" "$WORK/ORBA.PRN" || fail "printed band openings"

# The analysis: three pages, the high-angle repeat, back to the menu; it prints nothing.
size=$(wc -c < "$WORK/ORBA.PRN")
keys M C C
wait_for "$MENU"
keys Space
wait_for "Control Pt #1,  Low Angle"
keys Space
wait_for "LOSSES"
keys Space
wait_for "Press SPACE to repeat with one more hop, use PrtScr to PRINT."
screen_text | grep -qF "Path Parameters for" || fail "page 3"
keys Space
wait_for "LOSSES"
keys Space
wait_for "Signal-to-noise symbol and ratio"
wait_for "Press SPACE to continue, use PrtScr to PRINT."
keys Space
wait_for "$MENU"
[ "$(wc -c < "$WORK/ORBA.PRN")" = "$size" ] || fail "the analysis printed"
keys x X
wait_exit
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status)"
tmux -S "$SOCK" kill-server

# ORBA_PRINTER names the printer file.
rm -f "$WORK/stty"
start 80 25 "ORBA_PRINTER='$WORK/elsewhere.prn' '$ORBA36'"
wait_for "Press any key"
keys a
wait_for "$MENU"
keys H Space
wait_for "FREQUENCY MHz"
keys Enter
wait_for "$MENU"
grep -qE '^     11   \|' "$WORK/elsewhere.prn" || fail "ORBA_PRINTER file"
grep -qE '^     12   \|' "$WORK/elsewhere.prn" && fail "Enter at the pause printed the second half"
echo PASS
