#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The upstream tarball of a release, as the Debian source package takes it: git archive of the
# release's commit less debian/ (the packaging, which the source package adds), written as
# OUTPUT/qtprog_VERSION.orig.tar.xz. VERSION is the upstream part
# of debian/changelog's newest version, which must be the project's version in that commit's
# CMakeLists.txt. Prints the tarball's path.
# Usage: orig-tarball.sh [REF [OUTPUT]]   REF: a tag such as v1.0.0 (default HEAD);
#                                          OUTPUT: a folder (default ..)
set -euo pipefail
cd "$(dirname "$0")/.."
ref=${1:-HEAD}
output=$(realpath "${2:-..}")
fail() { echo "orig-tarball: $*" >&2; exit 1; }
git rev-parse -q --verify "$ref^{commit}" >/dev/null || fail "no commit $ref in this repository"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=${version%-*}
project=$(git show "$ref:CMakeLists.txt" | sed -n 's/^project(qtprog VERSION \([^ ]*\).*/\1/p')
[ "$upstream" = "$project" ] ||
  fail "debian/changelog's $version is not of the version in $ref's CMakeLists.txt ($project)"
tarball=$output/qtprog_$upstream.orig.tar.xz
git archive --format=tar --prefix="qtprog-$upstream/" "$ref" -- . ':!debian' | xz -6 -T1 >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball"
