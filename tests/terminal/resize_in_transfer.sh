# SPDX-License-Identifier: GPL-3.0-or-later
# A resize while a transfer runs is drawn at once, not when the transfer ends; CTRL+C then
# ends the program at once, in the middle of the transfer, the terminal restored.
source "$(dirname "$0")/tmux_lib.bash"

head -c 64 /dev/zero > "$work/pager.bin"
# A unit wait of 20 ms: the read takes well over a minute.
start_shell_with "\"$qtprog\" --cradle sim:pager.bin --link-delay-us 20000; echo status=\$?; stty -a > stty.txt"
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 123456
wait_for_text "Capcode #6 - "
keys F3
wait_for_text "Check pager password now , Please wait"
tmux -L "$socket" resize-window -x 70 -y 20
wait_for_text "needs a terminal of at least 80x24; this one is 70x20"
tmux -L "$socket" resize-window -x 80 -y 25
wait_for_text "Capcode #6 - "
screen_text | grep -qF "Check pager password now , Please wait" || fail "the transfer screen is gone"
screen_text | grep -qF "needs a terminal" && fail "the notice stayed"
keys C-c
wait_for_text "status=1"
expect_terminal_restored
echo PASS
