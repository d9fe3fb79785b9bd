#!/usr/bin/env bash
# Alt keys and other Escape-prefixed keys on a real terminal: each is one key
# at a key wait and types nothing into an answer; a lone Escape still clears
# the answer; pasted text is typed as it stands.
. "$(dirname "$0")/lib.sh"

# still_row N TEXT: row N shows TEXT, and still does a moment later (a key
# that went on to a second key press would have changed it by then).
still_row() {
  wait_for "$2"
  sleep 0.3
  expect_row "$1" "$2"
}

start
wait_for "old data(y/n) :"
answer n

# In the answer: Escape clears it; Alt+x, Alt+Enter, Alt+[, Alt+Up (a control
# sequence) and a control sequence no terminal description names type nothing.
wait_for "How many lens elements: "
tmux -L "$SOCKET" send-keys -t main -l 9
wait_for "How many lens elements: 9"
keys Escape
still_row 10 "         How many lens elements:"
keys M-x
keys M-Enter
keys 'M-['
keys M-Up
keys -H 1b 5b 31 3b 37 5a
tmux -L "$SOCKET" send-keys -t main -l 2
still_row 10 "         How many lens elements: 2"
cursor_at 10 35
keys Enter

# A key wait: Alt+x goes on to the option screen and leaves no x in its answer.
wait_for "Press a key to begin."
keys M-x
still_row 17 "Choice:"
answer 0
wait_for "Number of wavelengths to use: "
answer 1
wait_for "Choice: "
answer 4
# Pasted text arrives in one write and is typed character by character.
wait_for "Wavelength (meters): "
tmux -L "$SOCKET" set-buffer -- "5.5E-07"
tmux -L "$SOCKET" paste-buffer -t main
still_row 18 "Wavelength (meters): 5.5E-07"
keys Enter

# Review: Alt+x on the first page shows the space page, and only that.
wait_for "Main Menu:"
answer 5
wait_for "Press a key for next parameter..."
expect_row 5 "Element # 1"
expect_row 13 "N( .00000055 )= 0"
keys M-x
still_row 9 "Press a key..."
expect_row 5 "Space range between elements  1  and  2 = 0  to  0"
# A lone Escape is one key at a wait too.
keys Escape
still_row 5 "Element # 2"
keys M-Enter
wait_for "Main Menu:"

# The wavelength warning: Alt+c is not c, so it cancels and types nothing.
answer 10
wait_for "abort data change."
keys M-c
still_row 19 "         Selection:"
cursor_at 19 21
answer 12
status=$(wait_exit)
[ "$status" = 0 ] || fail "Quit ended with status $status"
echo "ok"
