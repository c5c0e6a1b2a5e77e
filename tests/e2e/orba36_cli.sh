#!/bin/sh
# orba36 on the command line in a fresh folder with the delivered ORBA.QTH:
# calc --json, the chart print-out, bands --json, and an option error.
# Arguments: path of orba36, path of the delivered ORBA.QTH.
set -u
ORBA36=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
QTH=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cp "$QTH" "$WORK/ORBA.QTH"
cd "$WORK" || fail "no work folder"
WHEN="--date 2024-06-15 --time 14:30"

# Checks a JSON file with python3 when there is one; $2 is a Python expression on d.
json_check() {
  command -v python3 >/dev/null 2>&1 || return 0
  python3 -c "import json,sys; d=json.load(open('$1')); sys.exit(0 if ($2) else 1)" || fail "$1: $2"
}

"$ORBA36" calc $WHEN --freq 14.2 --json >calc.json 2>err || fail "calc exit $? $(cat err)"
[ -s err ] && fail "calc wrote to stderr: $(cat err)"
grep -q '"pass1"' calc.json || fail "calc: no pass1"
grep -q '"pass2"' calc.json || fail "calc: no pass2"
json_check calc.json 'd["pass1"]["FT"] == 14.2 and d["pass2"]["NN%"] == d["pass1"]["NN%"] + 1'

"$ORBA36" calc $WHEN --chordal --json >chordal.json || fail "calc --chordal exit $?"
grep -q '"pass2"' chordal.json && fail "chordal hop has a second pass"

"$ORBA36" chart $WHEN >chart.txt 2>err || fail "chart exit $? $(cat err)"
[ "$(grep -c '|' chart.txt)" -ge 24 ] || fail "chart: fewer than 24 hour rows"
grep -q 'SIGNAL TO NOISE (S-Units)' chart.txt || fail "chart: no title"
grep -q '^    TIME  0    5   10   15   20   25   30   35   40   45   50  LUF    MUF$' chart.txt || fail "chart: no scale"
grep -q 'FREQUENCY$' chart.txt || fail "chart: no footer"
tr -d '\n' <chart.txt | grep -q "$(printf '\f')" && fail "chart: form feed"

"$ORBA36" bands $WHEN --emission CW --json >bands.json 2>err || fail "bands exit $? $(cat err)"
json_check bands.json 'd["format"] == 1 and len(d["entries"]) == 15 and all("status" in e and "beam_deg" in e for e in d["entries"])'

"$ORBA36" calc --flux 63 >out 2>err
[ $? -eq 2 ] || fail "flux 63: exit status"
[ -s out ] && fail "flux 63: output on stdout"
grep -q -- '--flux.*64 to 362' err || fail "flux 63: message $(cat err)"

rm ORBA.QTH
"$ORBA36" bands $WHEN >out 2>err
[ $? -eq 1 ] || fail "bands without ORBA.QTH: exit status"
grep -q 'ORBA.QTH' err || fail "bands without ORBA.QTH: message"
echo "orba36 command line: ok"
