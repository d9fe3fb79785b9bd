#!/usr/bin/env bash
# fan in a real terminal of 80 columns: the double Gauss lens's fans at its
# full field, every line within the terminal (none wrapped), the fans of
# its three wavelengths side by side and the longitudinal aberration after
# them; then its picture, well-formed.
. "$(dirname "$0")/lib.sh"
LENS=$(realpath "$(dirname "$0")/../data/lenses/double_gauss_f2.json")
start 80 60
tmux -L "$SOCKET" respawn-pane -k -t main \
  "cd '$WORK' && '$BINARY' fan '$LENS' --points 5 --fields 0,1 > fan.txt; echo \$? > status; cat fan.txt; sleep 30"
wait_for "Longitudinal aberration on the axis, mm"
[ "$(cat "$WORK/status")" = 0 ] || fail "fan: exit $(cat "$WORK/status")"
screen=$(screen_text)
grep -qF "Field 1 of the full field: 14 deg" <<<"$screen" || fail "no full field"
grep -qE "^ +py +587\.6 nm +486\.1 nm +656\.3 nm$" <<<"$screen" || fail "no wavelengths' heading"
# The file's lines and the screen's are the same: nothing wrapped.
[ "$(wc -l <"$WORK/fan.txt")" -le 60 ] || fail "more lines than the screen"
long=$(awk 'length > 80' "$WORK/fan.txt")
[ -z "$long" ] || fail "lines wider than 80 columns: $long"
grep -qF "$(sed -n 12p "$WORK/fan.txt")" <<<"$screen" || fail "the screen does not show the fans' rows"
cd "$WORK" || fail "no $WORK"
"$BINARY" fan "$LENS" --field-angle 14 -o fan.svg || fail "fan -o: exit $?"
xmllint --noout fan.svg || fail "fan.svg is not well-formed"
echo ok
