#!/usr/bin/env bash
# trace in a real terminal of 80 columns: one ray of the double Gauss lens
# at its full field, its table of surfaces and the paraxial heights beside
# it within the terminal (none wrapped), its image point and transverse
# aberration; then a ray outside the pupil refused with status 2.
. "$(dirname "$0")/lib.sh"
LENS=$(realpath "$(dirname "$0")/../data/lenses/double_gauss_f2.json")
start 80 60
tmux -L "$SOCKET" respawn-pane -k -t main \
  "cd '$WORK' && '$BINARY' trace '$LENS' --pupil 0.3,0.9 > trace.txt; echo \$? > status; cat trace.txt; sleep 30"
wait_for "Transverse aberration"
[ "$(cat "$WORK/status")" = 0 ] || fail "trace: exit $(cat "$WORK/status")"
screen=$(screen_text)
grep -qF "Real ray of field 1 (14 deg), pupil 0.3,0.9" <<<"$screen" || fail "no ray named"
grep -qE "^Surf +x +y +z +L +M +N +Incid\.$" <<<"$screen" || fail "no heading of the surfaces"
# The cemented pairs of flats, 4 and 5, 8 and 9, are one interface each:
# ten lines of surfaces, numbered by the first of a pair.
[ "$(grep -cE '^ +(1|2|3|4|6|7|8|10|11|12) +-?[0-9]' "$WORK/trace.txt")" = 20 ] || fail "not ten surfaces twice"
[ "$(wc -l <"$WORK/trace.txt")" -le 60 ] || fail "more lines than the screen"
long=$(awk 'length > 80' "$WORK/trace.txt")
[ -z "$long" ] || fail "lines wider than 80 columns: $long"
grep -qF "$(grep -E '^ +12 ' "$WORK/trace.txt" | head -1)" <<<"$screen" || fail "the screen does not show the last surface"
cd "$WORK" || fail "no $WORK"
"$BINARY" trace "$LENS" --pupil 1,1 2> refused.txt
status=$?
[ "$status" = 2 ] || fail "a pupil point outside the disc: exit $status"
grep -qF -- "--pupil" refused.txt || fail "the refusal does not name --pupil: $(cat refused.txt)"
echo ok
