# bash completion for orba36 and orbaqth: subcommands and options (read from
# the program's own --help, so they follow it), the codes an option accepts,
# prefixes from the location file the program would read, and file names.

# The location file the program would read: --qth on the line, ORBA_QTH, the
# current folder's, the user's own, the installed list.
_orba_qth_file() {
  local i
  for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do
    case ${COMP_WORDS[i]} in
      --qth) echo "${COMP_WORDS[i + 1]}"; return ;;
      --qth=*) echo "${COMP_WORDS[i]#--qth=}"; return ;;
    esac
  done
  local f
  for f in "${ORBA_QTH:-}" ORBA.QTH "${XDG_DATA_HOME:-${HOME:-}/.local/share}/orba/ORBA.QTH"; do
    [ -n "$f" ] && [ -f "$f" ] && { echo "$f"; return; }
  done
  local bin
  bin=$(command -v "${COMP_WORDS[0]}" 2>/dev/null) && bin=$(readlink -f "$bin") &&
    echo "${bin%/*/*}/share/orba/ORBA.QTH"
}

# The prefixes of the location file: the first 4 bytes of each 36-byte record,
# without the deleted and end records.
_orba_prefixes() {
  local f
  f=$(_orba_qth_file)
  [ -f "$f" ] || return
  perl -e 'open my $f, "<:raw", $ARGV[0] or exit; while (read($f, my $r, 36) == 36) {
             my $p = substr($r, 0, 4); $p =~ s/ +$//; print "$p\n" if $p =~ /^[A-Za-z0-9]+$/ }' "$f" 2>/dev/null
}

# The long options of "PROGRAM [SUBCOMMAND] --help".
_orba_options() {
  "$@" --help 2>/dev/null | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u
}

# The subcommands "PROGRAM --help" lists.
_orba_subcommands() {
  "$1" --help 2>/dev/null | awk '/^Subcommands:/ { on = 1; next } on && NF { print $1 }'
}

# The subcommand on the line before the word being completed, if any.
_orba_subcommand_given() {
  local i word subs
  subs=" $(_orba_subcommands "${COMP_WORDS[0]}" | tr '\n' ' ') "
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in -*) continue ;; esac
    case $subs in *" $word "*) echo "$i $word"; return ;; esac
  done
}

_orba36() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  local sub given
  given=$(_orba_subcommand_given)
  sub=${given#* }
  case $prev in
    --qth | --settings | --png | --svg | --mark | --needed | --solar | --sky) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --emission)
      local codes="CW RT TO SS AM FM"
      [[ $sub == dx || $sub == map ]] && codes+=" FT8 FT4 WSPR"
      COMPREPLY=($(compgen -W "$codes" -- "${cur^^}")); return ;;
    --value) COMPREPLY=($(compgen -W "snr signal status probability muf luf best-band" -- "${cur,,}")); return ;;
    --projection) COMPREPLY=($(compgen -W "plate azimuthal" -- "${cur,,}")); return ;;
    --style) COMPREPLY=($(compgen -W "heat text" -- "${cur,,}")); return ;;
    --band) COMPREPLY=($(compgen -W "80m 60m 40m 30m 20m 17m 15m 12m 10m 6m" -- "${cur,,}")); return ;;
    --min) COMPREPLY=($(compgen -W "good fair poor" -- "${cur,,}")); return ;;
    --by) COMPREPLY=($(compgen -W "entity area state" -- "${cur,,}")); return ;;
    --grid | --region | --size | --threads | --bands | --prefix | --call | --hours | --next) return ;;
    --noise) COMPREPLY=($(compgen -W "UR RE RU QU VE" -- "${cur^^}")); return ;;
    --zone) COMPREPLY=($(compgen -W "0 1 2 3 4 5 6 7 8 9 A C G H L P R VE1 VE2 VE3 VE4 VE5 VE6 VE7 VE8" -- "${cur^^}")); return ;;
    --local-antenna | --remote-antenna) COMPREPLY=($(compgen -W "VE DI: TH:" -- "${cur^^}")); compopt -o nospace 2>/dev/null; return ;;
    --gain) COMPREPLY=($(compgen -W "INT ISO" -- "${cur^^}")); return ;;
    --local-prefix | --remote-prefix) COMPREPLY=($(compgen -W "$(_orba_prefixes)" -- "${cur^^}")); return ;;
    --local | --remote | --date | --time | --flux | --ssn | --a-index | --k-index | --freq | --power | --bandwidth | \
      --takeoff | --antipodal | --local-call | --remote-call) return ;;
  esac
  if [ -z "$sub" ] && [[ $cur != -* ]]; then
    COMPREPLY=($(compgen -W "$(_orba_subcommands "${COMP_WORDS[0]}")" -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -W "$(_orba_options "${COMP_WORDS[0]}" $sub) --qth --settings" -- "$cur"))
}

_orbaqth() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  case $prev in
    --qth | --import | --import-calls | --locations | --output) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --lat | --lon | --name) return ;;
  esac
  local sub= at=0 given
  given=$(_orba_subcommand_given)
  [ -z "$given" ] || { at=${given% *}; sub=${given#* }; }
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_orba_options "${COMP_WORDS[0]}" $sub) --qth" -- "$cur"))
  elif [ -z "$sub" ]; then
    COMPREPLY=($(compgen -W "$(_orba_subcommands "${COMP_WORDS[0]}")" -- "$cur"))
  elif [ $((COMP_CWORD - at)) -eq 1 ] && [[ $sub == find || $sub == set || $sub == delete ]]; then
    COMPREPLY=($(compgen -W "$(_orba_prefixes)" -- "${cur^^}"))
  fi
}

complete -F _orba36 orba36
complete -F _orbaqth orbaqth
