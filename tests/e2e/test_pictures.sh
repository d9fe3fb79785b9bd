#!/usr/bin/env bash
# The README's pictures: the first session's lens drawn, and a sweep of its
# back surface plotted, made by the commands from files the dialogue wrote,
# the triplet's aperture and the double Gauss's real rays; they must be the
# SVGs under docs/ (VITRARO_WRITE_DOCS=1 writes them there
# instead). Then the drawing in a real terminal: braille at its width, in
# the wavelength's colour; and 40 columns wide as TERM and NO_COLOR have it.
. "$(dirname "$0")/lib.sh"
DOCS=$(realpath "$(dirname "$0")/../../docs")
start 100 40
type_first_lens
answer 8
wait_for "Name of file in which to store data: "
answer lens.txt
wait_for "Selection: "
# Entry 7: option 1, the curvature of element 1's surface 2 from -0.2 to -0.05.
answer 7
wait_for "Choice: "
answer 1
wait_for "Choice: "
for a in 1 1 2 -.2,-.05; do answer "$a"; done
wait_for "Selection: "
answer 8
wait_for "Name of file in which to store data: "
answer swept.txt
wait_for "Selection: "
answer 12
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status after Quit"

cd "$WORK" || fail "no $WORK"
"$BINARY" draw lens.txt -o lens.svg || fail "draw: exit $?"
"$BINARY" sweep swept.txt --ray 0,.001 -o swept-results.txt || fail "sweep: exit $?"
"$BINARY" plot swept.txt swept-results.txt -o sweep.svg || fail "plot: exit $?"
for f in lens.svg sweep.svg; do
  xmllint --noout "$f" || fail "$f is not well-formed"
  if [ "${VITRARO_WRITE_DOCS:-0}" = 1 ]; then
    cp "$f" "$DOCS/first-session-$f"
  else
    cmp -s "$f" "$DOCS/first-session-$f" || fail "$f differs from docs/first-session-$f"
  fi
done

# The aperture drawing: the Cooke triplet of docs/triplet.txt with its stop
# on surface 3, as the README shows it.
cp "$DOCS/triplet.txt" triplet.txt || fail "no docs/triplet.txt"
"$BINARY" draw triplet.txt --stop 3 --epd 12.5mm --field-angle 20 -o triplet-aperture.svg ||
  fail "draw with a stop: exit $?"
xmllint --noout triplet-aperture.svg || fail "triplet-aperture.svg is not well-formed"
if [ "${VITRARO_WRITE_DOCS:-0}" = 1 ]; then
  cp triplet-aperture.svg "$DOCS/triplet-aperture.svg"
else
  cmp -s triplet-aperture.svg "$DOCS/triplet-aperture.svg" || fail "triplet-aperture.svg differs from docs/"
fi

# The real rays of the double Gauss objective at three fields on the plane
# of its best focus, its spots and its ray fans, as the README shows them.
LENSES=$(realpath "$DOCS/../tests/data/lenses")
"$BINARY" spot "$LENSES/double_gauss_f2.json" --fields 0,0.7,1 --focus best -o double-gauss-spot.svg ||
  fail "spot -o: exit $?"
"$BINARY" fan "$LENSES/double_gauss_f2.json" --fields 0,0.7,1 --focus 61.12937 -o double-gauss-fan.svg ||
  fail "fan -o: exit $?"
for f in double-gauss-spot.svg double-gauss-fan.svg; do
  xmllint --noout "$f" || fail "$f is not well-formed"
  if [ "${VITRARO_WRITE_DOCS:-0}" = 1 ]; then
    cp "$f" "$DOCS/$f"
  else
    cmp -s "$f" "$DOCS/$f" || fail "$f differs from docs/"
  fi
done

# The drawing in the terminal, 100 columns wide, with colour.
tmux -L "$SOCKET" respawn-pane -k -t main \
  "cd '$WORK' && TERM=xterm-256color COLORTERM= '$BINARY' draw lens.txt; sleep 30"
