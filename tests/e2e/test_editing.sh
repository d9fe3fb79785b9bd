#!/usr/bin/env bash
# A new one-element design typed in on a real terminal: start-up, then main
# menu entries 1 to 4 and 9, then Quit; the screen is checked along the way
# and the program must end with status 0.
set -u

BIN=${1:?usage: test_editing.sh path/to/vitraro}
SOCK="vitraro-e2e-$$-editing"
WORK=$(mktemp -d /tmp/vitraro-e2e-editing.XXXXXX)
TMUX_CMD=(tmux -L "$SOCK" -f /dev/null)

cleanup() {
  "${TMUX_CMD[@]}" kill-server 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  "${TMUX_CMD[@]}" capture-pane -p -t main 2>/dev/null >&2
  exit 1
}

screen() { "${TMUX_CMD[@]}" capture-pane -p -t main; }

# Waits up to 10 s for a text to appear anywhere on the screen. The pane is
# captured without trailing blanks, so the text is looked for without them.
wait_for() {
  local text=$1
  text=${text%"${text##*[! ]}"}
  for _ in $(seq 1 200); do
    if screen 2>/dev/null | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for: $text"
}

row() { screen | sed -n "${1}p" | sed 's/[[:space:]]*$//'; }

# Row r of the screen (1-based), trailing blanks removed, must come to be
# exactly text within 5 s.
expect_row() {
  local r=$1 text=$2
  for _ in $(seq 1 100); do
    [[ "$(row "$r" 2>/dev/null)" == "$text" ]] && return 0
    sleep 0.05
  done
  fail "row $r: expected [$text], got [$(row "$r")]"
}

# Types an answer, waits until it shows behind its prompt, then presses Enter.
answer() {
  local prompt=$1 text=$2
  wait_for "$prompt"
  "${TMUX_CMD[@]}" send-keys -t main -l -- "$text"
  wait_for "$prompt$text"
  "${TMUX_CMD[@]}" send-keys -t main Enter
}

menu() {
  wait_for "Main Menu:"
  answer "         Selection: " "$1"
}

"${TMUX_CMD[@]}" new-session -d -s main -x 80 -y 24 \
  "bash -c '\"$BIN\"; echo EXIT=\$? > \"$WORK/exit\"'" || fail "cannot start tmux"

# Start-up: a new design of one element, all constant, one wavelength (RED).
answer " Do you wish to use the old data(y/n) :" "n"
answer "How many lens elements: " "1"
wait_for "Press a key to begin."
"${TMUX_CMD[@]}" send-keys -t main -l x
answer "Choice: " "0"
answer "Number of wavelengths to use: " "1"
wait_for "Choose a color or enter your own wavelength:"
answer "Choice: " "1"

# 1: both surfaces.
menu 1
answer "Which element: " "1"
answer "Which surface: " "1"
wait_for "Curvature: "
"${TMUX_CMD[@]}" send-keys -t main -l -- "0.05"
wait_for "Curvature: 0.05"
expect_row 10 "Which element: 1"
expect_row 11 "Which surface: 1"
expect_row 12 "Curvature: 0.05"
"${TMUX_CMD[@]}" send-keys -t main Enter

# Element numbers out of bounds bring the prompt back on the next row.
menu 1
answer "Which element: " "0"
expect_row 11 "Which element:"
answer "Which element: " "2"
expect_row 12 "Which element:"
expect_row 11 "Which element: 2"
answer "Which element: " "1"
answer "Which surface: " "2"
answer "Curvature: " "-0.05"

# 2: the thickness.
menu 2
answer "Which element: " "1"
answer "Thickness: " "0.01"

# 3: spacing 1 names the slot ahead of the element, which has no samples, so
# the menu comes straight back.
menu 3
answer "Greatest element number adjoining space: " "1"
wait_for "Main Menu:"

# 4: the glass from the catalogue, then typed, then the output and space media.
menu 4
wait_for "Choose index to set:"
expect_row 10 "Choose index to set:"
expect_row 12 "1> Lens element"
expect_row 15 "4> Output"
answer "Choice: " "1"
answer "Which element: " "1"
wait_for "Choose glass type:"
expect_row 14 "1> BK 7"
expect_row 17 "4> OTHER"
answer "Choice: " "1"

menu 4
answer "Choice: " "1"
answer "Which element: " "1"
wait_for "4> OTHER"
answer "Choice: " "4"
wait_for " meters:"
expect_row 10 "    Enter index of refraction at  6.562999877929688D-07  meters:"
"${TMUX_CMD[@]}" send-keys -t main -l -- "1.5"
wait_for "meters:1.5"
expect_row 10 "    Enter index of refraction at  6.562999877929688D-07  meters:1.5"
"${TMUX_CMD[@]}" send-keys -t main Enter

menu 4
answer "Choice: " "4"
wait_for "Choose medium at output:"
expect_row 10 "Choose medium at output:"
expect_row 14 "3> Water"
answer "Choice: " "3"

menu 4
answer "Choice: " "2"
answer "Greatest element eumber adjoining space: " "1"
wait_for "Choose medium:"
expect_row 1 "Choose medium:"
expect_row 3 "1> Air"
answer "Choice: " "1"

# 9: the input ray.
menu 9
answer "Angle ray to subtend with optical axis (radians): " "0.1"
wait_for "Height above axis (meters): "
expect_row 10 "Angle ray to subtend with optical axis (radians): 0.1"
expect_row 11 "Height above axis (meters):"
answer "Height above axis (meters): " "0.01"

menu 12
for _ in $(seq 1 200); do
  [[ -s "$WORK/exit" ]] && break
  sleep 0.05
done
[[ -s "$WORK/exit" ]] || fail "the program did not end after Quit"
status=$(cat "$WORK/exit")
[[ "$status" == "EXIT=0" ]] || fail "exit status: $status"
echo "PASS"
