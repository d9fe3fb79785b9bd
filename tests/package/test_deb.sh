#!/usr/bin/env bash
# "cpack -G DEB" makes a package of the installed files with its
# dependencies declared. With VITRARO_TEST_DPKG=1, as root, on a machine where
# no vitraro package is installed, the package is installed with dpkg -i, run,
# and purged again (one such test at a time on the machine).
set -u
BUILD=$(realpath "${1:?usage: test_deb.sh build-directory}")
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
installed=0
cleanup() {
  [ "$installed" = 1 ] && dpkg --purge vitraro >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$BUILD" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/vitraro_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package in $work: $(ls "$work")"
depends=$(dpkg-deb -f "$deb" Depends)
names=" $(sed -E 's/ *\([^)]*\)//g; s/,//g' <<<"$depends") "
for library in libc6 libstdc++6 libtinfo6; do
  [[ "$names" == *" $library "* ]] || fail "Depends lacks $library: $depends"
done
# The completion script is loaded by bash-completion, which the package
# recommends.
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ " $recommends " == *" bash-completion "* ]] || fail "Recommends lacks bash-completion: '$recommends'"
contents=$(dpkg-deb -c "$deb")
for file in ./usr/bin/vitraro ./usr/share/man/man1/vitraro.1.gz ./usr/share/doc/vitraro/copyright \
    ./usr/share/doc/vitraro/changelog.Debian.gz ./usr/share/bash-completion/completions/vitraro \
    ./usr/share/zsh/vendor-completions/_vitraro; do
  grep -qF " $file" <<<"$contents" || fail "the package lacks $file:
$contents"
done

# Debian's own checks of a package: no error and no warning (the one
# override the package carries says why it is one).
if [ "${VITRARO_TEST_LINTIAN:-1}" = 1 ]; then
  command -v lintian >/dev/null || fail "lintian is not installed (./dev installs it)"
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
fi

if [ "${VITRARO_TEST_DPKG:-0}" != 1 ]; then
  echo "ok (package built; dpkg -i not tried: set VITRARO_TEST_DPKG=1 to install, run and purge it)"
  exit 0
fi
if [ "$(id -u)" != 0 ]; then
  echo "ok (package built; dpkg -i not tried: it needs root)"
  exit 0
fi
exec 9>/tmp/vitraro-dpkg-test.lock
flock 9
if dpkg-query -W -f='${Status}' vitraro 2>/dev/null | grep -q 'install ok installed'; then
  echo "ok (package built; dpkg -i not tried: a vitraro package is installed already and is left alone)"
  exit 0
fi
dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || { installed=1; fail "dpkg -i: $(cat "$work/dpkg.log")"; }
installed=1
out=$(/usr/bin/vitraro --version) || fail "the installed vitraro: exit $?"
grep -qE '^vitraro [0-9]+\.[0-9]+\.[0-9]+$' <<<"$out" || fail "--version said: $out"
printf '1,3,2,1,3,1,0\r\n1\r\n.1\r\n1\r\n-.1\r\n1\r\n.01\r\n1\r\n1.5\r\n1\r\n.00000055\r\n' >"$work/lens.txt"
/usr/bin/vitraro info "$work/lens.txt" | grep -q "Power  *9.833333333 1/m" || fail "the installed info command"
MANWIDTH=80 man vitraro 2>/dev/null | grep -q "vitraro sweep DESIGN" || fail "man vitraro after dpkg -i"
dpkg --purge vitraro >/dev/null 2>&1 || fail "dpkg --purge vitraro"
installed=0
[ ! -e /usr/bin/vitraro ] || fail "/usr/bin/vitraro is still there after dpkg --purge"
echo "ok (installed with dpkg -i, run, purged)"
