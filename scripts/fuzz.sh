#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang's libFuzzer and runs each for a bounded time on a copy of
# its seed corpus. A crash fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bash scripts/deps.sh fuzz
CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQTPROG_FUZZ=ON -DQTPROG_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  mkdir -p "$work/$name"
  cp "$seeds"* "$work/$name/"
  echo "fuzz_$name: ${seconds}s"
  # The whole program needs room for its keys, pager and image file from the start.
  extra=()
  [[ $name == program ]] && extra=(-max_len=700 -len_control=0)
  (cd "$work" && "$OLDPWD/build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
      "${extra[@]}" "$work/$name" 2>&1 | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done' || true)
  # libFuzzer leaves crash-* files behind when it finds one.
  if ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* >/dev/null 2>&1; then
    echo "fuzz_$name found a fault:"; ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null
    exit 1
  fi
done
