#!/usr/bin/env bash
# The terminal goes away (the tmux server killed) while a dialogue waits and
# while a sweep runs, and SIGTERM: the program ends at once, nothing stays
# behind; a resize redraws the grid.
. "$(dirname "$0")/lib.sh"

program_pid() {
  local shell_pid i=0 pid=""
  shell_pid=$(tmux -L "$SOCKET" display -p -t main '#{pane_pid}')
  while [ -z "$pid" ]; do
    pid=$(pgrep -P "$shell_pid" -x vitraro | head -1)
    i=$((i + 1)); [ "$i" -gt 100 ] && fail "no program process"
    [ -z "$pid" ] && sleep 0.05
  done
  echo "$pid"
}

gone_within() { # gone_within PID SECONDS
  local i=0
  while kill -0 "$1" 2>/dev/null; do
    i=$((i + 1)); [ "$i" -gt $(($2 * 20)) ] && return 1
    sleep 0.05
  done
}

# A dialogue waiting for an answer; then the resize.
start
wait_for "old data(y/n) :"
answer n
wait_for "How many lens elements:"
tmux -L "$SOCKET" resize-window -t main -x 100 -y 30 2>/dev/null
sleep 0.3
expect_row 10 "         How many lens elements:"
tmux -L "$SOCKET" resize-window -t main -x 80 -y 24 2>/dev/null
sleep 0.3
expect_row 10 "         How many lens elements:"
pid=$(program_pid)
tmux -L "$SOCKET" kill-server
gone_within "$pid" 3 || fail "the program stayed after its terminal went away"

# SIGTERM at the menu.
rm -f "$WORK/status"
start
new_design 1
pid=$(program_pid)
kill -TERM "$pid"
status=$(wait_exit)
[ "$status" = 143 ] || fail "SIGTERM gave status $status"
tmux -L "$SOCKET" kill-server

# A long sweep running.
"$(dirname "$0")/make_large_design.sh" "$WORK/large.dsn"
rm -f "$WORK/status"
start
wait_for "old data(y/n) :"
answer y
wait_for "File from which to retrieve data:"
answer large.dsn
wait_for "Selection:"
answer 9
wait_for "Angle ray to subtend"
answer 0
answer 0.001
wait_for "Selection:"
answer 6
wait_for "File to store output:"
pid=$(program_pid)
answer results.txt
sleep 0.05
tmux -L "$SOCKET" kill-server
gone_within "$pid" 3 || fail "the program stayed after its terminal went away during a sweep"
echo "ok"
