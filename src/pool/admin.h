// SPDX-License-Identifier: GPL-3.0-or-later
// What `qtprog pool` does in the pool: lists imported, the tallies and records read, held
// rows released. Every value goes to the server as a bound parameter. Each throws pg::Error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/capcode_list.h"
#include "pool/pg.h"

namespace qt::pool {

// Rows of text under their column names.
struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// A capcode 1 of the file that the pool holds already: where it stands in the file, and where
// in the pool. Line 0: the list's name is taken.
struct Clash {
    int line = 0;
    std::uint32_t capcode1 = 0;
    std::string where;
};

// Adds a list of these rows, named `list`, from `file`: all of them in one transaction, or
// none when one clashes. The number of rows added.
std::variant<int, Clash> import_list(pg::Connection& c, const std::string& list,
                                     const std::string& file, const std::vector<ListRow>& rows);
// Per list: rows free, held, complete; per station: pagers programmed today, failures today,
// last seen.
std::vector<Table> status(pg::Connection& c);
// Every transfer the stations recorded, oldest first: the log's columns, then station and
// cradle. `since` is a time as PostgreSQL reads one.
Table records(pg::Connection& c, const std::optional<std::string>& since,
              std::optional<std::uint32_t> capcode1);
// Frees one held row, noting who did it; what was done, or why nothing was, on one line, and
// whether it was freed.
std::pair<bool, std::string> release_row(pg::Connection& c, long long row,
                                         const std::string& operator_name);

}  // namespace qt::pool
