// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/programmed_index.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/csv.h"

namespace qt {

namespace {

// Builds a lookup from capcode 1 to its latest complete programming out of the transfer log's CSV
// text. Columns are located by name in the header, and a name that is missing leaves that column's
// position unchanged. The header state and positions last between calls to add, so a growing log
// can be fed in pieces until clear resets everything.
void find_column(const std::vector<std::string>& header, std::string_view name,
                 std::size_t& column) {
    const auto at = std::find(header.begin(), header.end(), name);
    if (at != header.end()) column = static_cast<std::size_t>(at - header.begin());
}

}  // namespace

std::size_t ProgrammedIndex::add(std::string_view text) {
    CsvReader reader(text, false);
    std::vector<std::string> fields;
    while (reader.next(fields)) {
        // Only the first record can be a header; if it does not start with "time", it is handled
        // as data.
        if (!header_seen_) {
            header_seen_ = true;
            if (!fields.empty() && fields[0] == "time") {
                find_column(fields, "time", time_);
                find_column(fields, "operation", operation_);
                find_column(fields, "outcome", outcome_);
                find_column(fields, "capcode 1", capcode1_);
                find_column(fields, "backup", backup_);
                continue;
            }
        }
        // A record too short for the furthest column is skipped, which keeps the indexing below in
        // range.
        const std::size_t last = std::max({time_, operation_, outcome_, capcode1_, backup_});
        if (fields.size() <= last || fields[operation_] != "program" ||
            fields[outcome_] != "complete")
            continue;
        const std::string& c = fields[capcode1_];
        std::uint32_t capcode = 0;
        const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), capcode);
        if (ec != std::errc() || end != c.data() + c.size()) continue;
        // A later record replaces an earlier one.
        programmed_[capcode] = {std::move(fields[time_]), std::move(fields[backup_])};
    }
    // A last record without its line end is not counted, so the caller can offer it again once
    // complete.
    return reader.used();
}

const Programmed* ProgrammedIndex::find(std::uint32_t capcode1) const {
    const auto at = programmed_.find(capcode1);
    return at == programmed_.end() ? nullptr : &at->second;
}

void ProgrammedIndex::clear() { *this = ProgrammedIndex(); }

}  // namespace qt
