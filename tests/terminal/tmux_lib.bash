# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the terminal tests: the built qtprog in a detached tmux pane of its own server,
# in a temporary folder holding the agent password file (PASSWORD2 12 34 56).

if ! command -v tmux >/dev/null; then
    echo "SKIP: tmux is not installed; these tests run qtprog in a tmux pane (apt install tmux)"
    exit 77  # the tests' skip status
fi

qtprog=$(realpath "$1")
work=$(mktemp -d)
socket="qtprog-test-$$"
unset TMUX
export LANG=C.UTF-8
# The servers of this test live in a folder of its own (beside the pane's folder, which tests
# look into), so tests run side by side never meet, and every server it started goes at its
# end, however it ends.
TMUX_TMPDIR=$(mktemp -d)
export TMUX_TMPDIR
# Waits poll every 0.05 s this many times: long enough for a loaded machine.
patience=600

cleanup() {
    local server
    for server in "$TMUX_TMPDIR"/tmux-*/*; do
        [[ -S $server ]] && tmux -S "$server" kill-server 2>/dev/null
    done
    rm -rf "$work" "$TMUX_TMPDIR"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if tmux -L "$socket" has-session 2>/dev/null; then
        echo "--- the pane:" >&2
        tmux -L "$socket" capture-pane -p >&2
    fi
    exit 1
}

{ head -c 100 /dev/zero; printf '\x12\x34\x56'; head -c 25 /dev/zero; } > "$work/QT315P2.DAT"

# Each pane in a server of its own: one killed a moment ago may still be going away.
servers=0
new_server() { socket="qtprog-test-$$-$((servers += 1))"; }

# A pane that stays when its command ends: set in the server's own start file, so it holds
# before the command runs, however soon that ends.
remain_conf="$TMUX_TMPDIR/remain.conf"
echo 'set-option -g remain-on-exit on' >"$remain_conf"

# A detached session on a new server of its own: the start file, then new-session's
# arguments. A loaded machine can fail a start (a fork refused, the server gone as the client
# connects): tried again on a fresh server, 20 times over about 10 s, then failed with what
# tmux said.
open_server() {
    local conf=$1 said=""
    shift
    for _ in $(seq 20); do
        new_server
        if said=$(tmux -L "$socket" -f "$conf" new-session -d -c "$work" "$@" 2>&1) &&
            tmux -L "$socket" has-session 2>/dev/null; then
            return 0
        fi
        tmux -L "$socket" kill-server 2>/dev/null
        sleep 0.5
    done
    fail "tmux cannot start a server in 20 tries; it said: ${said:-nothing}"
}

# Runs a bash command line in an 80x25 pane; the pane stays when the command ends.
start_pane() {
    open_server "$remain_conf" -x 80 -y 25 "bash --norc -c '$1'"
}

# An interactive shell in a pane of pane_cols x pane_rows, its prompt "ready$ ", given a
# command line.
pane_cols=80
pane_rows=25
start_shell_with() {
    open_server /dev/null -x "$pane_cols" -y "$pane_rows" "env PS1='ready\$ ' bash --norc --noprofile -i"
    wait_for_text 'ready$'
    tmux -L "$socket" send-keys -l "$1"
    tmux -L "$socket" send-keys Enter
}

# qtprog in the shell: its pid in the file pid, then its status and the terminal's modes.
start_qtprog() {
    start_shell_with "bash -c 'echo \$\$ > pid; exec \"$qtprog\" --cradle empty'; echo status=\$?; stty -a > stty.txt"
}

screen_text() { tmux -L "$socket" capture-pane -p; }

# Waits (about 30 s at most) until the pane shows the text.
wait_for_text() {
    for _ in $(seq "$patience"); do
        screen_text | grep -qF -- "$1" && return 0
        sleep 0.05
    done
    fail "the pane never showed: $1"
}

wait_for_file() {
    for _ in $(seq "$patience"); do
        [[ -s "$1" ]] && return 0
        sleep 0.05
    done
    fail "no $1"
}

keys() { tmux -L "$socket" send-keys "$@"; }

# The terminal modes after qtprog ended, written by the pane's command into stty.txt.
expect_terminal_restored() {
    wait_for_file "$work/stty.txt"
    grep -qw -- '-echo' "$work/stty.txt" && fail "echo still off after qtprog"
    grep -qw -- '-icanon' "$work/stty.txt" && fail "icanon still off after qtprog"
    grep -qw -- 'echo' "$work/stty.txt" || fail "no echo in: $(cat "$work/stty.txt")"
    screen_text | grep -qF 'PAGER PROGRAMMER' && fail "the program's screen is still shown"
    screen_text | grep -qF 'Pager Programmer' && fail "the program's screen is still shown"
    # The prompt follows stty.txt by a moment.
    for _ in $(seq "$patience"); do
        screen_text | grep -qxF 'ready$' && return 0
        sleep 0.05
    done
    fail "the shell's prompt is not back"
}
