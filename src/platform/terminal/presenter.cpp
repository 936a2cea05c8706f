// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/presenter.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cwchar>

#include "platform/terminal/cp437.h"
#include "platform/terminal/glyph_fallback.h"
#include "platform/terminal/signals.h"

namespace qt {

namespace {

// Copies the console into a model, compares it with what was last drawn and hands curses only the
// differences, or shows a notice while the window is too small. Styles and glyphs are worked out
// once, so drawing a cell is two table lookups. The mutex is not recursive: the public methods
// other than too_small take it, and the private ones expect it held. A due suspend or redraw is
// served before show draws and before hold gives out the lock.
constexpr const char* size_notice = "qtprog needs a terminal of at least %dx%d; this one is %dx%d.";
constexpr const char* size_hint = "Enlarge the window to go on.";

bool locale_encodes(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return true;
    char buf[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(buf, static_cast<wchar_t>(c), &state) != static_cast<std::size_t>(-1);
}

}  // namespace

CursesPresenter::CursesPresenter(ColourDepth depth, int tty_fd) : tty_fd_(tty_fd) {
    for (unsigned a = 0; a < styles_.size(); ++a)
        styles_[a] = style_of(static_cast<std::uint8_t>(a), depth);
    for (unsigned b = 0; b < glyphs_.size(); ++b) {
        const char32_t u = cp437_unicode[b];
        // A nonzero narrow is how draw knows a fallback. In a UTF-8 locale 0xC9 stays the wide
        // double corner; in an ASCII one it becomes the ACS corner. The screen must already run,
        // as the ACS map is read here.
        glyphs_[b] = locale_encodes(u) ? Glyph{static_cast<wchar_t>(u), 0}
                                       : Glyph{0, fallback_glyph(static_cast<std::uint8_t>(b))};
    }
}

bool CursesPresenter::too_small() const { return COLS < min_cols || LINES < min_rows; }

void CursesPresenter::show(const Console& console) {
    const std::lock_guard lock(mutex_);
    catch_up_locked();
    for (int row = 1; row <= Console::rows; ++row)
        for (int col = 1; col <= Console::cols; ++col)
            model_[static_cast<std::size_t>((row - 1) * Console::cols + col - 1)] =
                console.cell(col, row);
    cursor_col_ = console.col();
    cursor_row_ = console.row();
    // A notice already up is left alone. The model is still updated, so the redraw after the
    // window grows shows the latest content.
    if (!too_small() || !notice_shown_) present();
    // Bells rung since the last look ring once.
    if (console.bells() != bells_seen_) {
        bells_seen_ = console.bells();
        beep();
    }
}

void CursesPresenter::catch_up() {
    const std::lock_guard lock(mutex_);
    catch_up_locked();
}

void CursesPresenter::redraw() {
    const std::lock_guard lock(mutex_);
    redraw_locked();
}

void CursesPresenter::bell() {
    const std::lock_guard lock(mutex_);
    beep();
}

// The caller must release the lock before it calls show, bell or another locking method, or the
// thread blocks on itself.
std::unique_lock<std::mutex> CursesPresenter::hold() {
    std::unique_lock lock(mutex_);
    catch_up_locked();
    return lock;
}

void CursesPresenter::catch_up_locked() {
    // A suspend falls between frames: the lock is ours. The terminal goes back as it was
    // found; the next refresh takes it again, alternate screen, keypad mode and all.
    const bool suspended = TerminalSignals::take_suspend();
    if (suspended) TerminalSignals::suspend([] { endwin(); });
    // take_redraw stands first so that its flag is cleared after a suspend too; the resume then
    // costs one redraw, not two.
    if (!TerminalSignals::take_redraw() && !suspended) return;
    // A stop by another's hand (SIGSTOP) left the screen, but the shell set its own modes.
    if (TerminalSignals::take_resumed() && !suspended) reset_prog_mode();
    winsize size{};
    if (ioctl(tty_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);  // no KEY_RESIZE: the redraw is here
    redraw_locked();
}

void CursesPresenter::redraw_locked() {
    stale_ = true;
    notice_shown_ = false;
    // clearok makes curses repaint the whole terminal at the next refresh, even cells it believes
    // unchanged; stale_ does the same for the comparison with drawn_.
    clearok(curscr, TRUE);
    present();
}

void CursesPresenter::present() {
    if (too_small()) {
        show_size_notice();
    } else {
        paint();
    }
}

void CursesPresenter::paint() {
    const int rows = std::min(Console::rows, LINES);
    for (int row = 1; row <= rows; ++row) {
        for (int col = 1; col <= Console::cols; ++col) {
            const auto i = static_cast<std::size_t>((row - 1) * Console::cols + col - 1);
            if (!stale_ && model_[i] == drawn_[i]) continue;
            drawn_[i] = model_[i];
            draw(row - 1, col - 1, model_[i]);
        }
    }
    stale_ = false;
    // With 24 lines a cursor on row 25 is held at row 24, which is 23 to curses, as it counts from
    // 0.
    move(std::min(cursor_row_, rows) - 1, cursor_col_ - 1);
    refresh();
}

void CursesPresenter::draw(int row, int col, const Cell& cell) {
    const Glyph& glyph = glyphs_[cell.ch];
    const CellStyle& style = styles_[cell.attr];
    if (glyph.narrow != 0) {
        mvaddch(row, col, glyph.narrow | style.attrs | COLOR_PAIR(style.pair));
        return;
    }
    const wchar_t wide[] = {glyph.wide, L'\0'};
    cchar_t cc{};
    setcchar(&cc, wide, style.attrs, style.pair, nullptr);
    mvadd_wch(row, col, &cc);
}

void CursesPresenter::show_size_notice() {
    // The erase below wipes what drawn_ records, so the next paint must send every cell.
    stale_ = true;
    notice_shown_ = true;
    attrset(A_NORMAL);
    erase();
    char line[100];
    (void)std::snprintf(line, sizeof line, size_notice, min_cols, min_rows, COLS, LINES);
    mvaddstr(0, 0, line);
    // The hint goes two lines down, or on the last line of a shorter window.
    mvaddstr(std::min(2, LINES - 1), 0, size_hint);
    refresh();
}

}  // namespace qt
