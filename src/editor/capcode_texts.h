// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the capcode items, as the help box shows them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace qt::capcode_text {

using Lines = std::array<std::string_view, 5>;

// In the help lines "1st" stands for the capcode's ordinal and "#" for its number.
inline constexpr std::array<std::string_view, 6> ordinals = {"1st", "2nd", "3rd",
                                                             "4th", "5th", "6th"};

inline constexpr Lines number_first = {
    "     [ 1st Capcode(address) input  ]",
    "   1. Press ENTER ,You can change 1st Capcode(address).",
    "      Please input Capcode # ( 7 Dec digit ).",
    "",
    "",
};
inline constexpr Lines number_other = {
    "     [ 1st Capcode(address) input  ]",
    "   1. Press ENTER ,You can change 1st Capcode(address).",
    "",
    "   2. Please input Capcode # ( 7 Dec digit ).",
    "",
};
// Row 22 of the number help of capcodes 1 and 2; plain output, 61 wide.
inline constexpr std::array<std::string_view, 2> increase_hints = {
    "   2. Press [F1] to change Capcode 1 Increase :(ON/OFF).",
    "   2. Press [F2] to change Capcode 2 Increase :(ON/OFF).",
};
inline constexpr std::size_t increase_hint_width = 61;

inline constexpr Lines enable = {
    "     [ 1st Capcode(address) ENABLE ]",
    " Press ENTER ,You can change 1st Capcode(address) enable.",
    "   ON  : Capcode(address) enable  .",
    "   OFF : Capcode(address) disable  .",
    "",
};
inline constexpr std::string_view enable_capcode3_row19 =
    " Press enter ,You can change 3rd Capcode(address) enable.";

inline constexpr Lines display = {
    "     [ Message Display for 1st Capcode(address) ]",
    "   Press ENTER ,You can change the Message Display .",
    "N: Numeric Message Display    A: Alpha-numeric Message Display",
    "P: PRC Numeric Mode Display   I: Ideo-graphic Message Display",
    "",
};

inline constexpr Lines type = {
    "     [ Message Type for 1st Capcode(address) ]",
    "   Press ENTER ,You can change the Message type.",
    "   P : Personal message for current Capcode.",
    "   M : Mail drop message for current Capcode.",
    "",
};

// After a refused number.
inline constexpr std::string_view input_error = "Input data error !";
inline constexpr std::string_view address_range = "   address must be between 0000008 to 2097151";

// The letters of a display or type choice and the code each leaves in cou1.
struct Choice {
    char letter;
    std::uint8_t code;
};
inline constexpr std::array<Choice, 4> display_choices = {{
    {'A', 0x22},
    {'I', 0xCC},
    {'N', 0x00},
    {'P', 0x11},
}};
inline constexpr std::array<Choice, 2> type_choices = {{{'M', 0xFF}, {'P', 0x00}}};

}  // namespace qt::capcode_text
