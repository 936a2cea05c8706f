#!/usr/bin/env bash
# Builds qtprog and starts it in demo/ on a simulated pager kept in demo/pager.bin.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target qtprog
mkdir -p demo
# The demo agent password file: PASSWORD2 is 12 34 56, PASSWORD1 12 AB CD.
if [ ! -f demo/QT315P2.DAT ]; then
  { head -c 100 /dev/zero; printf '\x12\x34\x56\x12\xab\xcd'; head -c 22 /dev/zero; } > demo/QT315P2.DAT
fi
echo "qtprog demo: the agent password is 123456 (type it at the title screen; F10 quits)."
cd demo
# The simulated pager keeps its memory in pager.bin: a blank pager until the first programming.
exec ../build/qtprog --cradle sim:pager.bin "$@"
