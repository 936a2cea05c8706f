# SPDX-License-Identifier: GPL-3.0-or-later
# Start, log in, the settings screen, F10: status 1 and the terminal as it was.
source "$(dirname "$0")/tmux_lib.bash"

start_qtprog
wait_for_text "QT-650 & QT-640 PAGER PROGRAMMER(AGENT) VER4.2"
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 123456
wait_for_text "QT-650 & QT-640  Pager Programmer VER4.2"
screen_text | sed -n 1p | grep -qF "QT-650 & QT-640  Pager Programmer VER4.2" ||
    fail "the title is not on the first row"
screen_text | grep -qF "Capcode #1 - " || fail "no capcode row"
keys F10
wait_for_text "status=1"
expect_terminal_restored
echo PASS
