// SPDX-License-Identifier: GPL-3.0-or-later
// A capcode list: the capcodes a network operator assigned, one pager a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qt {

struct ListRow {
    int row = 0;   // among the pagers' rows, from 1
    int line = 0;  // where it stands in the file, from 1
    std::uint32_t capcode1 = 0;
    std::optional<std::uint32_t> capcode2;
    std::string label;  // free text: a customer, an order
};

struct ListError {
    int line = 0;  // 0: the list as a whole
    std::string what;
};

// CSV: capcode 1, optionally capcode 2, optionally a label; an optional header line first;
// blank lines skipped. Every capcode lies in 8..2097151 and no capcode 1 comes twice.
std::variant<std::vector<ListRow>, ListError> parse_capcode_list(std::string_view text);

}  // namespace qt
