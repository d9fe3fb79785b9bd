#!/usr/bin/env bash
# The real binary where its output cannot be written: every command with its
# standard output on a full device says so in one line and exits 1; a file
# cut off by the file-size limit (ulimit -f) is refused as on a full disk,
# the old file left as it was and no temporary beside it.
. "$(dirname "$0")/lib.sh"
HERE=$(cd "$(dirname "$0")" && pwd)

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

# A design of 40 elements, whose files are all larger than 1024 bytes.
mkdir limited && cd limited || exit 1
bash "$HERE/make_large_design.sh" large.dsn
"$BINARY" export large.dsn -o large.json || fail "export exited $?"
"$BINARY" sweep large.dsn --ray 0,.001 -o results.txt || fail "sweep exited $?"
while read -r target line; do
  printf 'old\n' >"$target"
  # shellcheck disable=SC2086
  (ulimit -f 1 && exec "$BINARY" $line >stdout 2>stderr </dev/null)
  status=$?
  [ "$status" = 1 ] || fail "'$line' under the limit exited $status: $(cat stderr)"
  [ "$(wc -l <stderr)" = 1 ] &&
    grep -qE "^vitraro: $target: Disk full(; the .* is not written, the file is as it was.*)?$" stderr ||
    fail "'$line' under the limit said: $(cat stderr)"
  [ "$(cat "$target")" = old ] || fail "'$line' under the limit left $target as: $(head -c 80 "$target")"
  leftover=$(find . -name '.vitraro-*')
  [ -z "$leftover" ] || fail "'$line' under the limit left $leftover"
done <<'EOF'
picture.svg draw large.dsn -o picture.svg
plot.svg plot large.dsn results.txt -o plot.svg
sums.svg aberrations large.dsn --epd 1mm -o sums.svg
table.csv export large.dsn --format csv -o table.csv
table.csv sweep large.dsn --ray 0,.001 -o /dev/null --csv table.csv
imported.dsn import large.json -o imported.dsn
EOF
# Standard output in a file past the limit.
(ulimit -f 1 && exec "$BINARY" export large.dsn >stdout 2>stderr </dev/null)
status=$?
[ "$status" = 1 ] || fail "export to a file past the limit exited $status"
[ "$(cat stderr)" = "vitraro: cannot write to standard output: File too large" ] ||
  fail "export to a file past the limit said: $(cat stderr)"
echo ok
