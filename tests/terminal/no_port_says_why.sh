# SPDX-License-Identifier: GPL-3.0-or-later
# The default port absent: a read finds no pager and says why in the row under its message,
# as a port fault is named there; after the end, the shell shows nothing of it.
source "$(dirname "$0")/tmux_lib.bash"

if [[ -e /dev/parport0 ]]; then
    echo "SKIP: this machine has /dev/parport0"
    exit 0
fi

start_shell_with "\"$qtprog\" --link-delay-us 0; echo status=\$?"
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 123456
wait_for_text "QT-650 & QT-640  Pager Programmer VER4.2"
keys F3
wait_for_text "Pager is not in proper position  !"
screen_text | sed -n 19p | grep -qF "cannot open /dev/parport0: No such file or directory" ||
    fail "row 19 does not say why: $(screen_text | sed -n 19p)"
keys Enter
wait_for_text "Capcode #1 - "
keys F10
wait_for_text "status=1"
screen_text | grep -qF "qtprog:" && fail "a line on stderr after the end"
echo PASS
