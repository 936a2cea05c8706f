# The default port absent: a read finds no pager, and once the screen is gone the shell shows
# one line that says why. Without a transfer, nothing is said.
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
keys Enter
wait_for_text "Capcode #1 - "
keys F10
wait_for_text "status=1"
lines=$(screen_text | grep -c "qtprog: no pager could be reached: cannot open /dev/parport0")
[[ $lines == 1 ]] || fail "expected one line naming the port, saw $lines"

tmux -L "$socket" kill-server
socket="$socket-quiet"
start_shell_with "\"$qtprog\"; echo status=\$?"
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 123456
wait_for_text "QT-650 & QT-640  Pager Programmer VER4.2"
keys F10
wait_for_text "status=1"
screen_text | grep -qF "qtprog:" && fail "a line without any transfer"
echo PASS
