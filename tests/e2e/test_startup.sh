#!/usr/bin/env bash
# A new design from the first question to the menu, then Quit: status 0.
. "$(dirname "$0")/lib.sh"
start
wait_for "Do you wish to use the old data(y/n) :"
expect_row 10 " Do you wish to use the old data(y/n) :"
cursor_at 10 40
answer n
wait_for "How many lens elements: "
cursor_at 10 34
answer 2
wait_for "Press a key to begin."
keys Space
wait_for "Choice: "
expect_row 10 "    Choose Option:"
answer 0
wait_for "Number of wavelengths to use: "
answer 1
wait_for "1> RED"
answer 1
wait_for "Selection: "
expect_row 4 "         Main Menu:"
expect_row 17 "        12> Quit"
cursor_at 19 21
answer 12
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status after Quit"
echo "ok"
