#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lays out the demo's folder FOLDER from the example files in EXAMPLES: the agent password file
# (agent password 123456, wholesale password 12ABCD), a factory-fresh pager in the cradle
# (pager.bin), a pager of another agent and an image file. Each is copied where it is missing,
# so that what the last demo changed is kept.
# Usage: demo-folder.sh keep|fresh|reset FOLDER EXAMPLES
#   keep   the folder as the last demo left it
#   fresh  a factory-fresh pager in the cradle; the log, backups and saved files kept
#   reset  a new folder: what earlier demos wrote there (log, backups, image files) is gone
set -euo pipefail
if [ $# -ne 3 ] || [ -z "$2" ]; then
  echo "usage: demo-folder.sh keep|fresh|reset FOLDER EXAMPLES" >&2
  exit 2
fi
how=$1 folder=$2 examples=$3
case $how in keep | fresh | reset) ;; *) echo "demo-folder.sh: no such way: $how" >&2; exit 2 ;; esac
left=false
[ -e "$folder/pager.bin" ] && left=true
[ "$how" = reset ] && rm -rf -- "$folder"
mkdir -p -- "$folder"
for file in QT315P2.DAT pager.bin other-agent.bin example.img; do
  [ -e "$folder/$file" ] || cp -- "$examples/$file" "$folder/"
done
case $how in
  reset) echo "qtprog demo: a new demo folder ($folder): the example files, a factory-fresh pager" \
    "in the cradle, no log, no backups." ;;
  fresh) cp -- "$examples/pager.bin" "$folder/pager.bin"
    echo "qtprog demo: a factory-fresh pager is in the cradle ($folder/pager.bin); the log and" \
      "backups are kept (--reset starts a new folder)." ;;
  keep) ! $left || echo "qtprog demo: the folder is as the last demo left it (--fresh puts a" \
    "factory-fresh pager in, --reset starts a new folder)." ;;
esac
