// SPDX-License-Identifier: GPL-3.0-or-later
#include "get/help_box.h"

#include "get/box_texts.h"
#include "get/get.h"
#include "get/lines.h"

namespace qt {

// Pads rows and writes them one below another from the top of the box, then can hold them there
// until a key comes. message_box draws through write_box before it moves the cursor, rings or
// waits. press_key_rows supplies five rows, enough to wipe the box.
void write_box(Console& con, std::span<const BoxRow> rows) {
    int row = help_box::top_row;
    for (const BoxRow& r : rows)
        write_at(con, help_box::col, row++, padded(r.text, r.width, r.indent));
}

void write_box(Console& con, std::span<const std::string_view> lines) {
    // The number of rows is not checked: five fill rows 18 to 22, a sixth would land on the frame
    // at 23.
    int row = help_box::top_row;
    for (std::string_view line : lines)
        write_at(con, help_box::col, row++, padded(line, help_box::width));
}

void draw_help_frame(System& sys) {
    draw_border(sys, help_box::frame_left, help_box::frame_right, help_box::frame_top,
                help_box::frame_bottom);
}

std::array<BoxRow, 5> press_key_rows(const BoxRow& message, std::size_t width) {
    const BoxRow blank{"", width};
    return {message, blank, {box_text::press_any_key, width, 16}, blank, blank};
}

void message_box(System& sys, std::span<const BoxRow> rows, const KeyWait& wait) {
    Console& con = sys.pf.console;
    write_box(con, rows);
    // Column 0 means no move, whatever cursor_row holds.
    if (wait.cursor_col != 0) con.go_to(wait.cursor_col, wait.cursor_row);
    if (wait.bell) con.bell();
    if (wait.pause_ms != 0) sys.pf.wait_ms(wait.pause_ms);
    if (wait.as_char)
        sys.pf.keyboard.read_char();
    else
        sys.pf.keyboard.read_key();
}

}  // namespace qt
