#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds qtprog with warnings as errors and runs every test: unit, scenario and the terminal
# tests in tmux. Skipped tests are listed with their reasons.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
cmake -S . -B build -G Ninja -DQTPROG_WERROR=ON -DQTPROG_BENCH=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure --no-tests=error -j8
bash scripts/skipped.sh build
