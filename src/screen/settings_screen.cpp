#include "screen/settings_screen.h"

#include <string>

#include "core/image_texts.h"
#include "get/box_texts.h"
#include "get/get.h"
#include "get/lines.h"
#include "screen/screen_texts.h"

namespace qt {

namespace text = screen_text;

namespace {

constexpr std::uint8_t label_attr = 0x1E;

char disp_letter(unsigned code) {
    switch (code) {
        case 0x0: return 'N';
        case 0x1: return 'P';
        case 0x2: return 'A';
        default: return 'I';
    }
}

char type_letter(unsigned bit) { return bit != 0 ? 'M' : 'P'; }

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

// Capcodes 4 to 6 have one code for all four positions: the first letter plain, the other
// three as a label.
void put_letters(Console& con, int n, auto letter_at) {
    if (n <= 3) {
        for (int p = 1; p <= 4; ++p) con.put(std::string(1, letter_at(p)));
    } else {
        con.put(std::string(1, letter_at(1)));
        con.write(std::string(3, letter_at(1)));
    }
}

void draw_capcodes(System& sys) {
    Console& con = sys.pf.console;
    Image& image = sys.st.old_12;
    normalise_ideographic_codes(image);
    con.set_attr(label_attr);
    for (int n = 1; n <= 6; ++n) {
        const int row = 4 + (n - 1) / 2;
        const bool left = n % 2 == 1;
        write_at(con, left ? 3 : 42, row, text::capcode_labels[static_cast<std::size_t>(n - 1)]);
        con.put(capcode_text(image, n));
        put_at(con, left ? 24 : 64, row, on_off(capcode_enabled(image, n)));
        con.go_to(left ? 28 : 68, row);
        put_letters(con, n, [&](int p) { return disp_letter(disp_code_get(image, n, p)); });
        con.go_to(left ? 34 : 73, row);
        put_letters(con, n, [&](int p) { return type_letter(mail_bit_get(image, n, p)); });
    }
}

std::string_view period_or_disable(const Image& image, Field enable, Field code,
                                   const std::array<std::string_view, 4>& periods) {
    if (field_get(image, enable) == 0) return text::disable;
    return periods[field_get(image, code)];
}

std::string country_text(unsigned code) {
    for (const auto& country : text::countries)
        if (country.code == code) return std::string(country.name);
    return format(" %x", code);
}

std::string pager_password(const Image& image) {
    std::string digits;
    for (int b : {int{field::agent_code.byte}, field::pin_digits_byte, field::pin_digits_byte + 1})
        digits += format("%02X", static_cast<unsigned>(image[static_cast<std::size_t>(b)]));
    return digits;
}

void option_row(Console& con, int i, std::string_view left_value) {
    const int row = 7 + i;
    write_at(con, 3, row, text::left_labels[static_cast<std::size_t>(i)]);
    con.put(left_value);
    write_at(con, 42, row, text::right_labels[static_cast<std::size_t>(i)]);
}

void draw_options(System& sys) {
    Console& con = sys.pf.console;
    const Image& image = sys.st.old_12;
    using namespace field;
    con.set_attr(label_attr);

    option_row(con, 0, period_or_disable(image, oos_bit, oos_code, text::oos_periods));
    con.put(rate_text(image));

    option_row(con, 1, field_get(image, mail_alert_bit) ? "ENABLE" : "DISABLE");
    const auto& logo = text::logos[field_get(image, logo_code)];
    con.put(logo.name);
    if (logo.chinese) put_at(con, 57, 8, text::chinese);

    option_row(con, 2, field_get(image, manual_write_off_bit) ? "OFF" : "ON");
    con.put(period_or_disable(image, seq_lock_bit, seq_lock_code, text::seq_lock_periods));

    option_row(con, 3, field_get(image, polarity_bit) ? "INVERTED" : "NORMAL  ");
    con.put(text::reminders[field_get(image, reminder_code)]);

    option_row(con, 4, field_get(image, date_mdy_bit) ? "MM-DD-YY" : "DD-MM-YY");
    const unsigned country = field_get(image, country_code);
    con.put(country_text(country));
    // With Russian the band range below shows in the label colour.
    if (country == 3) write_at(con, 68, 13, "       ");

    write_at(con, 3, 12, text::left_labels[5]);
    con.put(pager_password(image));
    con.set_attr(0x12);
    write_at(con, 42, 12, text::right_labels[5]);
    con.set_attr(label_attr);

    option_row(con, 6, frequency_text(image, sys.st.MUTL));
    con.put(sys.st.MUTL == 3 ? "450-466" : "137-174");
    write_at(con, 77, 13, "MHz");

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
    draw_capcodes(sys);
    draw_options(sys);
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
