#!/usr/bin/env bash
# The real binary where its output cannot be written: every command with its
# standard output on a full device says so in one line and exits 1.
. "$(dirname "$0")/lib.sh"

# One element of glass 1.5 in air, surfaces .05 and -.05, thickness .003.
printf '1,3,2,1,3,1,0\r\n1\r\n.05\r\n1\r\n-.05\r\n1\r\n.003\r\n1.000300049781799\r\n1.5\r\n1.000300049781799\r\n.00000055\r\n' \
  >"$WORK/lens.dsn"
cd "$WORK" || exit 1
# The same lens with its back surface swept.
printf '{"wavelengths_nm": [550], "surfaces": [{"radius": 0.05, "thickness": 0.003, "medium": 1.5},
  {"radius": {"range": [-0.08, -0.04]}, "medium": "air"}]}' >swept.json
"$BINARY" import swept.json -o swept.dsn >/dev/null || fail "import exited $?"
"$BINARY" sweep swept.dsn --ray 0,.001 -o results.txt || fail "sweep exited $?"
"$BINARY" export lens.dsn -o lens.json || fail "export exited $?"

expected="vitraro: cannot write to standard output: No space left on device"
while read -r line; do
  # shellcheck disable=SC2086
  "$BINARY" $line >/dev/full 2>stderr </dev/null
  status=$?
  [ "$status" = 1 ] || fail "'$line' >/dev/full exited $status: $(cat stderr)"
  [ "$(cat stderr)" = "$expected" ] || fail "'$line' >/dev/full said: $(cat stderr)"
done <<'EOF'
info lens.dsn
sweep lens.dsn --ray 0,.001 -o -
table swept.dsn results.txt
solve lens.dsn --vary surface:2 --target bfd=.05 -o solved.dsn
draw lens.dsn --width 60
plot swept.dsn results.txt --width 60
export lens.dsn
import lens.json -o imported.dsn
glasses
aberrations lens.dsn --epd 10mm
help
help info
--help
--version
EOF
# The solved and imported designs are written all the same.
[ -s solved.dsn ] && [ -s imported.dsn ] || fail "the designs were not written"
echo ok
