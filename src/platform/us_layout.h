// SPDX-License-Identifier: GPL-3.0-or-later
// The US PC keyboard: the whole key code (scan code high, character low) of a character.
#pragma once

#include <cstdint>
#include <optional>

namespace qt {

// Printable ASCII, ENTER, TAB, BACKSPACE, ESC and the other control characters; nothing else.
std::optional<std::uint16_t> us_key_of(char32_t c);

}  // namespace qt
