# CTRL+Z on the settings screen: the job stops with the terminal as the shell had it; fg
# takes the terminal again and draws the whole screen anew.
source "$(dirname "$0")/tmux_lib.bash"

start_shell_with "\"$qtprog\" --cradle empty"
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 123456
wait_for_text "Capcode #6 - "
keys C-z
wait_for_text "Stopped"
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
echo PASS
