#!/usr/bin/env bash
# The manual page renders without a warning, names every command, and
# carries the program's version.
set -u
PAGE=${1:?usage: test_manual.sh path/to/vitraro.1 VERSION}
VERSION=${2:?usage: test_manual.sh path/to/vitraro.1 VERSION}
fail() { echo "FAIL: $*" >&2; exit 1; }

warnings=$(MANWIDTH=80 man --warnings -l "$PAGE" 2>&1 >/dev/null) || fail "man -l failed: $warnings"
[ -z "$warnings" ] || fail "man --warnings -l said:
$warnings"
text=$(MANWIDTH=80 man -l "$PAGE" 2>/dev/null) || fail "man -l failed"
for word in "vitraro info DESIGN" "vitraro sweep DESIGN" "vitraro table DESIGN RESULTS" "UNITS AND SIGN CONVENTIONS" \
    "Design file" "Results file" "EXIT STATUS"; do
  grep -qF "$word" <<<"$text" || fail "the page does not say: $word"
done
head -1 "$PAGE" | grep -qF "\"vitraro $VERSION\"" || fail "the page is not of version $VERSION: $(head -1 "$PAGE")"
# No line of the rendered page is wider than the terminal.
long=$(awk 'length > 80' <<<"$text")
[ -z "$long" ] || fail "lines wider than 80 columns:
$long"
echo ok
