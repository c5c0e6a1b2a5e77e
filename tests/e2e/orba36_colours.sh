#!/usr/bin/env bash
# orba36 on terminals of each colour depth: the band-openings screen sends its
# colours as the exact RGB of the classic text palette where COLORTERM says
# 24-bit ("Good" bright white 255,255,255 on light grey 170,170,170), as the
# nearest of the 256 colours where TERM says 256, and as the 16 ANSI colours
# otherwise.
# Arguments: path of orba36, path of the delivered ORBA.QTH.
ORBA36=$1 QTH=$2
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"
MENU="Enter option letter, or <SPACE> to compute, X to exit."

# band_openings ENVIRONMENT: the band openings of 15 Jun 2024 04:00, SSB.
band_openings() {
  start 80 25 "env $1 '$ORBA36'"
  wait_for "Press any key"
  keys a
  wait_for "$MENU"
  keys d
  wait_for "To change date or time enter <SPACE>"
  keys Space
  wait_for "Enter values as requested."
  keys 2 0 2 4 6 Enter 1 5 4 Enter 0 Enter
  wait_for "15 Jun 2024"
  keys M B O S S
  wait_for "$MENU"
  keys Space
  wait_for "Press SPACE to continue"
}

# good: the colours "Good" is written in, on the first rated row, as the
# last foreground and background codes before it ("38;2;255;255;255 48;2;...").
# tmux sends only what changes, so the codes are looked for in all the text
# before the word.
good() {
  screen_colours | perl -0777 -ne '
    my $at = index($_, "Good", index($_, "degrees"));
    my $before = substr($_, 0, $at);
    my ($fg) = $before =~ /.*\e\[(38;[25];[0-9;]+|3[0-79]|9[0-7])m/s;
    my ($bg) = $before =~ /.*\e\[(48;[25];[0-9;]+|4[0-79]|10[0-7])m/s;
    print "$fg $bg";'
}

band_openings "TERM=xterm-256color COLORTERM=truecolor"
[ "$(good)" = "38;2;255;255;255 48;2;170;170;170" ] || fail "24-bit Good: $(good)"
screen_colours | grep -qE $'\e\\[(9[0-7]|3[0-7]|4[0-7])m' && fail "an ANSI colour on a 24-bit terminal"

band_openings "TERM=xterm-256color COLORTERM="
[ "$(good)" = "38;5;231 48;5;248" ] || fail "256-colour Good: $(good)"

band_openings "TERM=xterm COLORTERM="
[ "$(good)" = "97 47" ] || fail "16-colour Good: $(good)"
echo "orba36: the screens' colours at 24 bits, 256 and 16 colours"
