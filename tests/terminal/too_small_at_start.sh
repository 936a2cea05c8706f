# SPDX-License-Identifier: GPL-3.0-or-later
# A terminal smaller than 80x24 at start: a clear line, status 1, the screen never taken.
source "$(dirname "$0")/tmux_lib.bash"

pane_cols=70
pane_rows=20
start_qtprog
wait_for_text "status=1"
screen_text | grep -qF "qtprog: the terminal is 70x20; qtprog needs at least 80x24" ||
    fail "no clear message"
expect_terminal_restored
echo PASS
