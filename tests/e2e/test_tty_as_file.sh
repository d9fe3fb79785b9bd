#!/usr/bin/env bash
# A design saved to the terminal itself: the text passes under the display,
# and the menu that follows is drawn again cell for cell.
. "$(dirname "$0")/lib.sh"
start
new_design 1
keys Space
wait_for "Choice:"
answer 0
wait_for "Number of wavelengths to use:"
answer 1
wait_for "1> RED"
answer 1
wait_for "Selection:"
answer 8
wait_for "Name of file in which to store data:"
answer /dev/tty
wait_for "Selection:"
sleep 0.3
# Every row of the menu exactly, nothing of the design text left over.
expected=$(printf '%s\n' "" "" "" "         Main Menu:" "" \
  "         1> Set Curvature" "         2> Set Element Thickness" "         3> Set Element Spacing" \
  "         4> Set Index of Refraction" "         5> Review Design Parameters" \
  "         6> Calculate Focal Distance" "         7> Change Options" "         8> Save Design Parameters" \
  "         9> Set Input To System" "        10> Change Wavelength Size or Number" \
  "        11> Make Report on Current Design" "        12> Quit" "" "         Selection:")
got=$(screen_text | sed 's/[[:space:]]*$//' | sed -n '1,19p')
[ "$got" = "$expected" ] || fail "the menu was not drawn again cleanly"
for r in 20 21 22 23 24; do expect_row "$r" ""; done
answer 12
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status"
echo ok
