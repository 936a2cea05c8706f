#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists the includes between rooms and fails on one that points up or sideways: platform includes
# nothing of the system, sim only the port and clock interfaces and the whole-file routines, link
# neither the widget kit nor a screen, and nothing includes app/. The cradle back-ends (the port
# behind a parallel port cradle, each port, the simulated pager) are app's alone to know: the
# rooms below see the cradle's lines only.
# Usage: includes.sh [SOURCE_ROOT]
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

# What each room may include besides itself: the rooms below it.
declare -A may=(
  [platform]=""
  [sim]="platform/port.h platform/clock.h platform/whole_file.h"
  [core]="platform"
  [get]="core platform"
  [screen]="get core platform"
  [link]="core platform"
  [files]="get core platform"
  [editor]="link files screen get core platform"
  [pool]="core platform"
  [app]="editor link files pool screen get core sim platform"
)

room_of() {  # src/get/x.cpp -> get, sim/x.h -> sim
  local path=${1#src/}
  echo "${path%%/*}"
}

# What only app, of the rooms of the system, may include (the back-ends themselves aside).
backends="platform/port.h platform/parallel_cradle.h platform/ppdev_port.h platform/port_log.h sim"

bad=0
declare -A arrows=()
while IFS=: read -r file _ line; do
  from=$(room_of "$file")
  target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
  to=${target%%/*}
  [ "$to" = "$from" ] && continue
  arrows["$from -> $to"]=$(( ${arrows["$from -> $to"]:-0} + 1 ))
  allowed=no
  for ok in ${may[$from]:-}; do
    if [ "$ok" = "$to" ] || [ "$ok" = "$target" ]; then allowed=yes; fi
  done
  if [ $allowed = no ]; then
    echo "forbidden: $file includes $target ($from -> $to)" >&2
    bad=1
  fi
  if [ "$from" != app ] && [ "$from" != platform ] && [ "$from" != sim ]; then
    for backend in $backends; do
      if [ "$backend" = "$target" ] || [ "$backend" = "$to" ]; then
        echo "forbidden: $file includes the back-end $target, which only app knows" >&2
        bad=1
      fi
    done
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' src sim)

for arrow in "${!arrows[@]}"; do printf '%-20s %3d\n' "$arrow" "${arrows[$arrow]}"; done | sort
exit $bad
