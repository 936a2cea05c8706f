#!/usr/bin/env bash
# Builds the Debian package and unpacks it into a scratch root to check what it installs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/qtprog_*.deb | head -n 1)
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
test -x "$root/usr/bin/qtprog"
test -f "$root/usr/share/man/man1/qtprog.1.gz"
"$root/usr/bin/qtprog" --version
zcat "$root/usr/share/man/man1/qtprog.1.gz" | grep -q '^\.SH SYNOPSIS'
dpkg-deb -f "$deb" Depends | grep -q libncursesw
echo "package ok: $deb ($(dpkg-deb -f "$deb" Depends))"
