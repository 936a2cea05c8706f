// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/capcode_items.h"
#include "editor/items.h"
#include "editor/option_items.h"
#include "editor/writer.h"
#include "get/colours.h"
#include "get/help_box.h"

namespace qt {

namespace {

constexpr int left_cols[4] = {16, 24, 28, 34};  // number, enable, display, type
constexpr int right_cols[4] = {55, 64, 68, 73};

constexpr EditorItem capcode_item(int id) {
    const int c = (id - 1) / 4 + 1;
    const int kind = (id - 1) % 4;
    return {capcode_help, capcode_edit, c % 2 == 1 ? left_cols[kind] : right_cols[kind]};
}

constexpr EditorItem option(int col) { return {option_help, option_edit, col}; }

// Items 25 to 38, left item of a row at column 28, right one at 68.
constexpr EditorItem option_items[] = {
    option(28), option(68),                      // 25 out of service, 26 signal rate
    option(28), option(68),                      // 27 mail alert, 28 power-up logo
    option(28), option(68),                      // 29 manual write, 30 sequential lockout
    option(28), option(68),                      // 31 polarity, 32 reminder alert
    option(28), option(68),                      // 33 date format, 34 country code
    option(28), {writer_help, writer_edit, 53},  // 35 pager password, 36 password writer
    option(28), option(68),                      // 37 frequency, 38 band
};

constexpr auto capcode_items = [] {
    std::array<EditorItem, 24> items{};
    for (int id = 1; id <= 24; ++id) items[static_cast<std::size_t>(id - 1)] = capcode_item(id);
    return items;
}();

}  // namespace

const EditorItem* find_item(int id) {
    if (id >= 1 && id <= 24) return &capcode_items[static_cast<std::size_t>(id - 1)];
    if (id >= 25 && id <= 38) return &option_items[id - 25];
    return nullptr;
}

void write_help(System& sys, const HelpLines& lines, int count) {
    Console& con = sys.pf.console;
    con.set_attr(colour::help_text);
    write_box(con, std::span(lines).first(static_cast<std::size_t>(count)));
}

}  // namespace qt
