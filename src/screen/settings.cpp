// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/settings.h"

#include <algorithm>
#include <array>

#include "core/image_texts.h"
#include "get/lines.h"
#include "screen/screen_texts.h"

namespace qt {

namespace text = screen_text;

namespace {

// Turns an image and a band number into the settings as texts with their places, without changing
// the image. settings_of lists the four parts of each capcode first and then the option rows from
// option_places, taking each value from option_value and each note from option_note. setting_name
// and setting_text strip the screen's padding from such a setting, and band_named leads from a
// range text back to the band number.
char disp_letter(unsigned code) { return text::display_letters[std::min(code, 3u)]; }

char type_letter(unsigned bit) { return text::type_letters[bit != 0]; }

// Capcodes 4 to 6 have one code for all four positions; it shows four times.
std::string letters(auto letter_at) {
    // The positions count from 1. Display codes 0, 2, 1 and 12 give "NAPI", as 12 falls to the
    // last letter.
    std::string word;
    for (int p = 1; p <= 4; ++p) word += letter_at(p);
    return word;
}

std::string_view period_or_disable(const Image& image, Field enable, Field code,
                                   const std::array<std::string_view, 4>& periods) {
    // The enable field decides first: while it is 0 the period code stays in the image but does
    // not show. The code is an unchecked index and has to be 0 to 3.
    if (field_get(image, enable) == 0) return text::disable;
    return periods[field_get(image, code)];
}

std::string country_text(unsigned code) {
    for (const auto& country : text::countries)
        if (country.code == code) return std::string(country.name);
    // A code outside the table shows as a blank and its hexadecimal digits, so 0xD becomes " d".
    return format(" %x", code);
}

std::string pager_password(const Image& image) {
    std::string digits;
    // Three bytes make six digits: an agent code of 0x12 followed by 0x34 and 0x56 reads "123456".
    for (int b : {int{field::agent_code.byte}, field::pin_digits_byte, field::pin_digits_byte + 1})
        digits += format("%02X", static_cast<unsigned>(image[static_cast<std::size_t>(b)]));
    return digits;
}

// The option rows 7 to 13, left value at column 28, right value at column 68.
struct OptionPlace {
    Item item;
    bool right;
    int row;
};
// The order here is the order in which settings_of lists the options and the screen draws them.
// Each row has to stay within 7 to 13, because row - 7 is the index into the label tables. Row 12
// has no right entry, since its right side is a label without a value.
constexpr std::array<OptionPlace, 13> option_places = {{
    {Item::out_of_service, false, 7},
    {Item::signal_rate, true, 7},
    {Item::mail_alert, false, 8},
    {Item::power_up_logo, true, 8},
    {Item::manual_write, false, 9},
    {Item::seq_lockout, true, 9},
    {Item::polarity, false, 10},
    {Item::reminder, true, 10},
    {Item::date_format, false, 11},
    {Item::country, true, 11},
    {Item::pager_password, false, 12},
    {Item::frequency, false, 13},
    {Item::band, true, 13},
}};

std::string option_value(Item item, const Image& image, int band) {
    using namespace field;
    // Two-state fields index their pair directly, 0 giving the first text, so the order inside
    // each pair carries the meaning.
    switch (item) {
        case Item::out_of_service:
            return std::string(period_or_disable(image, oos_bit, oos_code, text::oos_periods));
        case Item::signal_rate: return std::string(rate_text(image));
        case Item::mail_alert:
            return std::string(text::mail_alert[field_get(image, mail_alert_bit)]);
        case Item::power_up_logo: return std::string(text::logos[field_get(image, logo_code)].name);
        case Item::manual_write:
            return std::string(text::manual_write[field_get(image, manual_write_off_bit)]);
        case Item::seq_lockout:
            return std::string(
                period_or_disable(image, seq_lock_bit, seq_lock_code, text::seq_lock_periods));
        case Item::polarity: return std::string(text::polarity[field_get(image, polarity_bit)]);
        case Item::reminder: return std::string(text::reminders[field_get(image, reminder_code)]);
        case Item::date_format:
            return std::string(text::date_formats[field_get(image, date_mdy_bit)]);
        case Item::country: return country_text(field_get(image, country_code));
        case Item::pager_password: return pager_password(image);
        case Item::frequency: return frequency_text(image, band);
        // Any band other than 3 shows the first range.
        case Item::band: return std::string(text::bands[band == 3]);
        default: return {};
    }
}

std::string_view option_note(Item item, const Image& image) {
    // Logo codes 7 and 12 have the same name once trimmed; only this note tells them apart.
    if (item == Item::power_up_logo && text::logos[field_get(image, field::logo_code)].chinese)
        return text::chinese;
    if (item == Item::band) return text::mhz;
    return {};
}

}  // namespace

std::vector<Setting> settings_of(const Image& image, int band) {
    std::vector<Setting> settings;
    for (int n = 1; n <= 6; ++n) {
        // Two capcodes share a row, the odd one on the left: 1 and 2 go to row 4, 3 and 4 to row
        // 5, 5 and 6 to row 6.
        const int row = 4 + (n - 1) / 2;
        const bool left = n % 2 == 1;
        const auto label = text::capcode_labels[static_cast<std::size_t>(n - 1)];
        auto part = [&](Item item, int col, std::string value) {
            // The distance from Item::capcode picks the part's name, so the four capcode items
            // must stay together in Item, in the order of capcode_parts.
            const auto index =
                static_cast<std::size_t>(item) - static_cast<std::size_t>(Item::capcode);
            settings.push_back({item,
                                n,
                                item == Item::capcode ? label : std::string_view{},
                                text::capcode_parts[index],
                                col,
                                row,
                                std::move(value),
                                {}});
        };
        part(Item::capcode, left ? 16 : 55, capcode_text(image, n));
        part(Item::capcode_enable, left ? 24 : 64, std::string(on_off(capcode_enabled(image, n))));
        part(Item::capcode_display, left ? 28 : 68,
             letters([&](int p) { return disp_letter(disp_code_get(image, n, p)); }));
        part(Item::capcode_type, left ? 34 : 73,
             letters([&](int p) { return type_letter(mail_bit_get(image, n, p)); }));
    }
    // These settings carry capcode 0, by which setting_name knows them from the parts of a capcode
    // row.
    for (const auto& place : option_places) {
        const auto i = static_cast<std::size_t>(place.row - 7);
        settings.push_back({place.item,
                            0,
                            place.right ? text::right_labels[i] : text::left_labels[i],
                            {},
                            place.right ? 68 : 28,
                            place.row,
                            option_value(place.item, image, band),
                            option_note(place.item, image)});
    }
    return settings;
}

std::optional<int> band_named(std::string_view range) {
    // The ranges stand in band order from 2 up, so index 1 means band 3. The text has to match
    // exactly, without padding.
    for (std::size_t i = 0; i < text::bands.size(); ++i)
        if (text::bands[i] == range) return static_cast<int>(i) + 2;
    return std::nullopt;
}

std::string setting_name(const Setting& setting) {
    if (setting.capcode == 0) return std::string(trimmed(setting.label, " -:"));
    // The label comes from the table, not from the setting, because only the number part of a
    // capcode carries one.
    const auto label = text::capcode_labels[static_cast<std::size_t>(setting.capcode - 1)];
    std::string name(trimmed(label, " -"));
    // The number itself has an empty part and is named by the label alone, "Capcode #1".
    if (!setting.part.empty()) name += " " + std::string(setting.part);
    return name;
}

std::string setting_text(const Setting& setting) {
    std::string value(trimmed(setting.value));
    if (!setting.note.empty()) value += " " + std::string(setting.note);
    return value;
}

}  // namespace qt
