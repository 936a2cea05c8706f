# SPDX-License-Identifier: GPL-3.0-or-later
# The demo's folder started over (scripts/demo-folder.sh, as demo.sh lays it out). After a
# first session has programmed capcode 1000000 there, --fresh puts only a fresh pager in: the
# log still has that capcode, so the README's batch meets the duplicate question at its first
# SPACE. --reset lays out a new folder, and the batch runs as the README tells it: two pagers
# complete with capcodes 1000000 and 1000001, the other agent's refused, two backups.
source "$(dirname "$0")/tmux_lib.bash"

layout=$(dirname "$0")/../../scripts/demo-folder.sh
examples=$(dirname "$qtprog")/examples
demo=$work/demo
lay() { bash "$layout" "$1" "$demo" "$examples" >/dev/null || fail "demo-folder.sh $1 failed"; }
fresh_pager_in() { cmp -s "$demo/pager.bin" "$examples/pager.bin"; }

# qtprog in the demo folder, logged in; each run on a tmux server of its own.
run=0
start_demo() {
    tmux -L "$socket" kill-server 2>/dev/null
    run=$((run + 1))
    socket="qtprog-test-$$-$run"
    start_shell_with "cd demo && \"$qtprog\" --cradle sim:pager.bin --link-delay-us 0; echo status=\$?"
    wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
    keys 1 2 3 4 5 6
    wait_for_text "Pager Programmer VER4.2"
}
capcode_1_is() { wait_for_text "Capcode #1 - $1"; }
type_capcode_1() { keys Enter 1 0 0 0 0 0 0; capcode_1_is 1000000; }
# SPACE, the message $1, a key.
program_says() {
    keys Space
    wait_for_text "$1"
    keys Enter
}
quit() {
    keys F10
    wait_for_text "status=1"
}

# A first session: capcode 1000000 programmed, logged and its pager backed up.
lay keep
start_demo
type_capcode_1
program_says "Program data is complete  !"
quit
[[ -s $demo/qtprog-log.csv && -e $demo/backups/1 ]] || fail "the first session left no log or backup"
mkdir "$demo/batch" && : >"$demo/batch/done.txt"

# --fresh: a factory-fresh pager, the records kept; the batch's first SPACE asks (the question
# comes while capcode 1 steps, F1).
lay fresh
fresh_pager_in || fail "--fresh put no factory-fresh pager in"
[[ -e $demo/backups/1 && -e $demo/batch/done.txt ]] || fail "--fresh took the records away"
start_demo
keys F1
wait_for_text "Capcode#1 Increase:ON"
type_capcode_1
keys Space
wait_for_text "ENTER programs it again , any other key cancels  !"
program_says "Capcode is not new , pager not programmed  !"
quit

# --reset: a new folder holding the example files only.
lay reset
[[ $(ls -A "$demo" | tr '\n' ' ') == "QT315P2.DAT example.img other-agent.bin pager.bin " ]] ||
    fail "--reset left: $(ls -A "$demo" | tr '\n' ' ')"
fresh_pager_in || fail "--reset put no factory-fresh pager in"

# The README's batch from there.
start_demo
keys F1
wait_for_text "Capcode#1 Increase:ON"
type_capcode_1
program_says "Program data is complete  !"
capcode_1_is 1000001
mv "$demo/pager.bin" "$demo/first.bin" && cp "$examples/pager.bin" "$demo/pager.bin"
program_says "Program data is complete  !"
capcode_1_is 1000002
mv "$demo/pager.bin" "$demo/second.bin" && cp "$demo/other-agent.bin" "$demo/pager.bin"
program_says "AGENT'S PASS WORDS ERROR   !"
capcode_1_is 1000002
quit
backups=$(cd "$demo/backups" && echo *)
[[ $backups == "1 2" ]] || fail "the batch left the backups $backups, not 1 and 2"
[[ $("$qtprog" show "$demo"/backups/* | grep -c '^Capcode #1  *- 1234567$') == 2 ]] ||
    fail "the backups are not the two factory-fresh pagers as they were"
programmed=$(awk -F, '$2 == "program" && $3 == "complete" { printf "%s ", $4 }' "$demo/qtprog-log.csv")
[[ $programmed == "1000000 1000001 " ]] || fail "the log shows programmed: $programmed"
echo PASS
