// SPDX-License-Identifier: GPL-3.0-or-later
// The 80x25 text screen model: code page 437 bytes and PC attribute bytes. The model is the
// truth; a presenter only shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qt {

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

class Console;

// Shows the model somewhere (a terminal). Called before every wait.
class Presenter {
public:
    virtual ~Presenter() = default;
    virtual void show(const Console& console) = 0;
};

class Console {
public:
    static constexpr int cols = 80;
    static constexpr int rows = 25;

    explicit Console(std::uint8_t start_attr = 0x07);

    void clear();  // blanks in the current attribute, cursor to 1,1
    void set_attr(std::uint8_t attr) { attr_ = attr; }
    std::uint8_t attr() const { return attr_; }
    std::uint8_t start_attr() const { return start_attr_; }

    void go_to(int col, int row);  // 1-based
    int col() const { return col_; }
    int row() const { return row_; }

    void write(std::string_view text);  // in the current attribute
    void put(std::string_view text);    // plain output: cells keep their attribute
    void bell() {
        ++bells_;
        ++version_;
    }

    const Cell& cell(int col, int row) const { return cells_[index(col, row)]; }
    unsigned bells() const { return bells_; }

    // Bumped on every change; a presenter compares it to skip work when nothing changed.
    std::uint64_t version() const { return version_; }

    void set_presenter(Presenter* presenter) { presenter_ = presenter; }
    void flush() const;  // shows the model if anything changed since the last flush

private:
    static int index(int col, int row) { return (row - 1) * cols + (col - 1); }
    void emit(std::string_view text, bool keep_attr);

    std::array<Cell, std::size_t{cols} * rows> cells_{};
    std::uint8_t start_attr_;
    std::uint8_t attr_;
    int col_ = 1;
    int row_ = 1;
    unsigned bells_ = 0;
    std::uint64_t version_ = 1;
    mutable std::uint64_t shown_ = 0;
    Presenter* presenter_ = nullptr;
};

}  // namespace qt
