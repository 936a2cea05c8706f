# SPDX-License-Identifier: GPL-3.0-or-later
# SIGINT, SIGTERM and SIGHUP on the settings screen and in the middle of programming a pager:
# status 1, the terminal restored, the simulated pager's file and a saved image file whole, and
# a programming cut short recorded as stopped, with the backup it kept.
source "$(dirname "$0")/tmux_lib.bash"

start_on_sim() {
    start_shell_with "bash -c 'echo \$\$ > pid; exec \"$qtprog\" --cradle sim:pager.bin --link-delay-us 300'; echo status=\$?; stty -a > stty.txt"
}

# The pager file still holds its 64 bytes (it is rewritten whole after each block), the image
# file is as saved, and no temporary file is left behind.
expect_files_whole() {
    [[ $(stat -c %s "$work/pager.bin") == 64 ]] || fail "pager.bin is $(stat -c %s "$work/pager.bin") bytes"
    [[ $(stat -c %s "$work/keep") == 128 ]] || fail "the image file is $(stat -c %s "$work/keep") bytes"
    cmp -s "$work/keep" "$work/keep.saved" || fail "the image file changed"
    leftovers=$(find "$work" -name '*.tmp*' | head -n 3)
    [[ -z $leftovers ]] || fail "temporary files left: $leftovers"
}

# The last line of the transfer log: the programming stopped; its backup holds the blank pager
# as it was before the write pass.
expect_stopped_programming_recorded() {
    local last backup
    last=$(tail -n 1 "$work/qtprog-log.csv" | tr -d '\r')
    [[ $last == *,program,"stopped by a signal",* ]] || fail "last log line: $last"
    backup=$(cut -d, -f19 <<<"$last")  # list row and label follow it
    [[ $(stat -c %s "$work/$backup") == 128 ]] || fail "no whole backup '$backup'"
    cmp -s -n 64 "$work/$backup" /dev/zero || fail "the backup is not the blank pager"
}

for sig in INT TERM HUP; do
    for moment in settings transfer; do
        rm -f "$work/pid" "$work/stty.txt" "$work/keep"
        head -c 64 /dev/zero > "$work/pager.bin"
        start_on_sim
        wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
        wait_for_file "$work/pid"
        keys 123456
        wait_for_text "Pager Programmer VER4.2"
        keys F4
        wait_for_text "Please enter write file name"
        keys -l keep
        keys Enter
        wait_for_text "Write file complete"
        cp "$work/keep" "$work/keep.saved"
        keys Enter
        wait_for_text "1st Capcode(address) input"
        if [[ $moment == transfer ]]; then
            keys Space
            wait_for_text "Transfer data to pager now"
            sleep 0.2  # a few blocks into the write pass
        fi
        kill -"$sig" "$(cat "$work/pid")"
        wait_for_text "status=1"
        expect_terminal_restored
        expect_files_whole
        [[ $moment == transfer ]] && expect_stopped_programming_recorded
        tmux -L "$socket" kill-server
    done
done
echo PASS
