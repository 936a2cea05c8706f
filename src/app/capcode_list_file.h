// SPDX-License-Identifier: GPL-3.0-or-later
// A capcode list file read and judged whole before any pager is touched.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "core/capcode_list.h"

namespace qt {

// The rows, or the line that says what is wrong: "FILE:LINE: what" (the line left out when the
// fault is the file's as a whole).
std::variant<std::vector<ListRow>, std::string> load_capcode_list(const std::string& file);

}  // namespace qt
