#!/bin/sh
# The installed programs work from any folder: make install with PREFIX and
# DESTDIR, then runs from an empty folder with a fresh home. The first run
# copies the installed list to the user's folder, later runs keep the user's
# edited copy, the current folder's files win, --qth wins over both, and a
# missing installed list gives the message with the places looked in.
# Arguments: the build folder.
set -u
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
DESTDIR="$WORK/stage" cmake --install "$BUILD" --prefix /opt/orba >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log" >&2; exit 1; }
ROOT="$WORK/stage/opt/orba"
for f in bin/orba36 bin/orbaqth libexec/orba/orba36-serve share/orba/ORBA.QTH share/man/man1/orba36.1 share/man/man1/orbaqth.1 \
  share/bash-completion/completions/orba36 share/bash-completion/completions/orbaqth; do
  [ -e "$ROOT/$f" ] || fail "make install left out $f"
done
"$ROOT/bin/orba36" serve --help >/dev/null 2>"$WORK/serve.err" || fail "orba36 serve --help: $(cat "$WORK/serve.err")"
mkdir "$WORK/empty" "$WORK/home"
cd "$WORK/empty" || exit 1
unset XDG_DATA_HOME XDG_CONFIG_HOME ORBA_QTH ORBA_SETTINGS ORBA_PRINTER
export HOME="$WORK/home" TZ=UTC
USERQTH="$HOME/.local/share/orba/ORBA.QTH"

"$ROOT/bin/orba36" chart --date 2024-06-15 --time 12:00 >out 2>err || fail "chart: $(cat err)"
[ ! -e "$USERQTH" ] || fail "a chart without prefixes copied the list"
"$ROOT/bin/orba36" bands --date 2024-06-15 --time 12:00 >bands 2>err || fail "bands: $(cat err)"
cmp -s "$USERQTH" "$ROOT/share/orba/ORBA.QTH" || fail "the first use did not copy the installed list"
grep -q "BAND OPENINGS" bands || fail "bands printed no band openings"
[ -z "$(ls -A "$WORK/empty" | grep -v '^out$\|^err$\|^bands$')" ] || fail "files left in the current folder"

# A call sign is placed by the installed call-sign table, and the JSON names
# the call and its zones from the same table (they were null).
"$ROOT/bin/orba36" calc --local-call W1AW --date 2024-06-15 --time 12:00 --json >calc.json 2>err ||
  fail "calc --local-call: $(cat err)"
grep -q '"call": "W1AW"' calc.json || fail "the JSON lacks the local call: $(grep -A8 '"local"' calc.json)"
grep -q '"cq_zone": 5' calc.json || fail "the JSON lacks the call's CQ zone"
rm -f calc.json

# The installed server (PREFIX/libexec/orba/orba36-serve) finds the same list
# and call-sign table: its dx list and a call sign's place are the command
# line's. From a fresh home first (the list not yet copied), then with it.
served() { # TARGET: the answer's body, or the status line
  python3 -c 'import sys, urllib.request, urllib.error
try: sys.stdout.write(urllib.request.urlopen(sys.argv[1], timeout=30).read().decode())
except urllib.error.HTTPError as e: sys.stdout.write("HTTP %d %s" % (e.code, e.read().decode()))' "$URL$1"
}
for fresh in yes no; do
  [ $fresh = yes ] && export HOME="$WORK/serve-home"
  "$ROOT/bin/orba36" serve --listen 127.0.0.1:0 >serve.out 2>serve.err &
  server=$!
  URL=
  for _ in $(seq 100); do
    URL=$(sed -n 's|.* at \(http://[^ ]*\)/ .*|\1|p' serve.out)
    [ -n "$URL" ] && break
    sleep 0.1
  done
  if [ -z "$URL" ]; then
    fail "orba36 serve did not start: $(cat serve.err)"
  else
    served "/api/dx?date=2024-06-15&time=12:00" >dx.served
    "$ROOT/bin/orba36" dx --json --date 2024-06-15 --time 12:00 >dx.printed 2>err || fail "dx: $(cat err)"
    cmp -s dx.served dx.printed || fail "the served dx list (fresh home: $fresh) is not the command line's: $(head -c 300 dx.served)"
    served "/api/calc?local-call=W1AW&date=2024-06-15&time=12:00" >calc.served
    grep -q '"call": "W1AW"' calc.served || fail "the server did not place W1AW (fresh home: $fresh): $(head -c 300 calc.served)"
  fi
  kill "$server"
  wait "$server" 2>/dev/null
  rm -f serve.out serve.err dx.served dx.printed calc.served err
  export HOME="$WORK/home"
