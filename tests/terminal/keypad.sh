# SPDX-License-Identifier: GPL-3.0-or-later
# The keypad in transmit mode types its digits: the agent password from the keypad logs in.
source "$(dirname "$0")/tmux_lib.bash"

start_qtprog
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys KP1 KP2 KP3 KP4 KP5 KP6
wait_for_text "Capcode #6 - "
keys F10
wait_for_text "status=1"
expect_terminal_restored
echo PASS
