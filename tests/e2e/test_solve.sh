#!/usr/bin/env bash
# vitraro solve on the real binary: with standard error on a terminal each
# step is shown there while the result goes to standard output; with
# standard error in a file only the result is written.
. "$(dirname "$0")/lib.sh"

# One element of glass 1.5 in air, surfaces .05 and -.05, thickness .003.
printf '1,3,2,1,3,1,0\r\n1\r\n.05\r\n1\r\n-.05\r\n1\r\n.003\r\n1.000300049781799\r\n1.5\r\n1.000300049781799\r\n.00000055\r\n' \
  >"$WORK/lens.dsn"
solve="'$BINARY' solve lens.dsn --vary surface:2 --target bfd=.05 -o new.dsn"

tmux -L "$SOCKET" -f /dev/null new-session -d -s main -x 200 -y 24 \
  "cd '$WORK' && $solve >'$WORK/stdout'; echo \$? > '$WORK/status'; sleep 30"
status=$(wait_exit)
[ "$status" = 0 ] || fail "solve exited $status: $(cat "$WORK/stdout")"
wait_for "step 0 (start): surface 2 (element 1) = -.05 m; residuals bfd "
wait_for "step 1 (newton"
grep -q "^bfd=.05 at 550 nm: .05 m, residual" "$WORK/stdout" || fail "stdout: $(cat "$WORK/stdout")"
grep -q "^step " "$WORK/stdout" && fail "steps on stdout: $(cat "$WORK/stdout")"
[ -s "$WORK/new.dsn" ] || fail "no design written"

rm -f "$WORK/new.dsn"
(cd "$WORK" && eval "$solve" >"$WORK/stdout2" 2>"$WORK/stderr2") || fail "solve without a terminal exited $?"
[ -s "$WORK/stderr2" ] && fail "stderr without a terminal: $(cat "$WORK/stderr2")"
cmp -s "$WORK/stdout" "$WORK/stdout2" || fail "the results differ: $(cat "$WORK/stdout2")"

# A solved design whose name is not UTF-8: written, the program ends as done,
# and its JSON is valid, the name's odd byte shown as U+FFFD.
(cd "$WORK" && "$BINARY" solve lens.dsn --vary surface:2 --target bfd=.05 -o $'new\xff.dsn' --json \
  >"$WORK/json" 2>"$WORK/stderr3") || fail "solve to a name not UTF-8 exited $?: $(cat "$WORK/stderr3")"
[ -s "$WORK/new"$'\xff'".dsn" ] || fail "no design written under a name not UTF-8"
python3 -c 'import json, sys; w = json.load(open(sys.argv[1], encoding="utf-8"))["written"]; sys.exit(w != "new\ufffd.dsn")' \
  "$WORK/json" || fail "the JSON does not show the name: $(cat "$WORK/json")"
echo ok
