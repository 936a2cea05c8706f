# SPDX-License-Identifier: GPL-3.0-or-later
# Every other signal that would end the program by default ends it as SIGTERM does: status 1,
# the terminal's modes back, the alternate screen and keypad modes off.
source "$(dirname "$0")/tmux_lib.bash"

for sig in QUIT USR1 USR2 ALRM PIPE VTALRM PROF IO XCPU RTMIN RTMIN+5 RTMAX; do
    rm -f "$work/pid" "$work/stty.txt"
    socket="qtprog-test-$$-$sig"  # a server of its own: the last one may still be going away
    start_qtprog
    wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
    wait_for_file "$work/pid"
    kill -s "$sig" "$(cat "$work/pid")"
    wait_for_text "status=1" || fail "SIG$sig"
    expect_terminal_restored
    modes=$(tmux -L "$socket" display-message -p '#{alternate_on} #{keypad_flag} #{keypad_cursor_flag}')
    [[ $modes == "0 0 0" ]] || fail "SIG$sig: alternate screen, keypad, cursor keys: $modes"
    tmux -L "$socket" kill-server
done
echo PASS
