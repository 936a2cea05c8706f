// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer log as a test reads it back: the header checked, then one row of fields a line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qt::test {

using LogRow = std::vector<std::string>;

// Column numbers of a row.
namespace col {
inline constexpr std::size_t time = 0, operation = 1, outcome = 2, frequency = 15, baud = 16,
                             agent = 17, backup = 18, list_row = 19, label = 20,
                             station = 21, cradle = 22, group = 23, claim = 24, count = 25;
inline constexpr std::size_t capcode(int n) { return 3 + 2 * static_cast<std::size_t>(n - 1); }
inline constexpr std::size_t enable(int n) { return capcode(n) + 1; }
}  // namespace col

// Throws unless every line is whole: CRLF-ended, RFC 4180 fields, 25 of them, the header first.
// A missing file has no rows. With `torn`, a line that is not whole (a kill cut it) goes there
// instead, and the reading goes on.
std::vector<LogRow> log_rows(const std::filesystem::path& file = "qtprog-log.csv",
                             std::vector<std::string>* torn = nullptr);

// The rows that end a transfer: each programming's start line left out.
std::vector<LogRow> finished(std::vector<LogRow> rows);

}  // namespace qt::test
