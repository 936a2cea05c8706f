// SPDX-License-Identifier: GPL-3.0-or-later
// Which pins of a USB bit-bang adapter or a GPIO header carry the cradle's lines, and which of
// them the cable inverts. Rows of data, chosen by name with --wiring.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace qt {

struct PinWiring {
    std::string_view name;
    std::string_view description;
    // Bit numbers on an FTDI chip's bit-bang bus (D0..D7).
    std::uint8_t clock_pin;
    std::uint8_t data_out_pin;
    std::uint8_t data_in_pin;
    // Inverted: the pin at 1 holds its line low (out), or reads 1 while the line is low (in).
    bool clock_inverted;
    bool data_out_inverted;
    bool data_in_inverted;

    // The pin levels for the lines' levels, and the line's level for the pin's.
    bool clock_pin_level(bool clock_high) const { return clock_high != clock_inverted; }
    bool data_out_pin_level(bool data_high) const { return data_high != data_out_inverted; }
    bool data_in_high(bool pin_level) const { return pin_level != data_in_inverted; }
};

// The cradle's own cable first: it is the default.
std::span<const PinWiring> pin_wirings();
std::optional<PinWiring> find_pin_wiring(std::string_view name);
inline constexpr std::string_view default_pin_wiring = "cradle";

}  // namespace qt
