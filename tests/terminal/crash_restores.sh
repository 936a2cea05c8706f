# SPDX-License-Identifier: GPL-3.0-or-later
# A crash (SIGSEGV, SIGABRT) still gives the terminal back, and qtprog dies of the signal.
source "$(dirname "$0")/tmux_lib.bash"

for sig in SEGV ABRT; do
    rm -f "$work/pid" "$work/stty.txt"
    start_shell_with "ulimit -c 0; bash -c 'echo \$\$ > pid; exec \"$qtprog\" --cradle empty'; echo status=\$?; stty -a > stty.txt"
    wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
    wait_for_file "$work/pid"
    kill -"$sig" "$(cat "$work/pid")"
    wait_for_text "status=$((128 + $(kill -l "$sig")))"
    expect_terminal_restored
    tmux -L "$socket" kill-server
done
echo PASS
