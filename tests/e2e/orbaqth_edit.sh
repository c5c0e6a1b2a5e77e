#!/usr/bin/env bash
# orbaqth in a real pseudo-terminal (tmux) on a copy of the delivered ORBA.QTH:
# add an entry, find it in the list, correct it, delete it, and leave with X.
# Usage: orbaqth_edit.sh path/to/orbaqth path/to/ORBA.QTH
ORBAQTH=$(realpath "$1") QTH=$2
. "$(dirname "$0")/lib.sh"
cp "$QTH" "$WORK/ORBA.QTH"
size() { stat -c %s "$WORK/ORBA.QTH"; }

start 80 25 "\"$ORBAQTH\""
wait_for "To exit from this program, enter X"
wait_for "QUORVANE"
before=$(size)

# Add a new entry.
keys N
wait_for "Enter data for new country as requested."
wait_for "New Entry"
keys Z Z 9 Enter 1 2 . 5 - 4 5 . 5 T e s t l a n d Enter
wait_for "Enter S to save to file, anything else to return."
keys s
wait_for "To exit from this program, enter X"
[ "$(size)" -eq $((before + 36)) ] || fail "the file did not grow by one record: $before -> $(size)"

# N, SYD Enter, -33.9 Enter, -151.2 Enter, a name: each coordinate ended by
# itself at its decimal and the Enter after it confirms it. The cursor
# stands where each field's typing goes.
keys N
wait_for "New Entry"
[ "$(cursor)" = "20,14,1" ] || fail "prefix cursor at $(cursor)"
keys S Y D Enter
sleep 0.3
[ "$(cursor)" = "30,14,1" ] || fail "latitude cursor at $(cursor)"
keys - 3 3 . 9 Enter
sleep 0.3
[ "$(cursor)" = "40,14,1" ] || fail "longitude cursor at $(cursor)"
keys - 1 5 1 . 2 Enter
sleep 0.3
[ "$(cursor)" = "50,14,1" ] || fail "name cursor at $(cursor)"
keys S y d n e y Enter
wait_for "Enter S to save to file, anything else to return."
screen_text | grep -qE '^ {7}New Entry +SYD +-33\.9 +-151\.2 +Sydney' || fail "the SYD entry as typed"
keys s
wait_for "To exit from this program, enter X"
last=$(( $(size) / 36 - 1 ))
record=$(dd if="$WORK/ORBA.QTH" bs=36 skip=$((last - 1)) count=1 2>/dev/null | head -c 4)
[ "$record" = "SYD " ] || fail "record $last holds '$record'"
before=$(( $(size) - 36 ))  # the later checks count from the file before ZZ9

# List the countries beginning with Z, page by page, until the new entry shows.
keys L
wait_for "Enter the first character of the prefix of interest."
keys z
found=
for _ in $(seq 20); do
  wait_for "Press SPACE to continue"
  text=$(screen_text)
  if grep -qE '^ {14}ZZ9 +12\.5 +-45\.5 +Testland' <<<"$text"; then found=1; fi
  if grep -qF "Press SPACE to continue, <CR> to return." <<<"$text"; then
    [ -n "$found" ] && break
    keys Space
    wait_change "$text"
  else
    break
  fi
done
[ -n "$found" ] || fail "the new entry is not in the list"
keys Enter Space
wait_for "To exit from this program, enter X"

# Correct its name and latitude.
keys U
wait_for "COUNTRY (or State) PREFIX"
keys z z 9 Enter
wait_for "Existing"
screen_text | grep -qE 'Existing +ZZ9 +12\.5 +-45\.5 +Testland' || fail "the existing values are wrong"
# -3.2 ends the latitude by itself: the Enter after it confirms it, the
# next keeps the longitude.
keys Enter - 3 . 2 Enter Enter N e w l a n d Enter
wait_for "Enter S to save to file, anything else to return."
keys S
wait_for "To exit from this program, enter X"
keys U
wait_for "COUNTRY (or State) PREFIX"
keys z z 9 Enter
wait_for "Existing"
screen_text | grep -qE 'Existing +ZZ9 +-3\.2 +-45\.5 +Newland' || fail "the correction was not saved"
keys Enter Enter Enter Enter x
wait_for "To exit from this program, enter X"

# Delete it; the file keeps its length and the prefix is gone.
keys D
wait_for "Enter the prefix for the country you wish to delete."
keys z z 9 Enter
wait_for "If you are certain you want to delete this entry then"
keys s
wait_for "To exit from this program, enter X"
[ "$(size)" -eq $((before + 36)) ] || fail "delete changed the file length"
keys D
wait_for "COUNTRY (or State) PREFIX"
keys z z 9 Enter
wait_for "No matching data. Use 'L' option from Main Menu."
wait_for "To exit from this program, enter X"

keys x
wait_exit
[ "$(exit_status)" = 0 ] || fail "X: exit status $(exit_status)"
echo "orbaqth edit: ok"
