// SPDX-License-Identifier: GPL-3.0-or-later
// How a code page 437 byte shows where the locale cannot encode its Unicode glyph: the
// terminal's line-drawing set (ACS) where it has the shape, plain ASCII for the rest.
#pragma once

#include <curses.h>

#include <cstdint>

namespace qt {

// Needs a running screen: the ACS set is the terminal's. ncurses itself puts ASCII in place
// of ACS shapes the terminal lacks.
chtype fallback_glyph(std::uint8_t byte);

}  // namespace qt
