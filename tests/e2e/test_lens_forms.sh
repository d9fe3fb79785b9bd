#!/usr/bin/env bash
# A lens file and a JSON prescription kept under names that say nothing of
# their form, with their stop, aperture and field: in a real terminal info
# lists the lens file in its own millimetres with the stop, aperture and
# field from the file, and draw draws the prescription's pupils and rays as
# the options draw them on the design file, neither with an option.
. "$(dirname "$0")/lib.sh"
DOCS=$(realpath "$(dirname "$0")/../../docs")
cd "$WORK" || fail "no $WORK"
cp "$DOCS/triplet.txt" triplet.txt || fail "no docs/triplet.txt"
"$BINARY" export triplet.txt --units mm -o triplet.json || fail "export: exit $?"
# The stop on surface 3, an entrance pupil of 12.5 mm and a field of 20
# degrees, as the README draws the triplet with options.
sed -i 's/^{/{"stop": {"surface": 3}, "aperture": {"epd": 12.5}, "fields": {"angles_deg": [0, 20]},/' triplet.json
"$BINARY" export triplet.json --format zmx -o triplet-lens 2>/dev/null || fail "export --format zmx: exit $?"
cp triplet.json triplet-table
head -c 4 triplet-lens | grep -q "^VERS\|^MODE\|^NAME\|^UNIT" || fail "triplet-lens is no lens file"

start 80 40
tmux -L "$SOCKET" respawn-pane -k -t main "cd '$WORK' && '$BINARY' info triplet-lens | head -30; sleep 30"
wait_for "Stop: surface 3 (from the file)"
screen=$(screen_text)
grep -q "^Design triplet-lens: 3 elements" <<<"$screen" || fail "no header"
grep -q "Prescription, radii and distances in mm:" <<<"$screen" || fail "not in the lens file's mm"
grep -q "^Aperture: entrance pupil diameter 12.5 mm (from the file)" <<<"$screen" || fail "no aperture from the file"
grep -q "^Field: angle 20 degrees (from the file)" <<<"$screen" || fail "no field from the file"

tmux -L "$SOCKET" respawn-pane -k -t main "cd '$WORK' && TERM=dumb '$BINARY' draw triplet-table --width 60; sleep 30"
wait_for "the pupils drawn are those at 587.6 nm"
screen=$(screen_text)
grep -q "no --stop given" <<<"$screen" && fail "the file's stop was not taken"
# The same drawing as with the options on the design file.
tmux -L "$SOCKET" respawn-pane -k -t main "cd '$WORK' && TERM=dumb '$BINARY' draw triplet.txt --stop 3 --epd 12.5mm \
  --field-angle 20 --width 60; sleep 30"
wait_for "the pupils drawn are those at 587.6 nm"
withOptions=$(screen_text | sed 's/triplet\.txt/triplet-table/')
[ "$withOptions" = "$screen" ] || fail "the prescription's drawing differs from the design file's with the options"
exit 0
