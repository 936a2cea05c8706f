#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence line at the top of every source file the repository tracks (after a #! line):
# "// SPDX-License-Identifier: GPL-3.0-or-later" in C++, the same after "#" in shell, CMake
# and make files.
# Usage: spdx.sh           adds the line to every source file that lacks it
#        spdx.sh --check   lists the files that lack it; status 1 if any do
set -euo pipefail
cd "$(dirname "$0")/.."
mode=add
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: spdx.sh [--check]" >&2; exit 2 ;;
esac
licence="SPDX-License-Identifier: GPL-3.0-or-later"

comment_of() {  # the comment leader of a source file, or nothing for another file
  case "$1" in
    *.cpp | *.h) echo "//" ;;
    *.sh | *.bash | *.cmake | */CMakeLists.txt | CMakeLists.txt | .ci/run | debian/rules) echo "#" ;;
  esac
}

# The line stands first, or second after a #! line.
has_line() { head -n 2 "$1" | grep -qxF -- "$2"; }

add_line() {  # file, line
  if head -n 1 "$1" | grep -q '^#!'; then
    sed -i "1a $2" "$1"
  else
    sed -i "1i $2" "$1"
  fi
}

lacking=0
while IFS= read -r -d '' file; do
  leader=$(comment_of "$file")
  [ -n "$leader" ] && [ -f "$file" ] || continue
  line="$leader $licence"
  has_line "$file" "$line" && continue
  if [ "$mode" = check ]; then
    echo "$file"
    lacking=$((lacking + 1))
  else
    add_line "$file" "$line"
  fi
done < <(git ls-files -z)
if [ "$mode" = check ] && [ "$lacking" -gt 0 ]; then
  echo "spdx.sh: $lacking source files lack the line '// $licence' (bash scripts/spdx.sh adds it)" >&2
  exit 1
fi
