// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/option_items.h"

#include <array>
#include <string>

#include "editor/items.h"
#include "editor/option_texts.h"
#include "get/get.h"
#include "get/lines.h"

namespace qt {

namespace {

void toggle(Image& image, Field f) { field_set(image, f, field_get(image, f) ^ 1u); }

// An enable bit beside a 2-bit period code: off, then each period in turn, then off again.
void rule_a(Image& image, Field enable, Field period) {
    if (field_get(image, enable) == 0) {
        field_set(image, enable, 1);
        field_set(image, period, 0);
    } else if (field_get(image, period) < 3) {
        field_set(image, period, field_get(image, period) + 1);
    } else {
        field_set(image, enable, 0);
    }
}

// 512 -> 1200 -> 2400 -> 512 bps; 1024, which only a pager or a file brings, -> 512.
void next_rate(Image& image) {
    static constexpr std::array<unsigned, 4> next = {2, 0, 3, 0};
    field_set(image, field::rate_code, next[field_get(image, field::rate_code)]);
}

// Only KESTRA (13) and DISABLE (15) are offered; other codes climb to them.
void next_logo(Image& image) {
    const unsigned code = field_get(image, field::logo_code);
    field_set(image, field::logo_code, code < 13 ? code + 1 : code == 15 ? 13 : 15);
}

// ENGLISH -> SPANISH -> FRENCH -> PORTUGESE -> RUSSIA -> ENGLISH; a code without a name stays.
void next_country(Image& image) {
    static constexpr std::array<unsigned, 5> cycle = {2, 5, 6, 7, 3};
    const unsigned code = field_get(image, field::country_code);
    for (std::size_t i = 0; i < cycle.size(); ++i)
        if (cycle[i] == code) {
            field_set(image, field::country_code, cycle[(i + 1) % cycle.size()]);
            return;
        }
}

// Blanks the value shown at a place in the current attribute and leaves the cursor there.
void clear_at(Console& con, int col, int row, std::size_t width) {
    write_at(con, col, row, std::string(width, ' '));
    con.go_to(col, row);
}

void pin_entry(System& sys) {
    // Covers the last four digits of the password the screen shows.
    clear_at(sys.pf.console, 30, 12, 4);
    pin_digits_set(sys.st.old_12, static_cast<std::uint16_t>(get_keyh(sys, 4)));
}

// The reference divider for a frequency in hertz: 12.5 kHz raster first, then 10 kHz.
void choose_ref_div(Image& image, std::uint32_t entry, std::uint32_t hz) {
    const bool low_band = entry / 1000000 == 1;
    if (hz % 12500 == 0)
        field_set(image, field::ref_div, low_band ? 0x10 : 0x18);
    else if (hz % 10000 == 0)
        field_set(image, field::ref_div, 0x14);
}

void frequency_entry(System& sys) {
    Image& image = sys.st.old_12;
    clear_at(sys.pf.console, 28, 13, 9);
    const std::uint32_t entry = get_keyd(sys, 7);  // in units of 100 Hz
    const std::uint32_t hz = entry * 100;
    choose_ref_div(image, entry, hz);
    const auto step = frequency_step(field_get(image, field::ref_div), sys.st.MUTL);
    // A divider of 0 (from a pager or a file) gives no step: nothing to store.
    if (!step) {
        err_sound(sys);
        return;
    }
    // Below the intermediate frequency the subtraction wraps, as the pager's arithmetic does.
    const std::uint32_t n = (hz - 21400000u) / *step;
    synth_n_set(image, n & 0xFFFFFu);
}

struct BandDefault {
    int band;
    unsigned ref_div;
    std::uint32_t synth_n;
};
// Switching the band sets its default frequency: 462 MHz and 159 MHz.
constexpr BandDefault band_450 = {3, 0x18, 0x011360};
constexpr BandDefault band_137 = {2, 0x14, 0x006B80};

void band_switch(System& sys) {
    const BandDefault& to = sys.st.MUTL == 2 ? band_450 : band_137;
    sys.st.MUTL = static_cast<std::int16_t>(to.band);
    field_set(sys.st.old_12, field::ref_div, to.ref_div);
    synth_n_set(sys.st.old_12, to.synth_n);
}

}  // namespace

void option_help(System& sys, int id) {
    for (const auto& help : option_text::help)
        if (help.id == id) write_help(sys, help.lines);
}

void option_edit(System& sys, int id) {
    Image& image = sys.st.old_12;
    using namespace field;
    switch (id) {
        case 25: rule_a(image, oos_bit, oos_code); break;
        case 26: next_rate(image); break;
        case 27: toggle(image, mail_alert_bit); break;
        case 28: next_logo(image); break;
        case 29: toggle(image, manual_write_off_bit); break;
        case 30: rule_a(image, seq_lock_bit, seq_lock_code); break;
        case 31: toggle(image, polarity_bit); break;
        case 32: field_set(image, reminder_code, (field_get(image, reminder_code) + 1) & 3u); break;
        case 33: toggle(image, date_mdy_bit); break;
        case 34: next_country(image); break;
        case 35: pin_entry(sys); break;
        case 37: frequency_entry(sys); break;
        case 38: band_switch(sys); break;
        default: break;
    }
}

}  // namespace qt
