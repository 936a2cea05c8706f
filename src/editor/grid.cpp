// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/grid.h"

#include "editor/items.h"
#include "files/image_files.h"
#include "get/box_texts.h"
#include "get/colours.h"
#include "get/get.h"
#include "get/help_box.h"
#include "get/lines.h"
#include "editor/transfers.h"
#include "platform/program_end.h"

namespace qt {

const std::array<std::array<std::uint8_t, 8>, 12> HEWI1 = {{
    {1, 2, 3, 4, 5, 6, 7, 8},
    {9, 10, 11, 12, 13, 14, 15, 16},
    {17, 18, 19, 20, 21, 22, 23, 24},
    {25, 26, 25, 26, 25, 26, 25, 26},
    {27, 28, 27, 28, 27, 28, 27, 28},
    {29, 30, 29, 30, 29, 30, 29, 30},
    {31, 32, 31, 32, 31, 32, 31, 32},
    {33, 34, 33, 34, 33, 34, 33, 34},
    {35, 36, 35, 36, 35, 36, 35, 36},
    {37, 38, 37, 38, 37, 38, 37, 38},
    {39, 40, 39, 40, 39, 40, 39, 40},
    {41, 42, 41, 42, 41, 42, 41, 42},
}};

int value_row(int x) { return x + 4; }

void error_response(System& sys) {
    sys.pf.console.set_attr(colour::error_input);
    write_at(sys.pf.console, help_box::error_col, help_box::last_row, box_text::error_input);
    err_sound(sys);
}

void tst_key(System& sys) {
    draw_help_frame(sys);
    const int id = HEWI1[static_cast<std::size_t>(sys.st.X1)][static_cast<std::size_t>(sys.st.Y1)];
    const EditorItem* item = find_item(id);
    if (item == nullptr) {
        error_response(sys);
        return;
    }
    item->help(sys, id);
    sys.pf.console.set_attr(colour::edited_value);
    sys.pf.console.go_to(item->col, value_row(sys.st.X1));
    const std::uint16_t code = sys.pf.keyboard.read_key();
    if (code == key::enter)
        item->edit(sys, id);
    else
        row_handler(sys, sys.st.X1, code);
}

namespace {

enum class Move { none, up, down };

[[noreturn]] void quit(System& sys) {
    Console& con = sys.pf.console;
    con.set_attr(con.start_attr());
    con.clear();
    end_program(1);
}

// A capcode list sets this capcode for every pager: its stepping stays off.
bool list_sets(const System& sys, int capcode) {
    if (sys.batch == nullptr || !sys.batch->has_list()) return false;
    return capcode == 1 || sys.batch->list_sets_capcode2();
}

// The keys that every handler knows alike; returns the vertical move the key asks for, which
// the handler makes its own way.
Move common_key(System& sys, std::uint16_t code, bool increase_keys) {
    State& st = sys.st;
    switch (code) {
        case key::space:
            outepr(sys);
            r_sound(sys);
            break;
        case key::f3: getepr(sys); break;
        case key::f4: wrfile(sys); break;
        case key::f5: refile(sys); break;
        case key::f9: getepr1(sys); break;
        case key::f10: quit(sys);
        case key::left: st.Y1 = static_cast<std::int16_t>(st.Y1 == 0 ? 7 : st.Y1 - 1); break;
        case key::right: st.Y1 = static_cast<std::int16_t>(st.Y1 == 7 ? 0 : st.Y1 + 1); break;
        case key::up: return Move::up;
        case key::down: return Move::down;
        case key::f1:
            if (!increase_keys || list_sets(sys, 1))
                error_response(sys);
            else
                st.flagc = st.flagc == 0 ? 1 : 0;
            break;
        case key::f2:
            if (!increase_keys || list_sets(sys, 2))
                error_response(sys);
            else
                st.flagm = st.flagm == 0 ? 1 : 0;
            break;
        default: error_response(sys);
    }
    return Move::none;
}

void go(State& st, int x, int y) {
    st.X1 = static_cast<std::int16_t>(x);
    st.Y1 = static_cast<std::int16_t>(y);
}

}  // namespace

// Inside a block of like rows.
void sw1(System& sys, std::uint16_t key) {
    State& st = sys.st;
    switch (common_key(sys, key, false)) {
        case Move::up: go(st, st.X1 - 1, st.Y1); break;
        case Move::down: go(st, st.X1 + 1, st.Y1); break;
        case Move::none: break;
    }
}

// The top row: Up wraps to the bottom row, folding each capcode onto one item.
void sw2(System& sys, std::uint16_t key) {
    State& st = sys.st;
    switch (common_key(sys, key, true)) {
        case Move::up: go(st, 9, st.Y1 > 3 ? 1 : 0); break;
        case Move::down: go(st, 1, st.Y1); break;
        case Move::none: break;
    }
}

// The last capcode row: Down folds onto the first two-item row.
void sw3(System& sys, std::uint16_t key) {
    State& st = sys.st;
    switch (common_key(sys, key, false)) {
        case Move::up: go(st, 1, st.Y1); break;
        case Move::down: go(st, 3, st.Y1 > 3 ? 1 : 0); break;
        case Move::none: break;
    }
}

// The first two-item row: Up unfolds onto the capcode numbers.
void sw4(System& sys, std::uint16_t key) {
    State& st = sys.st;
    switch (common_key(sys, key, false)) {
        case Move::up: go(st, 2, st.Y1 == 1 ? 4 : 0); break;
        case Move::down: go(st, 4, st.Y1); break;
        case Move::none: break;
    }
}

// The bottom row: Down wraps to the top row, the right item onto the capcode 2 number.
void sw5(System& sys, std::uint16_t key) {
    State& st = sys.st;
    switch (common_key(sys, key, false)) {
        case Move::up: go(st, 8, st.Y1); break;
        case Move::down: go(st, 0, st.Y1 == 1 ? 4 : st.Y1); break;
        case Move::none: break;
    }
}

void row_handler(System& sys, int x, std::uint16_t key) {
    static constexpr void (*handlers[10])(System&, std::uint16_t) = {sw2, sw1, sw3, sw4, sw1,
                                                                     sw1, sw1, sw1, sw1, sw5};
    handlers[x](sys, key);
}

}  // namespace qt
