#!/usr/bin/env bash
# Builds qtprog and starts it in demo/ on a simulated pager kept in demo/pager.bin.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target qtprog examples
mkdir -p demo
# The example agent password file (agent password 123456, wholesale password 12ABCD) and a
# factory-fresh pager, as the package ships them; kept once the demo has changed them.
for file in QT315P2.DAT pager.bin; do
  [ -e "demo/$file" ] || cp "build/examples/$file" demo/
done
echo "qtprog demo: the agent password is 123456 (type it at the title screen; F10 quits)."
cd demo
exec ../build/qtprog --cradle sim:pager.bin "$@"
