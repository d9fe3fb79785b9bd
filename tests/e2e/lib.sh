# Shared helpers of the real-terminal tests: each test runs the binary in a
# tmux server of its own socket and kills only that server.
set -u
BINARY=$(realpath "${1:?usage: test_x.sh path/to/vitraro}")
# Every start gets a server of its own: a server just killed may still be
# going away, and a new session on its socket would be lost with it.
SOCKET_BASE="vitraro-e2e-$$-$(basename "$0" .sh)"
SOCKETS=()
SOCKET="$SOCKET_BASE"
WORK=$(mktemp -d /tmp/vitraro-e2e-XXXXXX)
cleanup() {
  local s
  for s in "${SOCKETS[@]}" "$SOCKET"; do tmux -L "$s" kill-server 2>/dev/null; done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  screen_text >&2
  exit 1
}

# start [columns rows]: runs the binary in $WORK; its exit status lands in $WORK/status.
start() {
  local cols=${1:-80} rows=${2:-24}
  SOCKET="$SOCKET_BASE-${#SOCKETS[@]}"
  SOCKETS+=("$SOCKET")
  tmux -L "$SOCKET" -f /dev/null new-session -d -s main -x "$cols" -y "$rows" \
    "cd '$WORK' && '$BINARY' 2>'$WORK/stderr'; echo \$? > '$WORK/status'; sleep 30"
  tmux -L "$SOCKET" set-option -t main remain-on-exit on >/dev/null
}

screen_text() { tmux -L "$SOCKET" capture-pane -p -t main 2>/dev/null; }

# row N: the text of screen row N (1-based), trailing blanks removed.
row() { screen_text | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }

# wait_for TEXT [seconds]: until the screen shows TEXT.
wait_for() {
  # capture-pane drops trailing blanks, so the text is looked for without them
  local text="${1%"${1##*[! ]}"}" limit=${2:-10} i=0
  while ! screen_text | grep -qF -- "$text"; do
    i=$((i + 1))
    [ "$i" -gt $((limit * 20)) ] && fail "timed out waiting for: $text"
    sleep 0.05
  done
}

# cursor_at ROW COL: waits until the terminal's cursor stands there (1-based).
cursor_at() {
  local want="$(( $2 - 1 )),$(( $1 - 1 ))" i=0
  while [ "$(tmux -L "$SOCKET" display -p -t main '#{cursor_x},#{cursor_y}')" != "$want" ]; do
    i=$((i + 1))
    [ "$i" -gt 200 ] && fail "cursor not at row $1 column $2"
    sleep 0.05
  done
}

keys() { tmux -L "$SOCKET" send-keys -t main "$@"; }
# answer TEXT: types an answer and Enter.
answer() { tmux -L "$SOCKET" send-keys -t main -l -- "$1"; tmux -L "$SOCKET" send-keys -t main Enter; }

# wait_exit [seconds]: until the program has ended; prints its status.
wait_exit() {
  local limit=${1:-10} i=0
  while [ ! -s "$WORK/status" ]; do
    i=$((i + 1))
    [ "$i" -gt $((limit * 20)) ] && fail "the program did not end"
    sleep 0.05
  done
  cat "$WORK/status"
}

# The closing waits of the program pause a moment and then throw away the keys
# typed so far; on a busy machine a key can land in that pause. These press
# the key again when nothing has come of it after a while.
# press_until_exit KEY: until the program has ended; prints its status.
press_until_exit() {
  local tries=0 i
  while [ "$tries" -lt 10 ]; do
    keys "$1"
    for i in $(seq 20); do
      [ -s "$WORK/status" ] && { cat "$WORK/status"; return; }
      sleep 0.05
    done
    tries=$((tries + 1))
  done
  fail "the program did not end"
}
# press_until KEY TEXT: until the screen shows TEXT.
press_until() {
  local tries=0 i text="${2%"${2##*[! ]}"}"
  while [ "$tries" -lt 8 ]; do
    keys "$1"
    for i in $(seq 30); do
      screen_text | grep -qF -- "$text" && return
      sleep 0.05
    done
    tries=$((tries + 1))
  done
  fail "timed out waiting for: $2"
}

# new_design ELEMENTS: from start-up, a new design of so many elements, up
# to the page that asks for a key to begin.
new_design() {
  wait_for "Do you wish to use the old data(y/n) :"
  answer n
  wait_for "How many lens elements: "
  answer "$1"
  wait_for "Press a key to begin."
}

# type_first_lens: the README's first session up to the main menu with the
# worked example typed in: one element of glass 1.5 in vacuum, surfaces .1
# and -.1, thickness .01, one wavelength of 550 nm, input ray (0, .001).
type_first_lens() {
  new_design 1
  keys Space
  # Option 0; one wavelength, typed: 550 nm.
  for a in 0 1 4 .00000055; do answer "$a"; done
  wait_for "Selection: "
  for a in 1 1 1 .1  1 1 2 -.1  2 1 .01  4 1 1 4 1.5  4 3 2  4 4 2  9 0 .001; do answer "$a"; done
}

expect_row() { # expect_row N TEXT
  local got
  got=$(row "$1")
  [ "$got" = "$2" ] || fail "row $1 is '$got', expected '$2'"
}
