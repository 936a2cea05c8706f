# SPDX-License-Identifier: GPL-3.0-or-later
# CTRL+Z on the settings screen: the job stops with the terminal as the shell had it; fg
# takes the terminal again and draws the whole screen anew, and the end gives it back as it
# was. So for qtprog as the shell's job and for qtprog in a job of a script's shell (its
# process group), that does no job control.
source "$(dirname "$0")/tmux_lib.bash"

printf '#!/bin/sh\necho $$ > pid\nexec "%s" --cradle empty\n' "$qtprog" >"$work/run-qtprog"
chmod +x "$work/run-qtprog"
n=0
for job in ./run-qtprog "bash -c './run-qtprog; exit \$?'"; do
    socket="qtprog-test-$$-$((n += 1))"  # a server of its own: the last one can still be ending
    rm -f "$work/pid" "$work/stopped.txt" "$work/stty.txt"
    start_shell_with "$job"
    wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
    keys 123456
    wait_for_text "Capcode #6 - "
    keys C-z
    # A script's shell stops beside qtprog, and the shell's Stopped line can come before
    # qtprog has left its screen, and be lost with it: only qtprog's own stop counts.
    for _ in $(seq "$patience"); do
        [[ $(cut -d' ' -f3 "/proc/$(cat "$work/pid")/stat") == T ]] && break
        sleep 0.05
    done
    [[ $(cut -d' ' -f3 "/proc/$(cat "$work/pid")/stat") == T ]] || fail "qtprog did not stop"
    if [[ $job == ./run-qtprog ]]; then wait_for_text "Stopped"; fi
    screen_text | grep -qF "Pager Programmer VER4.2" && fail "the program's screen is shown while stopped"
    keys -l "stty -a > stopped.txt"
    keys Enter
    wait_for_file "$work/stopped.txt"
    grep -qw -- '-echo' "$work/stopped.txt" && fail "echo off while stopped"
    grep -qw -- '-icanon' "$work/stopped.txt" && fail "icanon off while stopped"
    keys -l "fg; echo status=\$?; stty -a > stty.txt"
    keys Enter
    wait_for_text "QT-650 & QT-640  Pager Programmer VER4.2"
    wait_for_text "Capcode #6 - "
    keys F10
    wait_for_text "status=1"
    expect_terminal_restored
    modes=$(tmux -L "$socket" display-message -p '#{alternate_on}#{keypad_cursor_flag}#{keypad_flag}')
    [[ $modes == 000 ]] || fail "the alternate screen or keypad mode is on after the end: $modes"
    tmux -L "$socket" kill-server
done
echo PASS
