#include "screen/settings_screen.h"

#include <string>

#include "get/box_texts.h"
#include "get/get.h"
#include "get/lines.h"
#include "screen/screen_texts.h"
#include "screen/settings.h"

namespace qt {

namespace text = screen_text;

namespace {

constexpr std::uint8_t label_attr = 0x1E;

std::string_view on_off(bool on) { return on ? "ON" : "OFF"; }

void draw_title(System& sys) {
    Console& con = sys.pf.console;
    con.set_attr(0x2E);
    write_at(con, 15, 1, text::title);
    put_at(con, 6, 1, "\x1E");
    put_at(con, 3, 2, "\x11");
    put_at(con, 6, 2, "\x1F");
    put_at(con, 9, 2, "\x10");
    con.set_attr(0x12);
    write_at(con, 35, 2, text::rule);
    con.set_attr(label_attr);
    write_at(con, 11, 2, text::increase1);
    con.put(on_off(sys.st.flagc == 0));
    write_at(con, 56, 2, text::increase2);
    con.put(on_off(sys.st.flagm == 0));
}

// The screen's own marks beside a setting's value.
void decorate(Console& con, const Setting& setting, const Image& image) {
    switch (setting.item) {
        case Item::power_up_logo:
            if (!setting.note.empty()) put_at(con, 57, 8, setting.note);
            break;
        case Item::country:
            // With Russian the band range below shows in the label colour.
            if (field_get(image, field::country_code) == 3) write_at(con, 68, 13, "       ");
            break;
        case Item::pager_password:
            con.set_attr(0x12);
            write_at(con, 42, 12, text::right_labels[5]);
            con.set_attr(label_attr);
            break;
        case Item::band: write_at(con, 77, 13, setting.note); break;
        default: break;
    }
}

// Capcodes 4 to 6 show their one code's letter plain, then three more as a label.
bool repeated_letter(const Setting& setting) {
    return setting.capcode >= 4 &&
           (setting.item == Item::capcode_display || setting.item == Item::capcode_type);
}

void draw_settings(System& sys) {
    Console& con = sys.pf.console;
    Image& image = sys.st.old_12;
    normalise_ideographic_codes(image);
    con.set_attr(label_attr);
    for (const Setting& setting : settings_of(image, sys.st.MUTL)) {
        const int label_col = setting.col - static_cast<int>(setting.label.size());
        write_at(con, label_col, setting.row, setting.label);
        if (repeated_letter(setting)) {
            con.put(setting.value.substr(0, 1));
            con.write(setting.value.substr(1));
        } else {
            con.put(setting.value);
        }
        decorate(con, setting, image);
    }
    write_at(con, 2, 14, text::legend[0]);
    write_at(con, 2, 15, text::legend[1]);
}

// The notice after a pager read or a file load: shown once, acknowledged with a key.
void notice(System& sys, std::string_view what, bool bell) {
    Console& con = sys.pf.console;
    con.set_attr(0x0E);
    write_at(con, 9, 18, padded(what, 62, 16));
    write_at(con, 9, 19, padded("", 62));
    write_at(con, 9, 20, padded(box_text::press_any_key, 62, 16));
    write_at(con, 9, 21, padded("", 62));
    write_at(con, 9, 22, padded("", 62));
    if (bell) con.bell();
    sys.pf.wait_ms(1500);
    sys.pf.keyboard.read_key();
}

}  // namespace

void disp_menu(System& sys) {
    draw_title(sys);
    draw_settings(sys);
    draw_border(sys, 4, 75, 17, 23);
    draw_border(sys, 1, 80, 16, 16);
    draw_border(sys, 1, 80, 3, 24);
    if (sys.st.flag1 == 1) {
        sys.st.flag1 = 0;
        notice(sys, text::read_complete, true);
    }
    if (sys.st.flag1 == 2) {
        sys.st.flag1 = 0;
        notice(sys, text::load_complete, false);
    }
}

}  // namespace qt
