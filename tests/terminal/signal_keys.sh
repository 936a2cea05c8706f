# SPDX-License-Identifier: GPL-3.0-or-later
# CTRL+\ is a key like any the screen does not take: one error response, no core dump.
# CTRL+C is SIGINT at once, though refused keys are still queued behind the first.
source "$(dirname "$0")/tmux_lib.bash"

start_qtprog
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 123456
wait_for_text "Capcode #6 - "
keys 'C-\'
wait_for_text "Error input !"
for _ in $(seq 20); do keys 'C-\'; done  # 20 error responses: 14 s of tones
keys C-c
wait_for_text "status=1"
expect_terminal_restored
echo PASS