done

# An edited list is the user's: a later run reads it and never copies again.
head -c 72 "$ROOT/share/orba/ORBA.QTH" >"$USERQTH"
"$ROOT/bin/orba36" bands >/dev/null 2>err
[ "$(wc -c <"$USERQTH")" -eq 72 ] || fail "the user's list was overwritten"

# Current-folder files win; --qth wins over them.
cp "$ROOT/share/orba/ORBA.QTH" ORBA.QTH
"$ROOT/bin/orba36" chart --remote-prefix JA --date 2024-06-15 --time 12:00 >/dev/null 2>err ||
  fail "the current folder's list was not read: $(cat err)"
: >"$WORK/empty.qth"
"$ROOT/bin/orba36" chart --remote-prefix JA --qth "$WORK/empty.qth" >/dev/null 2>err
[ $? -eq 1 ] || fail "--qth did not win over the current folder"
grep -qF "$WORK/empty.qth" err || fail "--qth: the message does not name the file: $(cat err)"
ORBA_QTH="$WORK/empty.qth" "$ROOT/bin/orba36" bands >/dev/null 2>&1 && fail "ORBA_QTH did not win"
rm ORBA.QTH

# A fresh list from orbaqth --import replaces the user's, not a file of the
# current folder.
"$ROOT/bin/orbaqth" --import "$SOURCE/data/locations.txt" >/dev/null 2>err
[ $? -eq 1 ] && grep -qF "$USERQTH" err || fail "an import without --force replaced the user's list: $(cat err)"
"$ROOT/bin/orbaqth" --import "$SOURCE/data/locations.txt" --force 2>err || fail "orbaqth --import: $(cat err)"
cmp -s "$USERQTH" "$ROOT/share/orba/ORBA.QTH" || fail "the import did not write the user's list"
[ ! -e ORBA.QTH ] || fail "the import wrote ORBA.QTH in the current folder"

# --settings and ORBA_SETTINGS name the settings file, before or after the
# subcommand: a folder named so cannot be read, and says so.
for args in "--settings $WORK chart" "chart --settings=$WORK"; do
  # shellcheck disable=SC2086
  "$ROOT/bin/orba36" $args --date 2024-06-15 --time 12:00 >/dev/null 2>err || fail "orba36 $args: $(cat err)"
  grep -q "cannot be read" err || fail "orba36 $args did not read the named settings file"
done
ORBA_SETTINGS="$WORK" "$ROOT/bin/orba36" chart >/dev/null 2>err
grep -q "cannot be read" err || fail "ORBA_SETTINGS was not read"

# No installed list and no user's list: the places looked in are named.
rm "$ROOT/share/orba/ORBA.QTH"
export HOME="$WORK/home2"
"$ROOT/bin/orba36" bands >/dev/null 2>err
[ $? -eq 1 ] || fail "a missing list did not end with status 1"
for place in "./ORBA.QTH" "$HOME/.local/share/orba/ORBA.QTH" "$ROOT/share/orba/ORBA.QTH"; do
  grep -qF -- "$place" err || fail "the message does not name $place: $(cat err)"
done
"$ROOT/bin/orbaqth" --version | grep -qx "orbaqth $("$ROOT/bin/orba36" --version | cut -d' ' -f2)" ||
  fail "the programs carry other versions"
[ $status = 0 ] && echo "installed: runs from any folder, list copied once, named files win"
exit $status
