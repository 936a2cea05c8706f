// SPDX-License-Identifier: GPL-3.0-or-later
// Every setting of a working image as the settings screen shows it, in the screen's order: the
// one source of labels and value texts for the screen and for the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/image.h"

namespace qt {

enum class Item : std::uint8_t {
    capcode,
    capcode_enable,
    capcode_display,
    capcode_type,
    out_of_service,
    signal_rate,
    mail_alert,
    power_up_logo,
    manual_write,
    seq_lockout,
    polarity,
    reminder,
    date_format,
    country,
    pager_password,
    frequency,
    band,
};

struct Setting {
    Item item;
    int capcode;             // 1..6 for the parts of a capcode row, 0 otherwise
    std::string_view label;  // written just before the value; the other parts of a capcode row
                             // have none on the screen
    std::string_view part;   // what such an unlabelled part is, for lines of its own
    int col, row;            // the value's first cell
    std::string value;       // as the screen writes it, padding and all
    std::string_view note;   // shown apart from the value: [CHINESE] by the logo, MHz by the band
};

// band is MUTL: 2 for 137-174 MHz, 3 for 450-466 MHz.
std::vector<Setting> settings_of(const Image& image, int band);

// The band a range text names ("137-174": 2, "450-466": 3), as the screen shows it.
std::optional<int> band_named(std::string_view range);

// The label without the screen's padding and separator, with the part: "Capcode #1 Enable".
std::string setting_name(const Setting& setting);
// The value without padding, with its note: "OTTER [CHINESE]".
std::string setting_text(const Setting& setting);

}  // namespace qt
