# Helpers for end-to-end tests in a tmux pseudo-terminal.
# Each test gets its own tmux servers and working folder, removed on exit.
set -u
# The programs' "now" is fixed by the test's environment (ORBA_NOW, tests/CMakeLists.txt).
: "${ORBA_NOW:?the tests run with the fixed clock of ctest}"
SOCKS=""
WORK="$(mktemp -d)"
SOCKETS="$(mktemp -d)"  # the tmux sockets, removed with the folder: tmux leaves them behind
SOCK="$SOCKETS/0"
cleanup() {
  for s in $SOCKS; do tmux -S "$s" kill-server 2>/dev/null; done
  rm -rf "$WORK" "$SOCKETS"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; echo "--- screen ---"; screen_text; exit 1; }

# start COLS ROWS COMMAND: runs COMMAND in the work folder, then records the
# terminal settings and the exit status so the test can check the restore.
# The shell ignores SIGINT so that it outlives a program ended by Ctrl-C.
# Each start has a server of its own: a new session on the socket of a server
# still going down after kill-server would find it gone.
start() {
  local cols=$1 rows=$2; shift 2
  SOCK="$SOCKETS/$(( $(wc -w <<<"$SOCKS") + 1 ))"
  SOCKS="$SOCKS $SOCK"
  rm -f "$WORK/status" "$WORK/stty"  # a new program: the last one's end is no answer
  tmux -S "$SOCK" -f /dev/null new-session -d -s t -x "$cols" -y "$rows" \
    "trap '' INT; cd '$WORK' && $*; echo \$? > '$WORK/status'; stty -a > '$WORK/stty'; sleep 60"
}
screen_text() { tmux -S "$SOCK" capture-pane -p -t t 2>/dev/null; }
screen_colours() { tmux -S "$SOCK" capture-pane -e -p -t t 2>/dev/null; }
keys() { tmux -S "$SOCK" send-keys -t t "$@"; }
# cursor: "column,row,shown" of the terminal's cursor, counted from 0.
cursor() { tmux -S "$SOCK" display -p -t t '#{cursor_x},#{cursor_y},#{cursor_flag}' 2>/dev/null; }

# wait_for TEXT [SECONDS]: until the screen shows TEXT.
wait_for() {
  local text=$1 limit=${2:-10} i=0
  while [ $i -lt $((limit * 10)) ]; do
    screen_text | grep -qF -- "$text" && return 0
    sleep 0.1; i=$((i + 1))
  done
  fail "timed out waiting for: $text"
}

# wait_change TEXT [SECONDS]: until the screen shows something other than TEXT.
wait_change() {
  local before=$1 limit=${2:-10} i=0
  while [ $i -lt $((limit * 10)) ]; do
    [ "$(screen_text)" != "$before" ] && return 0
    sleep 0.1; i=$((i + 1))
  done
  fail "timed out waiting for the screen to change"
}

# wait_bell [SECONDS]: until the program has rung the bell, as it does for a
# key it refuses.
wait_bell() {
  local limit=${1:-10} i=0
  while [ $i -lt $((limit * 10)) ]; do
    tmux -S "$SOCK" display -p -t t '#{window_bell_flag}' 2>/dev/null | grep -qx 1 && return 0
    sleep 0.1; i=$((i + 1))
  done
  fail "timed out waiting for the bell"
}

# wait_exit [SECONDS]: until the program has ended; checks the terminal is restored.
wait_exit() {
  local limit=${1:-10} i=0
  while [ ! -s "$WORK/stty" ] && [ $i -lt $((limit * 10)) ]; do sleep 0.1; i=$((i + 1)); done
  [ -s "$WORK/stty" ] || fail "program did not end"
  grep -qE '(^| )icanon( |$)' "$WORK/stty" || fail "terminal left without icanon"
  grep -qE '(^| )echo( |$)' "$WORK/stty" || fail "terminal left without echo"
}
exit_status() { cat "$WORK/status"; }
