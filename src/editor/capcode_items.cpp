// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/capcode_items.h"

#include <string>

#include "editor/capcode_texts.h"
#include "editor/grid.h"
#include "editor/items.h"
#include "get/colours.h"
#include "get/get.h"
#include "get/help_box.h"
#include "get/lines.h"

namespace qt {

namespace text = capcode_text;

namespace {

enum class Kind { number, enable, display, type };

struct Target {
    int capcode;  // 1..6
    Kind kind;
};

Target target(int id) { return {(id - 1) / 4 + 1, static_cast<Kind>((id - 1) % 4)}; }

// Capcodes 1 to 3 carry a code for each of four positions, 4 to 6 one for all.
int positions(int capcode) { return capcode <= 3 ? 4 : 1; }

// The help line with the capcode's ordinal and number in place of capcode 1's.
std::string for_capcode(std::string_view line, int capcode) {
    std::string out(line);
    if (auto at = out.find("1st"); at != std::string::npos)
        out.replace(at, 3, text::ordinals[static_cast<std::size_t>(capcode - 1)]);
    if (auto at = out.find('#'); at != std::string::npos)
        out[at] = static_cast<char>('0' + capcode);
    return out;
}

const text::Lines& help_lines(Target t) {
    switch (t.kind) {
        case Kind::number: return t.capcode == 1 ? text::number_first : text::number_other;
        case Kind::enable: return text::enable;
        case Kind::display: return text::display;
        case Kind::type: return text::type;
    }
    return text::enable;
}

// Blanks the value cell for its edit and leaves the cursor on its first column.
void clear_cell(System& sys, int id, int width) {
    Console& con = sys.pf.console;
    const int col = find_item(id)->col;
    const int row = value_row(sys.st.X1);
    con.set_attr(colour::edited_value);
    write_at(con, col, row, std::string(static_cast<std::size_t>(width), ' '));
    con.go_to(col, row);
}

void number_edit(System& sys, int id, int capcode) {
    Console& con = sys.pf.console;
    clear_cell(sys, id, 7);
    // Only a blank left by BACKSPACE shows this attribute.
    if (capcode % 2 == 0) con.set_attr(colour::screen);
    const std::uint32_t number = get_keyd(sys, 7);
    if (number < capcode_min || number > capcode_max) {
        err_sound(sys);
        con.set_attr(colour::help_text);
        auto rows = press_key_rows({text::input_error, help_box::width, 16});
        rows[1] = {text::address_range};
        // The box's last row keeps what it showed.
        message_box(sys, std::span(rows).first(4), {.as_char = true});
        return;
    }
    con.put(word_echo(number * 8));
    capcode_set(sys.st.old_12, capcode, number);
    // The capcode 2 increase starts again from the typed number.
    if (capcode == 2) sys.st.m1 = 0;
}

// Lower-case letters count as their capitals.
int upper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

template <std::size_t N>
void choose(System& sys, const std::array<text::Choice, N>& choices) {
    for (;;) {
        const int c = upper(sys.pf.keyboard.read_char());
        for (const text::Choice& choice : choices) {
            if (choice.letter != c) continue;
            sys.st.cou1 = choice.code;
            sys.pf.console.put(std::string_view(&choice.letter, 1));
            return;
        }
        err_sound(sys);
    }
}

void display_edit(System& sys, int id, int capcode) {
    clear_cell(sys, id, 4);
    for (int p = 1; p <= positions(capcode); ++p) {
        swi(sys);
        // cou1 holds the code in both nibbles.
        disp_code_set(sys.st.old_12, capcode, p, sys.st.cou1 & 0x0Fu);
    }
}

void type_edit(System& sys, int id, int capcode) {
    clear_cell(sys, id, 4);
    for (int p = 1; p <= positions(capcode); ++p) {
        swp(sys);
        mail_bit_set(sys.st.old_12, capcode, p, sys.st.cou1 != 0 ? 1 : 0);
    }
}

}  // namespace

void swi(System& sys) { choose(sys, text::display_choices); }
void swp(System& sys) { choose(sys, text::type_choices); }

void capcode_help(System& sys, int id) {
    const Target t = target(id);
    const text::Lines& source = help_lines(t);
    std::array<std::string, 5> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = for_capcode(source[i], t.capcode);
    if (t.kind == Kind::enable && t.capcode == 3) lines[1] = text::enable_capcode3_row19;

    HelpLines views;
    for (std::size_t i = 0; i < lines.size(); ++i) views[i] = lines[i];
    const bool hint = t.kind == Kind::number && t.capcode <= 2;
    write_help(sys, views, hint ? 4 : 5);
    // The hint keeps the cells' attribute, so it stands out from the lines above.
    if (hint)
        put_at(sys.pf.console, help_box::col, help_box::last_row,
               padded(text::increase_hints[static_cast<std::size_t>(t.capcode - 1)],
                      text::increase_hint_width));
}

void capcode_edit(System& sys, int id) {
    const Target t = target(id);
    switch (t.kind) {
        case Kind::number: number_edit(sys, id, t.capcode); break;
        case Kind::enable: capcode_toggle_enable(sys.st.old_12, t.capcode); break;
        case Kind::display: display_edit(sys, id, t.capcode); break;
        case Kind::type: type_edit(sys, id, t.capcode); break;
    }
}

}  // namespace qt
