// SPDX-License-Identifier: GPL-3.0-or-later
// Texts that the help box shows for more than one command.
#pragma once

#include <string_view>

namespace qt::box_text {

inline constexpr std::string_view press_any_key = "Press any  key  to continue ...";
// At column 20 of row 22, over the help box, for a key that is not known there.
inline constexpr std::string_view error_input = " Error input !";

}  // namespace qt::box_text
