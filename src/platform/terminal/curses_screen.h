// SPDX-License-Identifier: GPL-3.0-or-later
// One ncurses screen on a pair of streams, in the modes the program needs.
#pragma once

#include <curses.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/terminal/colours.h"

namespace qt {

class CursesScreen {
public:
    // Keys one by one without echo, CTRL+C and CTRL+Z as the terminal's signals, ENTER as
    // 13, keypad decoding of the key table with a short ESC delay, input that does not wait,
    // colours; the alternate screen where the terminal has one.
    CursesScreen(std::FILE* out, std::FILE* in);
    ~CursesScreen();  // endwin: the terminal's modes and main screen back
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    ColourDepth depth() const { return depth_; }
    // What puts the terminal back without curses: attributes off, cursor on, keypad and
    // alternate screen off.
    static std::string reset_sequence();

private:
    SCREEN* screen_;
    ColourDepth depth_;
};

// Whether the terminal type is known and big enough (before any screen starts), or why not.
std::optional<std::string> terminal_type_unusable(int fd, int min_cols, int min_rows);

}  // namespace qt
