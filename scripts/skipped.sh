#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Lists the tests that the last ctest run in build folder $1 skipped, each with the reason it
# printed (GoogleTest's skip message, or a script's "SKIP: " line).
set -euo pipefail
log=${1:-build}/Testing/Temporary/LastTest.log
awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
     found { print "skipped " name ": " $0; found = 0 }
     /: Skipped$/ { found = 1 }
     /^SKIP: / { print "skipped " name ": " substr($0, 7) }' "$log"
