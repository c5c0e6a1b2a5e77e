#!/bin/bash
# The bash completion registers both programs and offers subcommands,
# options, codes and the prefixes of the location file.
# Arguments: completion script, path of orba36, path of orbaqth, a location file.
set -u
SCRIPT=$1 ORBA36=$2 ORBAQTH=$3 QTH=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$QTH" "$WORK/ORBA.QTH"
cd "$WORK" || exit 1
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
# shellcheck disable=SC1090
source "$SCRIPT"
complete -p orba36 | grep -q -- "-F _orba36" || fail "orba36 not registered: $(complete -p orba36 2>&1)"
complete -p orbaqth | grep -q -- "-F _orbaqth" || fail "orbaqth not registered"
# offered PROGRAM WORDS... : the completions of the last word.
offered() {
  local program=$1 fn
  shift
  fn=$(complete -p "$(basename "$program")" | sed 's/.*-F \([^ ]*\).*/\1/')
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$(($# ))
  COMPREPLY=()
  "$fn"
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() {
  local want=$1
  shift
  local got
  got=$(offered "$@")
  [ "$got" = "$want" ] || fail "$* offered \"$got\", expected \"$want\""
}
contains() {
  local want=$1
  shift
  offered "$@" | grep -qw -- "$want" || fail "$* did not offer $want: $(offered "$@")"
}
for sub in $("$ORBA36" --help | awk '/^Subcommands:/ { on = 1; next } on && NF { print $1 }'); do
  contains "$sub" "$ORBA36" ""
done
contains calc "$ORBA36" ""
expect "calc chart " "$ORBA36" c
expect "chart " "$ORBA36" --qth x ch
contains --emission "$ORBA36" bands --
contains --qth "$ORBA36" bands --
contains --signal "$ORBA36" chart --s
contains --ssn "$ORBA36" chart --s
expect "CW " "$ORBA36" bands --emission c
# The values of the map's and dx's own options, and their digital modes.
expect "FT4 FT8 " "$ORBA36" dx --emission ft
expect "" "$ORBA36" bands --emission ft
# The codes and bands offered are those the program takes, as its help and
# refusals list them from its emission and band tables.
listed() { grep -o "$1.*" | sed "s/$1//; s/$2.*//; s/,\| or / /g" | tr ' ' '\n' | grep . | sort | tr '\n' ' '; }
for sub in bands map dx; do
  codes=$("$ORBA36" $sub --help | listed "Emission " " (default")
  expect "$codes" "$ORBA36" $sub --emission ""
done
bands=$("$ORBA36" map --band 11m 2>&1 | listed "6m (" ")")
expect "$bands" "$ORBA36" map --band ""
expect "best-band " "$ORBA36" map --value b
expect "azimuthal plate " "$ORBA36" map --projection ""
contains 20m "$ORBA36" map --band 2
expect "fair " "$ORBA36" dx --min f
expect "area entity state " "$ORBA36" dx --by ""
expect "" "$ORBA36" map --grid ""
expect "QU " "$ORBA36" calc --noise Q
expect "INT ISO " "$ORBA36" calc --gain ""
contains JA "$ORBA36" chart --remote-prefix J
contains VE "$ORBA36" chart --local-prefix v
COMP_WORDS=("$ORBA36")
compgen -W "$(_orba_prefixes)" -- G | grep -qx G || fail "the prefixes of ORBA.QTH lack G"
# The location file named on the line is the one read.
: >"$WORK/empty.qth"
expect "" "$ORBA36" chart --qth "$WORK/empty.qth" --remote-prefix J
contains --import "$ORBAQTH" --im
expect "delete " "$ORBAQTH" --qth ORBA.QTH d
expect "find " "$ORBAQTH" f
contains --json "$ORBAQTH" list --
contains --lat "$ORBAQTH" set G --
contains JA "$ORBAQTH" delete j
expect "" "$ORBAQTH" add J
contains ORBA.QTH "$ORBAQTH" --qth ORBA
[ $status = 0 ] && echo "completion: subcommands, options, codes and prefixes offered"
exit $status
