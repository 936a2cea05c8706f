// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the settings screen, as the screen shows them.
#pragma once

#include <array>
#include <string_view>

namespace qt::screen_text {

inline constexpr std::string_view title = "     QT-650 & QT-640  Pager Programmer VER4.2   ";
inline constexpr std::string_view rule = "==============";
inline constexpr std::string_view increase1 = "Capcode#1 Increase:";
inline constexpr std::string_view increase2 = "Capcode#2 Increase:";

// The arrow keys beside the title, as glyphs.
struct Glyph {
    int col;
    int row;
    std::string_view glyph;
};
inline constexpr std::array<Glyph, 4> arrows = {{
    {6, 1, "\x1E"},
    {3, 2, "\x11"},
    {6, 2, "\x1F"},
    {9, 2, "\x10"},
}};

// Two-state values, the one for 0 (off, false) first.
using Pair = std::array<std::string_view, 2>;

// The letters of a capcode's display codes 0 to 3 (higher codes show as 3) and of its types.
inline constexpr std::array<char, 4> display_letters = {'N', 'P', 'A', 'I'};
inline constexpr std::array<char, 2> type_letters = {'P', 'M'};

inline constexpr std::array<std::string_view, 6> capcode_labels = {
    "Capcode #1 - ", "Capcode #2 - ", "Capcode #3 - ",
    "Capcode #4 - ", "Capcode #5 - ", "Capcode #6 - ",
};

// The parts of a capcode row, named for lines of their own: number, on/off, display codes,
// message types.
inline constexpr std::array<std::string_view, 4> capcode_parts = {"", "Enable", "Message Display",
                                                                  "Message Type"};

// Option rows 7 to 13: left label (value at 28), right label (value at 68).
inline constexpr std::array<std::string_view, 7> left_labels = {
    "Out Of Service Area    - ", "Mail Alert             - ", "Pager Manual Write     - ",
    "Pocsag Signal Polarity - ", "Date Display Format    - ", "Pass Word1             - ",
    "FREQUENCE :            - ",
};
inline constexpr std::array<std::string_view, 7> right_labels = {
    "Pocsag Signal Rate      - ", "Power Up Logo           - ", "Sequential Lockout      - ",
    "Reminder Alert          - ", "Table of Country Code   - ", "PC PROGRAM PASSWORD",
    "FREQUENCE RANGE:        - ",
};

inline constexpr std::array<std::string_view, 4> oos_periods = {"1 MIN. ", "2 MIN. ", "5 MIN. ",
                                                                "10 MIN."};
inline constexpr std::array<std::string_view, 4> seq_lock_periods = {"30 seconds ", "60 seconds ",
                                                                     "120 seconds", "240 seconds"};
inline constexpr std::array<std::string_view, 4> reminders = {"DISABLE", "2 MIN. ", "10 MIN. ",
                                                              "1 HOUR "};
inline constexpr std::string_view disable = "DISABLE";
inline constexpr Pair mail_alert = {"DISABLE", "ENABLE"};
inline constexpr Pair manual_write = {"ON", "OFF"};  // the bit turns manual writing off
inline constexpr Pair polarity = {"NORMAL  ", "INVERTED"};
inline constexpr Pair date_formats = {"DD-MM-YY", "MM-DD-YY"};

struct CountryName {
    unsigned code;
    std::string_view name;
};
inline constexpr std::array<CountryName, 5> countries = {{
    {2, "ENGLISH    "},
    {3, "RUSSIA      "},
    {5, "SPANISH    "},
    {6, "FRENCH     "},
    {7, "PORTUGESE  "},
}};

struct Logo {
    std::string_view name;
    bool chinese;
};
inline constexpr std::array<Logo, 16> logos = {{
    {"KORU NET", false},
    {"ZEPHYR 3", false},
    {"Brambleon", false},
    {"ORBCALL", false},
    {"Quillory", false},
    {"Vermond ", false},
    {"R.T. MVX", false},
    {"OTTER   ", false},
    {"BELVO  ", false},
    {"TRIVANEX", false},
    {"SOLMEX ", false},
    {"NORTHWAVE", true},
    {"OTTER", true},
    {"KESTRA   ", false},
    {"MIRA KESTRA", true},
    {"DISABLE", false},
}};
inline constexpr std::string_view chinese = "[CHINESE]";

inline constexpr Pair bands = {"137-174", "450-466"};  // MUTL 2, MUTL 3
inline constexpr std::string_view mhz = "MHz";

inline constexpr std::array<std::string_view, 2> legend = {
    "[SPACE bar] : Program Pager  [F4] : Write To File     [F9]  : Verify Pager",
    "[F3] : Read Pager            [F5] : Read From File    [F10] : Exit Prog   ",
};

inline constexpr std::string_view read_complete = "Read data is complete   !";
inline constexpr std::string_view load_complete = "Read from file is complete  !";

}  // namespace qt::screen_text
