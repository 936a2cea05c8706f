# SPDX-License-Identifier: GPL-3.0-or-later
# CTRL+Z where no shell does job control (qtprog the session's leader, as with
# `tmux new-session 'exec qtprog'`): nothing could take it up again, so it does not stop; the
# screen stays, the terminal keeps its modes and keys act at once, without ENTER.
source "$(dirname "$0")/tmux_lib.bash"

start_pane "exec \"$qtprog\" --cradle empty"
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys C-z
keys 123456
wait_for_text "Capcode #6 - "
stty -a -F "$(tmux -L "$socket" display-message -p '#{pane_tty}')" >"$work/running.txt"
grep -qw -- '-icanon' "$work/running.txt" || fail "line mode after CTRL+Z: $(cat "$work/running.txt")"
grep -qw -- '-echo' "$work/running.txt" || fail "echo on after CTRL+Z"
keys C-z F10
for _ in $(seq "$patience"); do
    [[ $(tmux -L "$socket" display-message -p '#{pane_dead}') == 1 ]] && break
    sleep 0.05
done
[[ $(tmux -L "$socket" display-message -p '#{pane_dead}') == 1 ]] || fail "F10 after CTRL+Z did not end it"
screen_text | grep -qF 'Pager Programmer' && fail "the program's screen is still shown"
echo PASS
