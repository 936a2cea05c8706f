#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds qtprog and starts it in demo/ on a simulated pager kept in demo/pager.bin.
# Usage: demo.sh [--fresh] [QTPROG OPTION...]
#   --fresh  puts a factory-fresh pager in demo/pager.bin first; otherwise the pager is the
#            one the last demo left there
set -euo pipefail
cd "$(dirname "$0")/.."
fresh=false
if [ "${1:-}" = --fresh ]; then
  fresh=true
  shift
fi
bash scripts/deps.sh build
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target qtprog examples
mkdir -p demo
left=false
[ -e demo/pager.bin ] && left=true
# The example files as the package ships them: the agent password file (agent password
# 123456, wholesale password 12ABCD), a factory-fresh pager, a pager of another agent and an
# image file; kept once the demo has changed them.
for file in QT315P2.DAT pager.bin other-agent.bin example.img; do
  [ -e "demo/$file" ] || cp "build/examples/$file" demo/
done
if $fresh; then
  cp build/examples/pager.bin demo/pager.bin
  echo "qtprog demo: a factory-fresh pager is in the cradle (demo/pager.bin)."
elif $left; then
  echo "qtprog demo: the pager in the cradle is the one the last demo left (--fresh puts a" \
    "factory-fresh one in)."
fi
echo "qtprog demo: the agent password is 123456 (type it at the title screen; F10 quits)."
cd demo
exec ../build/qtprog --cradle sim:pager.bin "$@"
