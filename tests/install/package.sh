#!/bin/sh
# The Debian package as a user meets it: installed with dpkg -i, orba36 run
# from an empty folder with a fresh home (version, chart, band openings), the
# man pages and the completion where man and bash-completion find them, then
# removed again. Run as root after make deb.
# Arguments: the package file.
set -eu
DEB=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
WORK=$(mktemp -d)
trap 'dpkg -r orba >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
dpkg -i "$DEB" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -i"; }
mkdir "$WORK/home" "$WORK/empty"
cd "$WORK/empty"
run() { env -i HOME="$WORK/home" PATH=/usr/bin:/bin TZ=UTC LANG=C.UTF-8 "$@"; }
version=$(dpkg-query -W -f '${Version}' orba)
[ "$(run orba36 --version)" = "orba36 $version" ] || fail "orba36 --version: $(run orba36 --version)"
[ "$(run orbaqth --version)" = "orbaqth $version" ] || fail "orbaqth --version"
run orba36 chart >chart 2>err || fail "orba36 chart: $(cat err)"
grep -q "SIGNAL TO NOISE" chart || fail "orba36 chart printed no chart"
run orba36 bands >bands 2>err || fail "orba36 bands: $(cat err)"
grep -q "BAND OPENINGS" bands || fail "orba36 bands printed no band openings"
[ -f "$WORK/home/.local/share/orba/ORBA.QTH" ] || fail "the location list was not copied to the user's folder"
run orba36 chart --remote-prefix JA --local-call G3ABC >/dev/null 2>err || fail "a call sign: $(cat err)"
run man -P cat orba36 2>/dev/null | grep -q "HF radio propagation" || fail "man orba36"
run man -P cat orbaqth 2>/dev/null | grep -q "location file" || fail "man orbaqth"
[ -f /usr/share/bash-completion/completions/orba36 ] || fail "no completion for orba36"
bash -c '. /usr/share/bash-completion/completions/orba36 && complete -p orba36' >/dev/null || fail "completion"
dpkg -r orba >/dev/null
! command -v orba36 >/dev/null || fail "orba36 left behind by dpkg -r"
echo "package: installed, ran from an empty folder with a fresh home, removed"
