# SPDX-License-Identifier: GPL-3.0-or-later
# The terminal goes away under qtprog (its pane is killed): qtprog ends with status 1
# instead of spinning or dying of the hangup.
source "$(dirname "$0")/tmux_lib.bash"

start_pane "trap \"\" HUP; \"$qtprog\" --cradle empty; echo \$? > status.txt"
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 123456
wait_for_text "Pager Programmer VER4.2"
tmux -L "$socket" kill-server
wait_for_file "$work/status.txt"
[[ $(cat "$work/status.txt") == 1 ]] || fail "status $(cat "$work/status.txt")"
echo PASS
