# SPDX-License-Identifier: GPL-3.0-or-later
# Shrunk below 80x24 while running: a notice fills the screen; enlarged: the screen is back.
source "$(dirname "$0")/tmux_lib.bash"

start_qtprog
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 123456
wait_for_text "QT-650 & QT-640  Pager Programmer VER4.2"
tmux -L "$socket" resize-window -x 70 -y 20
wait_for_text "needs a terminal of at least 80x24; this one is 70x20"
screen_text | grep -qF "Capcode #1" && fail "the settings screen shows through the notice"
tmux -L "$socket" resize-window -x 80 -y 25
wait_for_text "QT-650 & QT-640  Pager Programmer VER4.2"
screen_text | grep -qF "needs a terminal" && fail "the notice stayed"
screen_text | grep -qF "Capcode #6 - " || fail "the screen was not drawn again in full"
keys F10
wait_for_text "status=1"
expect_terminal_restored
echo PASS
