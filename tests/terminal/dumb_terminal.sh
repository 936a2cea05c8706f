# SPDX-License-Identifier: GPL-3.0-or-later
# A terminal type that cannot move the cursor or clear the screen is refused at start: one
# line on stderr, status 1, the screen never taken.
source "$(dirname "$0")/tmux_lib.bash"

start_shell_with "TERM=dumb \"$qtprog\" --cradle empty 2> err.txt; echo status=\$?; stty -a > stty.txt"
wait_for_text "status=1"
[[ $(wc -l < "$work/err.txt") == 1 ]] || fail "not one line: $(cat "$work/err.txt")"
grep -qF "qtprog: the terminal type 'dumb' cannot move the cursor or clear the screen" \
    "$work/err.txt" || fail "no clear message: $(cat "$work/err.txt")"
expect_terminal_restored
echo PASS
