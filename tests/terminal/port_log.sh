# SPDX-License-Identifier: GPL-3.0-or-later
# The port log of the built program: each run appends, after a heading that says when and how
# it started; a log that cannot be written is one line on stderr once the terminal is back.
source "$(dirname "$0")/tmux_lib.bash"

run_once() {  # the port log's name, shell words before qtprog; qtprog's stderr goes to err.txt
    rm -f "$work/stty.txt"
    socket="qtprog-test-$$-$RANDOM"
    start_shell_with "(${2:-} exec \"$qtprog\" --cradle empty --port-log $1) 2> err.txt; echo status=\$?; stty -a > stty.txt"
    wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
    keys 123456
    wait_for_text "QT-650 & QT-640  Pager Programmer VER4.2"
    keys F10
    wait_for_text "status=1"
    expect_terminal_restored
    tmux -L "$socket" kill-server
}

echo "1 w 378 1c" > "$work/port.log"
run_once port.log
run_once port.log
[[ $(sed -n 1p "$work/port.log") == "1 w 378 1c" ]] || fail "the log lost its old lines"
headings=$(grep -c '^# started [0-9-]* [0-9:]* [-+][0-9]*: .*qtprog --cradle empty --port-log port.log$' "$work/port.log")
[[ $headings == 2 ]] || fail "headings: $headings in: $(cat "$work/port.log")"
[[ -s "$work/err.txt" ]] && fail "stderr: $(cat "$work/err.txt")"

# A full disk: a log already past the file size limit.
head -c 4096 /dev/zero > "$work/full.log"
run_once "full.log" "ulimit -f 1;"
[[ $(cat "$work/err.txt") == "qtprog: the port log full.log could not be written: File too large" ]] ||
    fail "stderr: $(cat "$work/err.txt")"

# A FIFO is refused at once, before the title: no open waits for a reader.
mkfifo "$work/fifo"
socket="qtprog-test-$$-$RANDOM"
start_shell_with "\"$qtprog\" --cradle empty --port-log fifo 2> err.txt; echo status=\$?"
wait_for_text "status=1"
tmux -L "$socket" kill-server
[[ $(cat "$work/err.txt") == "qtprog: cannot write the port log fifo: not a regular file" ]] ||
    fail "stderr: $(cat "$work/err.txt")"
echo PASS
