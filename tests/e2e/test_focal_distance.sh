#!/usr/bin/env bash
# One thick lens typed in (glass 1.5 in vacuum, surfaces 0.1 and -0.1,
# thickness 0.01, input ray 0 and 0.001), then Calculate Focal Distance.
# The menu clears the screen as soon as a run ends, so the first run is
# stopped in its second wavelength pass by a glass index of 0 there: the
# error display then leaves the first pass's system matrix on rows 10 to 14,
# and the results file holds the first pass's line. A second run with the
# index set writes both lines.
. "$(dirname "$0")/lib.sh"
start
new_design 1
keys Space
# Option 0; two wavelengths, RED and BLUE.
for a in 0 2 1 3; do answer "$a"; done
wait_for "Selection: "
# Surfaces, thickness, glass (OTHER: 1.5 at RED, 0 at BLUE), vacuum before
# and after, input ray.
for a in 1 1 1 .1  1 1 2 -.1  2 1 .01  4 1 1 4 1.5 0  4 3 2  4 4 2  9 0 .001; do answer "$a"; done
answer 6
wait_for "File to store output: "
expect_row 10 "File to store output:"
answer out.txt
wait_for "Hit any key to return to menu"
expect_row 9 ""
expect_row 10 "System( 1 , 1 )= .9666666666666667"
expect_row 11 "System( 1 , 2 )= 9.833333333333334"
expect_row 12 "System( 2 , 1 )=-6.666666666666667D-03"
expect_row 13 "System( 2 , 2 )= .9666666666666667"
expect_row 14 "Determinant of system matrix= 1"
expect_row 15 ""
case "$(row 16)" in
"Division by zero in module VITRARO  at address "????:????) ;;
*) fail "row 16 is '$(row 16)', expected the division by zero" ;;
esac
expect_row 18 "Hit any key to return to menu"
printf '9.830508E-02\r\n' | cmp - "$WORK/out.txt" || fail "results file after the error: $(od -c "$WORK/out.txt")"
press_until Space "Selection: "
# The glass again, 1.5 at RED and 1.6 at BLUE; the run goes through.
for a in 4 1 1 4 1.5 1.6; do answer "$a"; done
answer 6
wait_for "File to store output: "
answer out.txt
wait_for "Main Menu:"
wait_for "Selection: "
cursor_at 19 21
printf '9.830508E-02\r\n8.174098E-02\r\n' | cmp - "$WORK/out.txt" || fail "results file: $(od -c "$WORK/out.txt")"
answer 12
status=$(wait_exit)
[ "$status" = 0 ] || fail "exit status $status after Quit"
echo "ok"
