// SPDX-License-Identifier: GPL-3.0-or-later
// Values of the working image as the settings screen shows them, for every part that reports
// them: the screen itself, the command line and the transfer records.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/image.h"

namespace qt {

namespace image_text {
inline constexpr std::array<std::string_view, 2> on_off = {"OFF", "ON"};
inline constexpr std::array<std::string_view, 4> rates = {"512 ", "1024", "1200 ", "2400 "};
inline constexpr std::string_view hz = "Hz";
inline constexpr std::string_view no_frequency = "?????????Hz";
}  // namespace image_text

std::string_view on_off(bool on);
std::string capcode_text(const Image& image, int n);  // decimal
std::string_view rate_text(const Image& image);
// Hertz with "Hz"; question marks when no reference divider gives a step.
std::string frequency_text(const Image& image, int band);

}  // namespace qt
