# SPDX-License-Identifier: GPL-3.0-or-later
# SIGINT, SIGTERM and SIGHUP while qtprog waits for a key end it with status 1 and the
# terminal restored.
source "$(dirname "$0")/tmux_lib.bash"

for sig in INT TERM HUP; do
    rm -f "$work/pid" "$work/stty.txt"
    start_qtprog
    wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
    wait_for_file "$work/pid"
    keys 12
    wait_for_text "PASSWORD2:**"  # both keys taken, none left over for the shell
    kill -"$sig" "$(cat "$work/pid")"
    wait_for_text "status=1"
    expect_terminal_restored
    tmux -L "$socket" kill-server
done
echo PASS
