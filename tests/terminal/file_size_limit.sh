# SPDX-License-Identifier: GPL-3.0-or-later
# A save past the file size limit (ulimit -f) fails and says so; the program goes on, and ends
# later with the terminal restored, instead of dying of SIGXFSZ with the terminal raw.
source "$(dirname "$0")/tmux_lib.bash"

start_shell_with "bash -c 'ulimit -f 0; exec \"$qtprog\" --cradle empty'; echo status=\$?; stty -a > stty.txt"
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 123456
wait_for_text "QT-650 & QT-640  Pager Programmer VER4.2"
keys F4
wait_for_text "Please enter write file name :"
keys SET1 Enter
wait_for_text "Write file failure  !"
[[ -e "$work/SET1" ]] && fail "the failed save left SET1"
[[ $(ls -A "$work") == $'QT315P2.DAT' ]] || fail "the failed save left: $(ls -A "$work")"
keys Enter F10
wait_for_text "status=1"
expect_terminal_restored
echo PASS
