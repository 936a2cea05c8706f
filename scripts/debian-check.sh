#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian source package as Debian builds it: made from the checkout (build folders and the
# demo left out), unpacked in a temporary folder and built there with dpkg-buildpackage, the
# tests running in dh_auto_test; lintian then finds nothing above info in either package. The
# packages are put in OUTPUT (default build-debian/), since dpkg-buildpackage writes beside
# the source tree.
# Usage: debian-check.sh [OUTPUT]
set -euo pipefail
cd "$(dirname "$0")/.."
output=$(realpath -m "${1:-build-debian}")
bash scripts/deps.sh package
fail() { echo "debian check: $*" >&2; exit 1; }
cmp -s docs/copyright debian/copyright || fail "debian/copyright is not a copy of docs/copyright"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source_tree=$PWD
(cd "$work" && dpkg-source -b "$source_tree") >/dev/null
stray=$(tar -tf "$work"/qtprog_*.tar.xz | grep -E '^[^/]+/(build|obj-|demo/|\.git)' || true)
[ -z "$stray" ] || fail "the source package holds what is no source: $(head -n 3 <<<"$stray")"
dpkg-source -x "$work"/qtprog_*.dsc "$work/qtprog" >/dev/null 2>&1
(cd "$work/qtprog" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc -b) \
  >"$work/build.log" 2>&1 || { tail -n 60 "$work/build.log"; fail "dpkg-buildpackage failed"; }
grep -q '100% tests passed' "$work/build.log" || fail "dh_auto_test ran no tests"

mkdir -p "$output"
mv "$work"/qtprog_*.dsc "$work"/qtprog_*.tar.* "$work"/*.deb "$output"/
deb=$(ls "$output"/qtprog_*.deb)
doc=./usr/share/doc/qtprog
dpkg-deb --fsys-tarfile "$deb" | tar -xO "$doc/copyright" | cmp -s - docs/copyright ||
  fail "the package's copyright file is not docs/copyright"
# dh_compress gzips the README where it is over 4 kB, as Debian does with documents.
dpkg-deb --fsys-tarfile "$deb" | tar -xO --wildcards "$doc/README.md*" | gzip -dcf |
  cmp -s - docs/README.md ||
  fail "the package's README is not the user's, docs/README.md"
lintian --pedantic -E -I --fail-on error,warning "$output"/qtprog_*.dsc "$deb"
echo "debian ok: $output/$(basename "$deb") and its source, lintian: nothing above info"
