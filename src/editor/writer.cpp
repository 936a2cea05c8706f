// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/writer.h"

#include <string>
#include <vector>

#include "editor/writer_texts.h"
#include "files/safe_write.h"
#include "get/box_texts.h"
#include "get/colours.h"
#include "get/get.h"
#include "get/help_box.h"
#include "get/lines.h"

namespace qt {

namespace {

namespace text = writer_text;

constexpr std::uint16_t key_one = 0x0231;  // "1" of the main keyboard, not of the keypad

// The menu screen, cleared in the attribute in force: the help box pass leaves the help text
// colour, the writer's own steps the frame colour.
void draw_writer(System& sys) {
    Console& con = sys.pf.console;
    const auto& pw13 = sys.st.old_13;
    con.clear();
    con.set_attr(colour::label);
    write_at(con, 24, 3, text::title);
    write_at(con, 24, 4, text::rule);
    write_at(con, 20, 9, text::password1);
    for (std::size_t i = 0; i < 3; ++i) con.put(format("%02X", unsigned{pw13[pw::password1 + i]}));
    draw_border(sys, 20, 64, 8, 10);
    con.set_attr(colour::label);
    write_at(con, 5, 17, padded(text::select, 63));
    write_at(con, 9, 18, padded(text::change, 63));
    write_at(con, 9, 19, padded(text::write, 63));
    put_at(con, 9, 20, padded(text::quit, 63));
    write_at(con, 9, 21, padded("", 63));
    put_at(con, 9, 22, padded("", 63));
    con.set_attr(colour::frame);
    draw_border(sys, 6, 75, 21, 23);
    write_at(con, 8, 22, text::menu_prompt);
}

// A new PASSWORD1: the agent code, then two typed bytes that must differ from PASSWORD2's.
void change_password1(System& sys) {
    Console& con = sys.pf.console;
    auto& pw13 = sys.st.old_13;
    const std::uint8_t code = pw13[pw::password2];
    for (;;) {
        write_at(con, 8, 22, text::change_prompt);
        con.put(format("%X", unsigned{code}));
        const auto second = static_cast<std::uint8_t>(get_keyh(sys, 2));
        const auto third = static_cast<std::uint8_t>(get_keyh(sys, 2));
        if (second != pw13[pw::password2 + 1] || third != pw13[pw::password2 + 2]) {
            pw13[pw::password1] = code;
            pw13[pw::password1 + 1] = second;
            pw13[pw::password1 + 2] = third;
            return;
        }
        put_at(con, 8, 22, std::string(53, ' '));
        con.set_attr(colour::frame);
        write_at(con, help_box::error_col, help_box::last_row, text::same_password);
        err_sound(sys);
    }
}

// The password file image in text mode: every line feed goes out as CR LF.
bool write_wholesale_file(const System& sys) {
    std::vector<std::uint8_t> bytes;
    for (std::uint8_t b : sys.st.old_13) {
        if (b == 0x0A) bytes.push_back(0x0D);
        bytes.push_back(b);
    }
    return safe_write(text::file_name, bytes, sys.run_files);
}

}  // namespace

// Written in the attribute the help box frame left; the last row keeps its cells' attributes.
void writer_help(System& sys, int) {
    Console& con = sys.pf.console;
    const BoxRow rows[] = {{text::help_title}, {text::help_enter}, {}, {}};
    write_box(con, rows);
    put_at(con, help_box::col, help_box::last_row, std::string(help_box::width, ' '));
}

void writer_edit(System& sys, int) {
    Console& con = sys.pf.console;
    for (;;) {
        draw_writer(sys);
        // The prompt goes once a key is pressed; nothing shows in between, so the key is
        // read first.
        const std::uint16_t code = sys.pf.keyboard.read_key();
        write_at(con, 8, 22, std::string(65, ' '));
        switch (code) {
            case key_one: change_password1(sys); break;
            case key::space:
                if (write_wholesale_file(sys)) {
                    tone_ms(sys, 350, 350);
                } else {
                    write_at(con, help_box::error_col, help_box::last_row, text::write_error);
                    err_sound(sys);
                }
                break;
            case key::f10: return;
            default:
                write_at(con, help_box::error_col, help_box::last_row, box_text::error_input);
                err_sound(sys);
        }
    }
}

}  // namespace qt
