// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/image_texts.h"

namespace qt {

// Turns image values into display text, mostly by picking from fixed tables; the numbers come from
// the image functions.
std::string_view on_off(bool on) { return image_text::on_off[on ? 1 : 0]; }

std::string capcode_text(const Image& image, int n) {
    return std::to_string(capcode_get(image, n));
}

std::string_view rate_text(const Image& image) {
    // The two-bit code is 0 to 3, so it cannot index past the four entries.
    return image_text::rates[field_get(image, field::rate_code)];
}

std::string frequency_text(const Image& image, int band) {
    const auto hz = frequency_of_image(image, band);
    if (!hz) return std::string(image_text::no_frequency);
    return std::to_string(*hz) + std::string(image_text::hz);
}

}  // namespace qt
