# SPDX-License-Identifier: GPL-3.0-or-later
# NO_COLOR set and not empty: the screen has no colour at all, and bold, reverse and underline
# keep its parts apart; set but empty, it counts as not set.
source "$(dirname "$0")/tmux_lib.bash"

# The colour parameters of the pane's SGR sequences (foreground, background, 256 colours).
colour_codes() {
    tmux -L "$socket" capture-pane -e -p | grep -oE $'\e\\[[0-9;]*m' | tr -d $'\e[m' |
        tr ';' '\n' | grep -xE '3[0-8]|4[0-8]|9[0-7]|10[0-7]' || true
}

settings_screen_with() {  # the environment's assignment, and a name for the tmux server
    tmux -L "$socket" kill-server 2>/dev/null
    socket="qtprog-test-$$-$2"
    start_shell_with "env $1 TERM=tmux-256color \"$qtprog\" --cradle empty; echo status=\$?"
    wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
    keys 123456
    wait_for_text "[ 1st Capcode(address) input  ]"
}

settings_screen_with NO_COLOR=1 mono
[[ -z $(colour_codes) ]] || fail "colours under NO_COLOR: $(colour_codes | sort -u | tr '\n' ' ')"
pane=$(tmux -L "$socket" capture-pane -e -p)
grep -qF $'\e[1;4;7m     QT-650 & QT-640  Pager Programmer VER4.2' <<<"$pane" ||
    fail "the title is not bold, underlined and reversed"
grep -qF $'\e[1;7m     [ 1st Capcode(address) input  ]' <<<"$pane" ||
    fail "the help box is not bold and reversed"
grep -qF $'\e[1mCapcode #1 - ' <<<"$pane" || fail "the labels are not bold"
keys F10
wait_for_text "status=1"

settings_screen_with NO_COLOR= colour
[[ -n $(colour_codes) ]] || fail "no colours with NO_COLOR empty"
keys F10
wait_for_text "status=1"
echo PASS
