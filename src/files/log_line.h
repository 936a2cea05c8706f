// SPDX-License-Identifier: GPL-3.0-or-later
// One record of the transfer log is one physical line. Text from outside (a list's label, the
// station's name, a cradle's name) is written with its control characters as visible escapes,
// so no record spans two lines and a tear never reaches the next; a label that a spreadsheet
// would take for a formula gets a leading apostrophe.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qt {

// Control characters (below 0x20, and 0x7F) as \r, \n, \t or \xHH, a backslash as \\.
std::string log_text(std::string_view text);
// log_text, after a leading apostrophe where the text starts with =, +, -, @, TAB or CR.
std::string log_label(std::string_view text);

// A physical line (without its line end) split into its fields, as far as it goes.
struct LogFields {
    std::vector<std::string> fields;
    bool open_quote = false;  // it ends inside a quoted field: torn
};
LogFields split_log_line(std::string_view line);

}  // namespace qt
