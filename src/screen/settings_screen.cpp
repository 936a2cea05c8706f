// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/settings_screen.h"

#include <string>

#include "core/image_texts.h"
#include "get/colours.h"
#include "get/get.h"
#include "get/help_box.h"
#include "get/lines.h"
#include "screen/screen_texts.h"
#include "screen/settings.h"

namespace qt {

namespace text = screen_text;

namespace {

// Draws the settings screen from the shared state and then shows a pending notice. disp_menu sets
// the order: title, settings, frames, and last the message that flag1 asks for, which waits for a
// key. draw_settings takes labels, places and values from settings_of and leaves the extra marks
// to decorate; both write in the console's current attribute, so whoever changes it has to set it
// back.
void draw_title(System& sys) {
    Console& con = sys.pf.console;
    con.set_attr(colour::title);
    write_at(con, 15, 1, text::title);
    for (const auto& arrow : text::arrows) put_at(con, arrow.col, arrow.row, arrow.glyph);
    con.set_attr(colour::accent);
    write_at(con, 35, 2, text::rule);
    con.set_attr(colour::label);
    write_at(con, 11, 2, text::increase1);
    // A flag of 0 means that the increase is ON. put goes on at the cursor, right behind the
    // label.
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
        // These blanks lie on the cells of the band range, so the country has to come before the
        // band in the list of settings; the other way round they would wipe the range out.
        case Item::country:
            // With Russian the band range below shows in the label colour.
            if (field_get(image, field::country_code) == 3)
                write_at(con, 68, 13, std::string(text::bands[0].size(), ' '));
            break;
        case Item::pager_password:
            con.set_attr(colour::accent);
            write_at(con, 42, 12, text::right_labels[5]);
            // draw_settings sets the label colour once, before its loop, so the settings after
            // this one depend on getting it back.
            con.set_attr(colour::label);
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
    // This works on the state's own image, before settings_of reads it: a redraw can change stored
    // display codes.
    normalise_ideographic_codes(image);
    con.set_attr(colour::label);
    for (const Setting& setting : settings_of(image, sys.st.MUTL)) {
        // The label ends just before the value: "Capcode #1 - " has 13 characters, so with its
        // value at column 16 it starts at column 3.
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
    sys.pf.console.set_attr(colour::help_text);
    message_box(sys, press_key_rows({what, help_box::width, 16}), {.bell = bell, .pause_ms = 1500});
}

}  // namespace

void draw_outer_frame(System& sys) { draw_border(sys, 1, 80, 3, 24); }

void disp_menu(System& sys) {
    draw_title(sys);
    draw_settings(sys);
    draw_help_frame(sys);
    draw_border(sys, 1, 80, 16, 16);
    draw_outer_frame(sys);
    if (sys.st.flag1 == 1) {
        // Cleared before the notice waits for its key, so that the message does not come up again
        // on the next pass, even if the wait is left by an exception.
        sys.st.flag1 = 0;
        notice(sys, text::read_complete, true);
    }
    if (sys.st.flag1 == 2) {
        sys.st.flag1 = 0;
        notice(sys, text::load_complete, false);
    }
}

}  // namespace qt
