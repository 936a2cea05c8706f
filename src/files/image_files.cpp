#include "files/image_files.h"

#include <algorithm>

#include "files/file_texts.h"
#include "files/safe_write.h"
#include "get/box_texts.h"
#include "get/get.h"
#include "get/lines.h"
#include "platform/whole_file.h"

namespace qt {

namespace {

constexpr std::size_t file_size = 128;  // the image, then the file tail
constexpr std::size_t name_len = 16;

// The name typed after the prompt on row 18.
void read_name(System& sys) {
    sys.pf.console.go_to(42, 18);
    sys.st.fname = sys.pf.keyboard.read_word(name_len);
}

bool save_image(const State& st) {
    std::array<std::uint8_t, file_size> bytes{};
    std::copy(st.old_12.begin(), st.old_12.end(), bytes.begin());
    std::copy(st.tail.begin(), st.tail.end(), bytes.begin() + st.old_12.size());
    return safe_write(st.fname, bytes);
}

enum class Load { done, not_found, damaged };

// Only a whole file reaches the read buffer; a refused one leaves it as it was. Anything but a
// regular file (a FIFO, a terminal, a device) counts as no file at all.
Load load_image(State& st) {
    auto read = read_regular_file(st.fname, file_size);
    const auto* bytes = std::get_if<std::vector<std::uint8_t>>(&read);
    if (bytes == nullptr) return Load::not_found;
    if (bytes->size() < file_size) return Load::damaged;
    std::copy(bytes->begin(), bytes->end(), st.old_16.begin());
    const auto tail_start = st.old_16.begin() + st.old_12.size();
    std::copy(st.old_16.begin(), tail_start, st.old_12.begin());
    std::copy(tail_start, tail_start + st.tail.size(), st.tail.begin());
    st.flag1 = 2;
    return Load::done;
}

// The save's result in the help box, then a pause and a key.
void save_result(System& sys, std::uint8_t attr, std::string_view message) {
    Console& con = sys.pf.console;
    con.set_attr(attr);
    write_at(con, 9, 18, padded(message, 58, 19));
    write_at(con, 9, 19, padded("", 62));
    write_at(con, 9, 20, padded(box_text::press_any_key, 62, 16));
    write_at(con, 9, 21, padded("", 62));
    write_at(con, 9, 22, padded("", 62));
    sys.pf.wait_ms(1500);
    sys.pf.keyboard.read_key();
}

void load_refused(System& sys, std::string_view message) {
    Console& con = sys.pf.console;
    write_at(con, 9, 18, padded("", 62));
    write_at(con, 9, 19, padded(message, 69, 15));
    write_at(con, 9, 20, padded("", 62));
    write_at(con, 9, 21, padded(box_text::press_any_key, 62, 15));
    write_at(con, 9, 22, padded("", 62));
    con.go_to(57, 21);
    sys.pf.keyboard.read_key();
}

}  // namespace

void wrfile(System& sys) {
    Console& con = sys.pf.console;
    con.set_attr(0x0E);
    for (int i = 0; i < 5; ++i)
        write_at(con, 9, 18 + i, padded(file_text::save_prompt[static_cast<std::size_t>(i)], 62));
    read_name(sys);
    if (save_image(sys.st)) {
        tone_ms(sys, 350, 250);
        save_result(sys, 0x0E, file_text::write_complete);
    } else {
        err_sound(sys);
        save_result(sys, 0x04, file_text::write_failure);
    }
}

void refile(System& sys) {
    Console& con = sys.pf.console;
    con.set_attr(0x0E);
    for (int i = 0; i < 4; ++i)
        write_at(con, 9, 18 + i, padded(file_text::load_prompt[static_cast<std::size_t>(i)], 62));
    write_at(con, 9, 22, file_text::load_prompt_last);
    read_name(sys);
    switch (load_image(sys.st)) {
        case Load::done: break;
        case Load::not_found: load_refused(sys, file_text::not_found); break;
        case Load::damaged: load_refused(sys, file_text::damaged); break;
    }
    tone_ms(sys, 350, 250);
}

}  // namespace qt