wait_for "━━ 550 nm"
screen=$(screen_text)
grep -q "lens.txt  (ray parallel to the axis at " <<<"$screen" || fail "no title"
grep -q "◆" <<<"$screen" || fail "no focal point"
grep -q "┤ .* mm" <<<"$screen" || fail "no scale bar"
widest=$(while IFS= read -r line; do LC_ALL=C.UTF-8 wc -m <<<"$line"; done <<<"$screen" | sort -n | tail -1)
widest=$((widest - 1)) # wc counts the line end
[ "$widest" -le 100 ] || fail "a line of $widest columns"
[ "$widest" -ge 95 ] || fail "the drawing takes $widest of 100 columns"
# The ray's braille cells in a colour of the 256.
tmux -L "$SOCKET" capture-pane -p -e -t main | LC_ALL=C grep -qP '\x1b\[38;5;\d+m\xe2[\xa0-\xa3]' ||
  fail "the ray is not coloured"

# widest: the widest line of the screen, in columns.
widest() { while IFS= read -r line; do LC_ALL=C.UTF-8 wc -m <<<"$line"; done <<<"$(screen_text)" | sort -n | tail -1; }
for mode in "TERM=dumb" "NO_COLOR=1 TERM=xterm-256color" "TERM=xterm COLORTERM="; do
  tmux -L "$SOCKET" respawn-pane -k -t main "cd '$WORK' && $mode '$BINARY' draw lens.txt --width 40; sleep 30"
  wait_for " 550 nm"
  [ "$(widest)" -le 41 ] || fail "$mode: a line of $(($(widest) - 1)) columns in 40"
  coloured=$(tmux -L "$SOCKET" capture-pane -p -e -t main)
  case "$mode" in
    TERM=dumb)
      LC_ALL=C grep -qP '[\x80-\xff]|\x1b' <<<"$coloured" && fail "$mode: not plain ASCII"
      grep -q '^\*\*\*\* 550 nm$' <<<"$coloured" || fail "$mode: no ASCII legend" ;;
    NO_COLOR*)
      LC_ALL=C grep -qP '\xe2[\xa0-\xa3]' <<<"$coloured" || fail "$mode: no braille"
      LC_ALL=C grep -qP '\x1b' <<<"$coloured" && fail "$mode: coloured"
      grep -q "◆ 550 nm" <<<"$coloured" || fail "$mode: the legend has no mark of the focal point" ;;
    *)
      LC_ALL=C grep -qP '\x1b\[3[1-6]m\xe2[\xa0-\xa3]' <<<"$coloured" || fail "$mode: the ray is not in one of the 8 colours"
      LC_ALL=C grep -qP '\x1b\[37m' <<<"$coloured" && fail "$mode: drawn in white" ;;
  esac
done
# The aperture drawing in the terminal, 40 columns wide: in ASCII with the
# stop's bars and the marks' labels, and in braille without colour.
for mode in "TERM=dumb" "NO_COLOR=1 TERM=xterm-256color"; do
  tmux -L "$SOCKET" respawn-pane -k -t main "cd '$WORK' && $mode '$BINARY' draw triplet.txt --stop 3 --epd 12.5mm \
    --field-angle 20 --width 40; sleep 30"
  wait_for "the pupils drawn are those at 587.6 nm"
  [ "$(widest)" -le 41 ] || fail "$mode: an aperture drawing line of $(($(widest) - 1)) columns in 40"
  coloured=$(tmux -L "$SOCKET" capture-pane -p -e -t main)
  case "$mode" in
    TERM=dumb)
      LC_ALL=C grep -qP '[\x80-\xff]|\x1b' <<<"$coloured" && fail "$mode: the aperture drawing is not plain ASCII"
      grep -q "field 20 deg)" <<<"$coloured" || fail "$mode: no field in the title"
      grep -qE '^ *XP EP +F.$' <<<"$coloured" || fail "$mode: no row of the marks' labels"
      [ "$(grep -c 'H' <<<"$coloured")" -ge 3 ] || fail "$mode: no stop bars" ;;
    *)
      LC_ALL=C grep -qP '\x1b' <<<"$coloured" && fail "$mode: coloured"
      grep -qE '^ *XP EP +F′$' <<<"$coloured" || fail "$mode: no row of the marks' labels"
      grep -q "┃" <<<"$coloured" || fail "$mode: no stop bars" ;;
  esac
done
echo ok
