#!/usr/bin/env bash
# A design typed on a real terminal and saved; the program quit and started
# again with the old data; the design reviewed page by page and saved under a
# second name: both design files must be identical.
. "$(dirname "$0")/lib.sh"

# ask PROMPT TEXT: waits for the prompt, types the answer and Enter.
ask() {
  wait_for "$1"
  answer "$2"
}

# wait_row N TEXT: until row N shows TEXT (the page may still be drawing).
wait_row() {
  local i=0
  while [ "$(row "$1")" != "$2" ]; do
    i=$((i + 1))
    [ "$i" -gt 100 ] && fail "row $1 is '$(row "$1")', expected '$2'"
    sleep 0.05
  done
}

# Until the program has ended, then the session is closed for the next run.
finish() {
  local status
  status=$(wait_exit)
  [ "$status" = 0 ] || fail "exit status $status, expected 0"
  tmux -L "$SOCKET" kill-session -t main 2>/dev/null
  rm -f "$WORK/status"
}

# First run: a new design of two elements, the back surface of element 1
# varied over 101 samples, two wavelengths (one typed, one preset).
start
ask " Do you wish to use the old data(y/n) :" n
ask "How many lens elements: " 2
wait_for "Press a key to begin."
keys Space
ask "Choice: " 1
wait_for "Select Parameter To Vary:"
answer 1
ask "Which element: " 1
ask "Which surface (1 or 2):" 2
ask "Curvature range (low,high)" "-.05,.05"
ask "Number of wavelengths to use: " 2
wait_for "4> Enter Wavelength"
answer 4
ask "Wavelength (meters): " 5.5E-07
wait_for "4> Enter Wavelength"
answer 2

# Values through the menu: a curvature, two thicknesses and the spacing.
ask "Selection: " 1
ask "Which element: " 1
ask "Which surface: " 1
ask "Curvature: " .05
ask "Selection: " 2
ask "Which element: " 1
ask "Thickness: " .003
ask "Selection: " 2
ask "Which element: " 2
ask "Thickness: " .004
ask "Selection: " 3
ask "Greatest element number adjoining space: " 2
ask "Distance: " .01
ask "Selection: " 8
ask "Name of file in which to store data: " first.dat
ask "Selection: " 12
finish

[ -f "$WORK/first.dat" ] || fail "first.dat was not written"
[ "$(head -c 15 "$WORK/first.dat" | od -An -c | tr -s ' ')" = " 2 , 7 , 4 , 3 , 5 , 2 , 1 \\r \\n" ] ||
  fail "first.dat does not begin with the header line 2,7,4,3,5,2,1 and CR LF"

# Second run: the old data, reviewed, saved again.
start
ask " Do you wish to use the old data(y/n) :" y
ask "File from which to retrieve data: " first.dat
ask "Selection: " 5
wait_for "Press a key for next parameter..."
wait_row 1 "The index or refraction of the medium before element 1 is  1.000300049781799"
wait_row 3 "The number of variable parameters is set at  1"
wait_row 5 "Element # 1"
wait_row 6 "Curvature range surface 1= .05  to  .05"
wait_row 8 "Curvature range surface 2=-.05  to  .05"
wait_row 11 "Thickness range= .003  to  .003"
wait_row 13 "N( .00000055 )= 0"
wait_row 14 "N( 5.892999877929687D-07 )= 0"
keys Space
wait_for "Space range between elements"
wait_row 5 "Space range between elements  1  and  2 = .01  to  .01"
wait_row 9 "Press a key..."
keys Space
wait_for "Element # 2"
wait_row 11 "Thickness range= .004  to  .004"
keys Space
ask "Selection: " 8
ask "Name of file in which to store data: " second.dat
ask "Selection: " 12
finish

cmp "$WORK/first.dat" "$WORK/second.dat" || fail "the design saved again differs from the one loaded"
echo "ok"
