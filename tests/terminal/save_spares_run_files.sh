# SPDX-License-Identifier: GPL-3.0-or-later
# F4 never saves over the files the run itself writes: the simulated pager's file and the port
# log named on the command line, under those names or others.
source "$(dirname "$0")/tmux_lib.bash"

head -c 64 /dev/zero > "$work/pager.bin"
echo "1 w 378 1c" > "$work/port.log"
ln -s port.log "$work/LOG"
cp "$work/pager.bin" "$work/pager.before"

start_shell_with "\"$qtprog\" --cradle sim:pager.bin --port-log port.log; echo status=\$?; stty -a > stty.txt"
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 123456
wait_for_text "QT-650 & QT-640  Pager Programmer VER4.2"
for name in pager.bin LOG; do
    keys F4
    wait_for_text "Please enter write file name :"
    keys "$name" Enter
    wait_for_text "Write file failure  !"
    keys Enter
    wait_for_text "QT-650 & QT-640  Pager Programmer VER4.2"
done
keys F10
wait_for_text "status=1"
expect_terminal_restored
cmp -s "$work/pager.bin" "$work/pager.before" || fail "the simulated pager's file was saved over"
# The run appends its heading to the port log after the old line.
[[ $(sed -n 1p "$work/port.log") == "1 w 378 1c" && $(sed -n 2p "$work/port.log") == "# started "* ]] ||
    fail "the port log was saved over: $(od -c "$work/port.log" | head -3)"
echo PASS
