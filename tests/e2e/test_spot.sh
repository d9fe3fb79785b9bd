#!/usr/bin/env bash
# spot in a real terminal of 80 columns: the double Gauss lens's spots in
# braille as wide as the terminal says it is (no --width), every line within
# it and the panels' figures under them; its table within 80 columns; then
# its picture, well-formed.
. "$(dirname "$0")/lib.sh"
LENS=$(realpath "$(dirname "$0")/../data/lenses/double_gauss_f2.json")
start 80 40
tmux -L "$SOCKET" respawn-pane -k -t main \
  "cd '$WORK' && '$BINARY' spot '$LENS' --fields 0,0.7,1 --focus best --chart; echo \$? > status; sleep 30"
wait_for "dotted"
[ "$(cat "$WORK/status")" = 0 ] || fail "spot --chart: exit $(cat "$WORK/status")"
screen=$(screen_text)
grep -qF "double_gauss_f2.json: spot diagram" <<<"$screen" || fail "no title"
grep -qE "^0 deg +9\.8 deg +14 deg$" <<<"$screen" || fail "the three panels are not side by side"
grep -qE "^RMS [0-9.]+ um +RMS [0-9.]+ um +RMS [0-9.]+ um$" <<<"$screen" || fail "no RMS under the panels"
cd "$WORK" || fail "no $WORK"
"$BINARY" spot "$LENS" --fields 0,0.7,1 > spot.txt || fail "spot: exit $?"
long=$(awk 'length > 80' spot.txt)
[ -z "$long" ] || fail "lines wider than 80 columns: $long"
"$BINARY" spot "$LENS" -o spot.svg || fail "spot -o: exit $?"
xmllint --noout spot.svg || fail "spot.svg is not well-formed"
echo ok
