# SPDX-License-Identifier: GPL-3.0-or-later
# The first session of the README and the manual, played on the demo's files: each screen it
# claims, from the login without ENTER through F3, the capcode entry and its refusals, SPACE
# and F9 to F10; and F10 at the title screen, which is a password digit, then CTRL+C.
source "$(dirname "$0")/tmux_lib.bash"

examples=$(dirname "$qtprog")/examples
for file in QT315P2.DAT pager.bin other-agent.bin example.img; do
    cp "$examples/$file" "$work/" || fail "no example file $file (build the examples target)"
done

row() { screen_text | sed -n "${1}p"; }
# Waits until row $1 holds the text $2 from column $3.
wait_for_row() {
    local line
    for _ in $(seq "$patience"); do
        line=$(row "$1")
        [[ ${line:$3-1} == "$2"* ]] && return 0
        sleep 0.05
    done
    fail "row $1 never showed '$2' at column $3: '$(row "$1")'"
}
cursor() { tmux -L "$socket" display-message -p '#{cursor_x},#{cursor_y}'; }
# Waits until the text cursor stands at column $1, row $2 (1-based).
wait_for_cursor() {
    for _ in $(seq "$patience"); do
        [[ $(cursor) == "$(($1 - 1)),$(($2 - 1))" ]] && return 0
        sleep 0.05
    done
    fail "the cursor is at $(cursor) (0-based), not column $1, row $2"
}
help_box_says() { wait_for_row 18 "$1" 9; }

start_shell_with "\"$qtprog\" --cradle sim:pager.bin --link-delay-us 0; echo status=\$?; stty -a > stty.txt"

# 1. Six digits, each a star, and the sixth logs in without ENTER.
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 1 2 3 4 5
wait_for_row 10 "PLEASE ENTER YOUR PASSWORD2:*****" 13
keys 6
wait_for_row 1 "QT-650 & QT-640  Pager Programmer VER4.2" 20

# 2. The cursor on capcode 1's number, the help box explaining it; the arrows move it.
wait_for_cursor 16 4
help_box_says "     [ 1st Capcode(address) input  ]"
keys Right
wait_for_cursor 24 4
help_box_says "     [ 1st Capcode(address) ENABLE ]"
keys Left
wait_for_cursor 16 4

# 3. F3 reads the factory-fresh pager: its notice, then any key; agent code 00 shows.
keys F3
wait_for_text "Read data is complete   !"
keys Enter
help_box_says "     [ 1st Capcode(address) input  ]"
wait_for_row 12 "Pass Word1             - 007095" 3

# 4. ENTER blanks capcode 1; ESC is refused and the entry goes on; the seventh digit ends it.
keys Enter
wait_for_row 4 "Capcode #1 -         ON" 3
keys 1 0 0
wait_for_row 4 "Capcode #1 - 100     ON" 3
keys Escape
sleep 0.3
wait_for_row 4 "Capcode #1 - 100     ON" 3
keys 0 0 0 0
wait_for_row 4 "Capcode #1 - 1000000 ON" 3
help_box_says "     [ 1st Capcode(address) input  ]"
# An empty entry and one out of range: the message, a key, and the capcode as it was.
for typed in "" 7; do
    keys Enter
    [[ -n $typed ]] && keys "$typed"
    keys Enter
    help_box_says "                Input data error !"
    wait_for_row 19 "   address must be between 0000008 to 2097151" 9
    keys Enter
    help_box_says "     [ 1st Capcode(address) input  ]"
    wait_for_row 4 "Capcode #1 - 1000000 ON" 3
done

# 5. SPACE programs the pager; F9 finds it as the working image.
keys Space
wait_for_text "Program data is complete  !"
keys Enter
help_box_says "     [ 1st Capcode(address) input  ]"
keys F9
wait_for_text "Verify  data is right !"
keys Enter
help_box_says "     [ 1st Capcode(address) input  ]"

# 6. F10 quits from the settings screen.
keys F10
wait_for_text "status=1"
expect_terminal_restored

# At the title screen F10 is taken as the digit D, a sixth digit that makes the password wrong
# (shown as stars); CTRL+C quits there.
tmux -L "$socket" kill-server
socket="$socket-title"
start_shell_with "\"$qtprog\" --cradle sim:pager.bin --link-delay-us 0; echo status=\$?"
wait_for_text "PLEASE ENTER YOUR PASSWORD2:"
keys 1 2 3 4 5 F10
wait_for_row 10 "****** IS WRONG PASSWORD ." 13
wait_for_text "PLEASE AGAIN ENTER YOUR PASSWORD2:"
keys C-c
wait_for_text "status=1"
echo PASS
