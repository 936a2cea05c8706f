// SPDX-License-Identifier: GPL-3.0-or-later
// The help box: five rows inside the lower frame of the settings screen, where help, prompts,
// progress and messages show, each row padded so that it wipes the last.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "core/system.h"

namespace qt {

namespace help_box {

inline constexpr int col = 9;  // where every row starts
inline constexpr int top_row = 18;
inline constexpr int last_row = 22;
inline constexpr std::size_t width = 62;
inline constexpr std::size_t wide_width = 64;  // the transfer screens wipe two cells more
inline constexpr int error_col = 20;           // " Error input !" on the last row

// The frame around the box.
inline constexpr int frame_left = 4;
inline constexpr int frame_right = 75;
inline constexpr int frame_top = 17;
inline constexpr int frame_bottom = 23;

}  // namespace help_box

// One row of the box: indent blanks, then text, padded with blanks to width.
struct BoxRow {
    std::string_view text;
    std::size_t width = help_box::width;
    std::size_t indent = 0;
};

// The rows from the top row down, in the current attribute; the cursor stays after the last.
void write_box(Console& con, std::span<const BoxRow> rows);
// As rows of the box's width, without indent.
void write_box(Console& con, std::span<const std::string_view> lines);

void draw_help_frame(System& sys);

// How a message box waits for its key.
struct KeyWait {
    bool bell = false;      // rung once the rows show
    unsigned pause_ms = 0;  // the message stands at least this long; keys typed meanwhile wait
    // Read as a character code: a key without a character ends the wait with its 0 and leaves
    // its scan code for the next character read.
    bool as_char = false;
    int cursor_col = 0;  // where the cursor waits, when not after the last row
    int cursor_row = 0;
};

// The usual message: its row on top, "Press any key" two rows below, blank rows of the width
// between and after.
std::array<BoxRow, 5> press_key_rows(const BoxRow& message, std::size_t width = help_box::width);

// A message and "Press any key": the rows, then the wait for one key.
void message_box(System& sys, std::span<const BoxRow> rows, const KeyWait& wait = {});

}  // namespace qt
