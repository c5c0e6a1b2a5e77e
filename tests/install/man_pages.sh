#!/bin/sh
# The man pages lint clean and name every subcommand and option the
# programs' --help lists.
# Arguments: folder of the built man pages, path of orba36, path of orbaqth.
set -u
MAN=$1 ORBA36=$2 ORBAQTH=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
for page in "$MAN/orba36.1" "$MAN/orbaqth.1"; do
  if command -v mandoc >/dev/null; then
    out=$(mandoc -T lint -W warning "$page" 2>&1) || fail "mandoc -T lint $page: $out"
  fi
  out=$(groff -ww -z -man "$page" 2>&1)
  [ -z "$out" ] || fail "groff -ww $page: $out"
done
text() { groff -man -Tascii -P-c -P-b -P-u "$1" 2>/dev/null; }
# Every long option of each program and subcommand appears in its page.
check_options() {
  page=$1
  shift
  shown=$(text "$page")
  for option in $("$@" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
    printf '%s\n' "$shown" | grep -qF -- "$option" || fail "$(basename "$page") does not name $option ($*)"
  done
}
check_options "$MAN/orba36.1" "$ORBA36"
for sub in $("$ORBA36" --help | awk '/^Subcommands:/ { on = 1; next } on && NF { print $1 }'); do
  text "$MAN/orba36.1" | grep -qE "^ +$sub( |$)" || fail "orba36.1 has no entry for the subcommand $sub"
  check_options "$MAN/orba36.1" "$ORBA36" "$sub"
done
check_options "$MAN/orbaqth.1" "$ORBAQTH"
for sub in $("$ORBAQTH" --help | awk '/^Subcommands:/ { on = 1; next } on && NF { print $1 }'); do
  text "$MAN/orbaqth.1" | grep -qE "^ +$sub( |$)" || fail "orbaqth.1 has no entry for the subcommand $sub"
  check_options "$MAN/orbaqth.1" "$ORBAQTH" "$sub"
done
# The JSON examples keep their quotes (roff takes a bare " as an argument's end).
for example in '{"format": 1, "records": [...]}' '{"format": 1, "record": {...}}'; do
  text "$MAN/orbaqth.1" | tr -s ' \n' '  ' | grep -qF "$example" || fail "orbaqth.1 does not show $example"
done
text "$MAN/orba36.1" | grep -qF "orba $("$ORBA36" --version | cut -d' ' -f2)" || fail "orba36.1 carries another version"
[ $status = 0 ] && echo "man pages: lint clean, every option named"
exit $status
