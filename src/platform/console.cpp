// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/console.h"

#include <algorithm>

namespace qt {

// Holds the screen as cells written at a clamped cursor and passes it to the presenter only on
// flush(). Changes to cells or cursor raise version_, which flush() compares with the version last
// shown.
Console::Console(std::uint8_t start_attr) : start_attr_(start_attr), attr_(start_attr) {
    cells_.fill(Cell{' ', start_attr});
}

void Console::clear() {
    cells_.fill(Cell{' ', attr_});
    col_ = row_ = 1;
    ++version_;
}

void Console::go_to(int col, int row) {
    col_ = std::clamp(col, 1, cols);
    row_ = std::clamp(row, 1, rows);
    ++version_;
}

void Console::write(std::string_view text) { emit(text, false); }

void Console::put(std::string_view text) { emit(text, true); }

void Console::emit(std::string_view text, bool keep_attr) {
    for (char c : text) {
        Cell& cell = cells_[index(col_, row_)];
        cell.ch = static_cast<std::uint8_t>(c);
        if (!keep_attr) cell.attr = attr_;
        // Text runs on into the next row; the last cell of the screen holds the cursor.
        if (col_ < cols) {
            // After 80,5 comes 1,6; at 80,25 further characters overwrite that cell and nothing
            // scrolls.
            ++col_;
        } else if (row_ < rows) {
            col_ = 1;
            ++row_;
        }
    }
    ++version_;
}

void Console::flush() const {
    // version_ starts at 1 and shown_ at 0, so even an untouched screen is shown once.
    if (presenter_ == nullptr || shown_ == version_) return;
    shown_ = version_;
    presenter_->show(*this);
}

}  // namespace qt
