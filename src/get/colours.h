// SPDX-License-Identifier: GPL-3.0-or-later
// The screen's colours by role, as PC text attributes: background in the high nibble,
// foreground in the low one, bit 7 blink.
#pragma once

#include <cstdint>

namespace qt::colour {

inline constexpr std::uint8_t screen = 0x1F;        // bright white on blue: the settings screen
inline constexpr std::uint8_t frame = 0x1F;         // frames, and the writer's prompts in them
inline constexpr std::uint8_t label = 0x1E;         // yellow on blue: labels on the blue screens
inline constexpr std::uint8_t accent = 0x12;        // green on blue: the title rule, a plain label
inline constexpr std::uint8_t title = 0x2E;         // yellow on green
inline constexpr std::uint8_t help_text = 0x0E;     // yellow on black: the help box
inline constexpr std::uint8_t edited_value = 0x0E;  // a value cell while it is edited
inline constexpr std::uint8_t error_input = 0x8E;   // blinking yellow on black
inline constexpr std::uint8_t failure = 0x04;       // red on black: a failed transfer or save
inline constexpr std::uint8_t success = 0x02;       // green on black: a transfer that went right
inline constexpr std::uint8_t batch_line = 0x30;    // black on cyan: the batch on the bottom row

}  // namespace qt::colour
