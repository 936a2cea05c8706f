#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds qtprog and starts it in demo/ on a simulated pager kept in demo/pager.bin.
# Usage: demo.sh [--reset | --fresh] [QTPROG OPTION...]
#   --reset  a new demo folder: the example files and a factory-fresh pager, without the log,
#            backups and image files of earlier demos (what the README's walks start from)
#   --fresh  a factory-fresh pager in demo/pager.bin, the log and backups kept
#   neither  demo/ as the last demo left it
set -euo pipefail
cd "$(dirname "$0")/.."
how=keep
case ${1:-} in
  --reset | --fresh) how=${1#--}; shift ;;
esac
bash scripts/deps.sh build
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target qtprog examples
bash scripts/demo-folder.sh "$how" demo build/examples
echo "qtprog demo: the agent password is 123456 (type it at the title screen; F10 quits)."
cd demo
exec ../build/qtprog --cradle sim:pager.bin "$@"
