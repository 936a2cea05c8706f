#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from build folder $1 and checks it: what it installs, the hardening
# of the binary (as dpkg-buildflags' hardening=+all gives it), and lintian (no tag at all).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bash scripts/deps.sh package
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/qtprog_*.deb | head -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
fail() { echo "package check: $*" >&2; exit 1; }

bin=$root/usr/bin/qtprog
doc=$root/usr/share/doc/qtprog
test -x "$bin" || fail "no usr/bin/qtprog"
"$bin" --version
zcat "$root/usr/share/man/man1/qtprog.1.gz" | grep '^\.SH SYNOPSIS' >/dev/null || fail "no manual page"
for file in copyright changelog.Debian.gz README.md examples/QT315P2.DAT examples/pager.bin \
  examples/other-agent.bin examples/example.img; do
  test -f "$doc/$file" || fail "no $file in usr/share/doc/qtprog"
done
grep -q '^## A first session' "$doc/README.md" && ! grep -q '^## Development' "$doc/README.md" ||
  fail "README.md is not the user's README"
cmp -s docs/copyright "$doc/copyright" || fail "the copyright file is not docs/copyright"
[ "$(stat -c %s "$doc/examples/QT315P2.DAT")" = 128 ] || fail "the example agent file is not 128 bytes"
[ "$(stat -c %s "$doc/examples/pager.bin")" = 64 ] || fail "the example pager is not 64 bytes"
grep -q libncursesw <<<"$(dpkg-deb -f "$deb" Depends)" || fail "no libncursesw in Depends"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "no extended description"
# The changelog's newest entry names the package's version and maintainer.
for field in Version Maintainer; do
  [ "$(dpkg-parsechangelog -l debian/changelog -S $field)" = "$(dpkg-deb -f "$deb" $field)" ] ||
    fail "debian/changelog and the package differ in $field"
done

# Whole outputs, not pipes into grep -q, which would cut the pipe under pipefail.
header=$(readelf -h "$bin") segments=$(readelf -lW "$bin") dynamic=$(readelf -d "$bin")
symbols=$(nm -D "$bin")
grep -q 'Type: *DYN' <<<"$header" || fail "not a position-independent executable"
grep -q GNU_RELRO <<<"$segments" || fail "no RELRO"
grep -qE 'BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "no BIND_NOW"
grep -q ' __stack_chk_fail' <<<"$symbols" || fail "no stack protector"
grep -qE ' __[a-z]+_chk@' <<<"$symbols" || fail "no _FORTIFY_SOURCE checks"

lintian --pedantic -E -I --fail-on error,warning,info,pedantic,experimental "$deb"
echo "package ok: $deb ($(dpkg-deb -f "$deb" Depends))"
