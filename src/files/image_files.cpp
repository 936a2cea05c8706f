// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/image_files.h"

#include <algorithm>
#include <string>
#include <utility>

#include "files/file_texts.h"
#include "files/image_read.h"
#include "files/safe_write.h"
#include "get/box_texts.h"
#include "get/colours.h"
#include "get/get.h"
#include "get/help_box.h"
#include "get/lines.h"

namespace qt {

namespace {

constexpr std::size_t name_len = 16;

// The name typed after the prompt on the top row: the first word of the line. False, with
// fname kept, for a word longer than a name may be: cut, it would name another file.
bool read_name(System& sys) {
    sys.pf.console.go_to(42, help_box::top_row);
    std::string word = sys.pf.keyboard.read_word();
    if (word.size() > name_len) return false;
    sys.st.fname = std::move(word);
    return true;
}

bool save_image(const System& sys) {
    return safe_write(sys.st.fname, image_file_bytes(sys.st), sys.run_files);
}

enum class Load { done, not_found, damaged };

// Only a whole file reaches the read buffer; a refused one leaves it as it was. Anything but a
// regular file (a FIFO, a terminal, a device) counts as no file at all.
Load load_image(State& st) {
    const auto read = read_image_file(st.fname);
    if (const auto* error = std::get_if<ImageReadError>(&read))
        return error->kind == ImageReadError::too_short ? Load::damaged : Load::not_found;
    const auto& bytes = std::get<ImageFileBytes>(read);
    std::copy(bytes.begin(), bytes.end(), st.old_16.begin());
    const auto tail_start = st.old_16.begin() + st.old_12.size();
    std::copy(st.old_16.begin(), tail_start, st.old_12.begin());
    std::copy(tail_start, tail_start + st.tail.size(), st.tail.begin());
    st.flag1 = 2;
    return Load::done;
}

// The save's result in the help box, then a pause and a key. Its line is narrower than the
// box; the refused load's runs past it.
constexpr std::size_t save_result_width = help_box::width - 4;
constexpr std::size_t load_refused_width = help_box::width + 7;

void save_result(System& sys, std::uint8_t attr, std::string_view message) {
    sys.pf.console.set_attr(attr);
    message_box(sys, press_key_rows({message, save_result_width, 19}), {.pause_ms = 1500});
}

void load_refused(System& sys, std::string_view message) {
    const BoxRow rows[] = {{},
                           {message, load_refused_width, 15},
                           {},
                           {box_text::press_any_key, help_box::width, 15},
                           {}};
    // The cursor waits two cells past the end of the key line.
    message_box(sys, rows, {.cursor_col = 57, .cursor_row = help_box::top_row + 3});
}

}  // namespace

ImageFileBytes image_file_bytes(const State& st) {
    ImageFileBytes bytes{};
    std::copy(st.old_12.begin(), st.old_12.end(), bytes.begin());
    std::copy(st.tail.begin(), st.tail.end(), bytes.begin() + st.old_12.size());
    return bytes;
}

void wrfile(System& sys) {
    Console& con = sys.pf.console;
    con.set_attr(colour::help_text);
    write_box(con, file_text::save_prompt);
    if (read_name(sys) && save_image(sys)) {
        tone_ms(sys, 350, 250);
        save_result(sys, colour::help_text, file_text::write_complete);
    } else {
        err_sound(sys);
        save_result(sys, colour::failure, file_text::write_failure);
    }
}

void refile(System& sys) {
    Console& con = sys.pf.console;
    con.set_attr(colour::help_text);
    write_box(con, file_text::load_prompt);
    write_at(con, help_box::col, help_box::last_row, file_text::load_prompt_last);
    switch (read_name(sys) ? load_image(sys.st) : Load::not_found) {
        case Load::done: break;
        case Load::not_found: load_refused(sys, file_text::not_found); break;
        case Load::damaged: load_refused(sys, file_text::damaged); break;
    }
    tone_ms(sys, 350, 250);
}

}  // namespace qt
