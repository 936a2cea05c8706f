#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a task needs, where they are missing.
# Usage: deps.sh NEED...   build (always): the program; package: cpack's Debian package, the
# Debian source package's build (debhelper and every Build-Depends of debian/control, the tests'
# too: keep the two lists alike) and lintian; test: the tests and benchmarks; fuzz: clang's
# libFuzzer; ci: clang, clang-tidy and cppcheck.
set -euo pipefail
declare -A needs=(
  [build]="g++ make cmake ninja-build pkg-config libncurses-dev libftdi1-dev libgpiod-dev libpq-dev"
  [package]="dpkg-dev file lintian debhelper libgtest-dev tmux dosfstools fusefat postgresql-15"
  [test]="libgtest-dev libbenchmark-dev tmux dosfstools fusefat postgresql-15"
  [fuzz]="clang-14 libclang-rt-14-dev"
  [ci]="clang-14 clang-tidy-14 cppcheck"
)
# Each package once, however many needs name it.
declare -A seen=()
missing=()
for need in build "$@"; do
  [ -n "${needs[$need]:-}" ] || { echo "deps.sh: no such need: $need" >&2; exit 2; }
  for p in ${needs[$need]}; do
    [ -z "${seen[$p]:-}" ] || continue
    seen[$p]=1
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
