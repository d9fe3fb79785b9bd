#!/usr/bin/env bash
# --help and --version answer and exit 0; an unknown command or a stray
# argument is a usage message on standard error and exit status 2.
set -u
BINARY=$(realpath "${1:?usage: test_arguments.sh path/to/vitraro}")
fail() { echo "FAIL: $*" >&2; exit 1; }

out=$("$BINARY" --help) || fail "--help exited $?"
grep -q "Usage: vitraro" <<<"$out" || fail "--help printed: $out"
out=$("$BINARY" --version) || fail "--version exited $?"
grep -qE '^vitraro [0-9]+\.[0-9]+\.[0-9]+$' <<<"$out" || fail "--version printed: $out"
for args in "design.txt" "--help extra" "-x" "--version 3"; do
  # shellcheck disable=SC2086
  err=$("$BINARY" $args 2>&1 >/dev/null </dev/null); status=$?
  [ "$status" = 2 ] || fail "'$args' exited $status"
  grep -q "vitraro --help" <<<"$err" || fail "'$args' said: $err"
done
# Without a terminal the program says so and exits 2.
err=$("$BINARY" 2>&1 </dev/null >/dev/null); status=$?
[ "$status" = 2 ] || fail "no terminal: exit $status"
grep -q "needs a terminal" <<<"$err" || fail "no terminal: $err"
echo ok
