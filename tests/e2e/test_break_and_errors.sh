#!/usr/bin/env bash
# Ctrl+C at a prompt, a missing design file, and a terminal below 80x24.
. "$(dirname "$0")/lib.sh"

start
wait_for "old data(y/n) :"
answer n
wait_for "How many lens elements: "
tmux -L "$SOCKET" send-keys -t main -l 12
keys C-c
wait_for "Hit any key to return to system"
expect_row 10 "         How many lens elements: 12*Break*"
status=$(press_until_exit x)
[ "$status" != 0 ] || fail "a break ended with status 0"
grep -qF '*Break*' "$WORK/stderr" || fail "the break is not on standard error"
tmux -L "$SOCKET" kill-server

rm -f "$WORK/status"
start
wait_for "old data(y/n) :"
answer y
wait_for "File from which to retrieve data: "
answer nothing-here
wait_for "Hit any key to return to system"
expect_row 15 "              Searching..."
row 17 | grep -qE '^File not found in module VITRARO  at address [0-9A-F]{4}:[0-9A-F]{4}$' || fail "error line: $(row 17)"
status=$(press_until_exit Enter)
[ "$status" != 0 ] || fail "a fatal error ended with status 0"
grep -qE '^File not found in module VITRARO  at address ' "$WORK/stderr" || fail "error line not on standard error"
tmux -L "$SOCKET" kill-server

rm -f "$WORK/status"
start 70 20
status=$(wait_exit)
[ "$status" = 2 ] || fail "a small terminal gave status $status"
grep -q "80 columns by 24 rows" "$WORK/stderr" || fail "no message for a small terminal"
echo "ok"
