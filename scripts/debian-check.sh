#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian source package as Debian builds it, from the committed HEAD: the orig tarball that
# orig-tarball.sh makes, the source package (3.0 (quilt)) built from it in a temporary folder,
# unpacked again and built there with dpkg-buildpackage, the tests running in dh_auto_test. Then:
# no compile or link line gives a hardening flag twice, lintian finds no tag at all in either
# package, and the package's autopkgtests (debian/tests) pass against it installed with dpkg -i
# (removed again after, unless it was installed before). The packages are put in OUTPUT
# (default build-debian/, with the build's log), since dpkg-buildpackage writes beside the source
# tree.
# Usage: debian-check.sh [OUTPUT]
set -euo pipefail
cd "$(dirname "$0")/.."
output=$(realpath -m "${1:-build-debian}")
bash scripts/deps.sh package
fail() { echo "debian check: $*" >&2; exit 1; }
cmp -s docs/copyright debian/copyright || fail "debian/copyright is not a copy of docs/copyright"
[ -z "$(git status --porcelain -- debian)" ] ||
  echo "debian check: debian/ has changes not committed; the package is HEAD's" >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
orig=$(bash scripts/orig-tarball.sh HEAD "$work")
upstream=${orig##*_}
tree=$work/qtprog-${upstream%.orig.tar.xz}
tar -xJf "$orig" -C "$work"
git archive HEAD debian | tar -x -C "$tree"
(cd "$work" && dpkg-source -b "$(basename "$tree")") >/dev/null
dpkg-source -x "$work"/qtprog_*.dsc "$work/qtprog" >/dev/null 2>&1
(cd "$work/qtprog" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1 || { tail -n 60 "$work/build.log"; fail "dpkg-buildpackage failed"; }
grep -q '100% tests passed' "$work/build.log" || fail "dh_auto_test ran no tests"
# dpkg-buildflags gives the hardening flags; the project's CMake must not add them again.
twice=$(awk '/-fstack-protector-strong|-z,relro/ {
    delete seen
    for (i = 1; i <= NF; i++)
      if ($i ~ /^(-fstack-protector-strong|-Werror=format-security|-D_FORTIFY_SOURCE=.*|-Wl,-z,(relro|now))$/ &&
          seen[$i]++) { print $i ": " $0; next }
  }' "$work/build.log")
[ -z "$twice" ] || fail "a hardening flag given twice: $(head -n 1 <<<"$twice" | cut -c 1-300)"
grep -q -- '-fstack-protector-strong' "$work/build.log" || fail "no compile line in the build log"

mkdir -p "$output"
rm -f "$output"/qtprog_*
mv "$work"/qtprog_*.dsc "$work"/qtprog_*.tar.* "$work"/*.deb "$work/build.log" "$output"/
deb=$(ls "$output"/qtprog_*.deb)
doc=./usr/share/doc/qtprog
dpkg-deb --fsys-tarfile "$deb" | tar -xO "$doc/copyright" | cmp -s - docs/copyright ||
  fail "the package's copyright file is not docs/copyright"
# dh_compress gzips the README where it is over 4 kB, as Debian does with documents.
dpkg-deb --fsys-tarfile "$deb" | tar -xO --wildcards "$doc/README.md*" | gzip -dcf |
  cmp -s - docs/README.md ||
  fail "the package's README is not the user's, docs/README.md"
lintian --pedantic -E -I --fail-on error,warning,info,pedantic,experimental \
  "$output"/qtprog_*.dsc "$deb"

# The autopkgtests as autopkgtest runs them, each in a folder of its own, on the package
# installed here: the tests named in debian/tests/control, from the source tree built above.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
installed_before=false
dpkg-query -W -f='${Status}' qtprog 2>/dev/null | grep -q 'ok installed' && installed_before=true
$sudo dpkg -i "$deb" >/dev/null
$installed_before || trap '$sudo dpkg -r qtprog >/dev/null; rm -rf "$work"' EXIT
tests=$(sed -n 's/^Tests: *//p' "$work/qtprog/debian/tests/control")
[ -n "$tests" ] || fail "debian/tests/control names no test"
for test in $tests; do
  mkdir "$work/$test"
  AUTOPKGTEST_TMP="$work/$test" "$work/qtprog/debian/tests/$test" ||
    fail "autopkgtest $test failed on the installed package"
done
echo "debian ok: $output/$(basename "$deb") and its source, lintian: no tag;" \
  "autopkgtests passed on the installed package: $tests"
