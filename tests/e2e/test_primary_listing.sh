#!/usr/bin/env bash
# A three-wavelength achromat (F, d, C) in a real terminal: info lists the
# primary named by --wavelength in full and the others in one table that
# fits the 80 columns; an entrance pupil typed as 25 (metres, on a 100 mm
# lens) is used, and a warning on standard error asks whether mm was meant.
. "$(dirname "$0")/lib.sh"
cd "$WORK" || fail "no $WORK"
cat > achromat.json <<'JSON'
{"units": "mm", "wavelengths_nm": [486.1, 587.6, 656.3], "input": 1,
 "surfaces": [{"radius": 62.75, "thickness": 4.0, "medium": "N-BK7"},
              {"radius": -45.71, "spacing": 0, "medium": 1},
              {"radius": -45.71, "thickness": 2.5, "medium": "SF5"},
              {"radius": -128.23, "medium": 1}]}
JSON
"$BINARY" import achromat.json -o achromat.txt >/dev/null || fail "import: exit $?"

start 80 40
tmux -L "$SOCKET" respawn-pane -k -t main \
  "cd '$WORK' && '$BINARY' info achromat.txt --units mm --stop 1 --fno 4 --wavelength 2 | tail -24; sleep 30"
wait_for "Chromatic focal shift:"
screen=$(screen_text)
grep -q "^Other wavelengths, lengths in mm (the aperture as the primary sets it):" <<<"$screen" ||
  fail "no table of the other wavelengths"
grep -qE "^  Wavelength +1 +3$" <<<"$screen" || fail "the table's columns are not wavelengths 1 and 3"
grep -qE "^  F-number +[0-9.]+ +[0-9.]+$" <<<"$screen" || fail "no f-numbers in the table"
grep -q "^  Less the primary's:" <<<"$screen" || fail "no chromatic differences"
awk 'length > 80 { exit 1 }' <<<"$screen" || fail "a line wider than 80 columns"

tmux -L "$SOCKET" respawn-pane -k -t main \
  "cd '$WORK' && '$BINARY' info achromat.txt --epd 25 > out.txt; echo status \$?; sleep 30"
wait_for "status 0"
screen=$(screen_text)
grep -q "^vitraro: warning: --epd 25 asks for 25 m, and the design's effective focal" <<<"$screen" ||
  fail "no warning of the diameter"
grep -q "did you mean --epd 25mm?" <<<"$screen" || fail "the warning offers no mm"
grep -q "F-number                  0.00400099" out.txt || fail "the diameter as typed was not used: $(grep F-number out.txt)"
exit 0
