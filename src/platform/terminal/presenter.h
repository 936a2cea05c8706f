// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the console model on the current curses screen, sending only the cells that changed.
// The program's thread shows; the redraw thread draws anew on a resize or resume. Every
// curses call is made under the presenter's lock.
#pragma once

#include <curses.h>

#include <array>
#include <mutex>

#include "platform/console.h"
#include "platform/terminal/colours.h"

namespace qt {

class CursesPresenter final : public Presenter {
public:
    static constexpr int min_cols = 80;
    static constexpr int min_rows = 24;  // row 25 is left out on a 24-row terminal

    // tty_fd: where the terminal's size is read after a resize.
    CursesPresenter(ColourDepth depth, int tty_fd);

    void show(const Console& console) override;
    // A suspend or redraw that CTRL+Z, a resize or a resume asked for, if one is due: the
    // size read afresh, all drawn.
    void catch_up();
    // The terminal changed size or lost its content: show everything again.
    void redraw();
    // The lock for other curses calls (reading keys), any redraw that is due done first.
    std::unique_lock<std::mutex> hold();
    bool too_small() const;  // with the lock held
    void bell();

private:
    // The glyph of a byte: Unicode where the locale encodes it, or the fallback's chtype.
    struct Glyph {
        wchar_t wide;
        chtype narrow;
    };

    void catch_up_locked();
    void redraw_locked();
    void present();
    void paint();
    void draw(int row, int col, const Cell& cell);
    void show_size_notice();

    int tty_fd_;
    std::mutex mutex_;
    std::array<CellStyle, 256> styles_{};
    std::array<Glyph, 256> glyphs_{};
    std::array<Cell, std::size_t{Console::cols} * Console::rows> model_{};  // as last shown to us
    std::array<Cell, std::size_t{Console::cols} * Console::rows>
        drawn_{};  // as sent to the terminal
    int cursor_col_ = 1;
    int cursor_row_ = 1;
    bool stale_ = true;  // drawn_ does not match the terminal
    bool notice_shown_ = false;
    unsigned bells_seen_ = 0;
};

}  // namespace qt
