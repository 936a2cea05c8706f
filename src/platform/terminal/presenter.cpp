#include "platform/terminal/presenter.h"

#include <algorithm>
#include <cstdio>

#include "platform/terminal/cp437.h"

namespace qt {

namespace {
constexpr const char* size_notice = "qtprog needs a terminal of at least %dx%d; this one is %dx%d.";
constexpr const char* size_hint = "Enlarge the window to go on.";
}  // namespace

CursesPresenter::CursesPresenter(ColourDepth depth) {
    for (unsigned a = 0; a < styles_.size(); ++a)
        styles_[a] = style_of(static_cast<std::uint8_t>(a), depth);
}

bool CursesPresenter::too_small() const { return COLS < min_cols || LINES < min_rows; }

void CursesPresenter::show(const Console& console) {
    last_ = &console;
    if (too_small()) {
        if (!notice_shown_) show_size_notice();
    } else {
        paint(console);
    }
    // Bells rung since the last look ring once.
    if (console.bells() != bells_seen_) {
        bells_seen_ = console.bells();
        beep();
    }
}

void CursesPresenter::redraw() {
    stale_ = true;
    notice_shown_ = false;
    clearok(curscr, TRUE);
    if (too_small()) {
        show_size_notice();
    } else if (last_ != nullptr) {
        paint(*last_);
    }
}

void CursesPresenter::paint(const Console& console) {
    const int rows = std::min(Console::rows, LINES);
    for (int row = 1; row <= rows; ++row) {
        for (int col = 1; col <= Console::cols; ++col) {
            const Cell& cell = console.cell(col, row);
            Cell& shown = shown_[static_cast<std::size_t>((row - 1) * Console::cols + col - 1)];
            if (!stale_ && cell == shown) continue;
            shown = cell;
            const wchar_t glyph[] = {static_cast<wchar_t>(cp437_unicode[cell.ch]), L'\0'};
            const CellStyle& style = styles_[cell.attr];
            cchar_t cc{};
            setcchar(&cc, glyph, style.attrs, style.pair, nullptr);
            mvadd_wch(row - 1, col - 1, &cc);
        }
    }
    stale_ = false;
    move(std::min(console.row(), rows) - 1, console.col() - 1);
    refresh();
}

void CursesPresenter::show_size_notice() {
    stale_ = true;
    notice_shown_ = true;
    attrset(A_NORMAL);
    erase();
    char line[100];
    (void)std::snprintf(line, sizeof line, size_notice, min_cols, min_rows, COLS, LINES);
    mvaddstr(0, 0, line);
    mvaddstr(std::min(2, LINES - 1), 0, size_hint);
    refresh();
}

}  // namespace qt
