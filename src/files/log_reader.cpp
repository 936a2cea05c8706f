// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/log_reader.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "core/batch_store.h"
#include "files/log_line.h"

namespace qt {

namespace {

// Leaves column as it was when the header lacks the name, so its default position stands.
void find_column(const std::vector<std::string>& header, std::string_view name,
                 std::size_t& column) {
    const auto at = std::find(header.begin(), header.end(), name);
    if (at != header.end()) column = static_cast<std::size_t>(at - header.begin());
}

// The whole cell has to be a number that fits N: an empty cell, 12a, a leading space or an
// overflow gives none, as does a column past the line's end.
template <class N = std::uint32_t>
std::optional<N> number(const std::vector<std::string>& fields, std::size_t at) {
    if (at >= fields.size()) return std::nullopt;
    const std::string& c = fields[at];
    N n = 0;
    const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), n);
    if (c.empty() || ec != std::errc() || end != c.data() + c.size()) return std::nullopt;
    return n;
}

std::string cell(const std::vector<std::string>& fields, std::size_t at) {
    return at < fields.size() ? fields[at] : std::string();
}

// The largest 64-bit number, 18446744073709551615, has twenty digits, so zero-padded ids all share
// one width.
constexpr std::size_t claim_digits = 20;

}  // namespace

void LogReader::line(ProgrammedIndex& index, std::string_view text, bool ended) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    LogFields split = split_log_line(text);
    std::vector<std::string>& f = split.fields;
    // Only the first line can be a header; if it is not one, it is read on as a record under the
    // default columns.
    if (!header_seen_) {
        header_seen_ = true;
        if (f[0] == "time" && ended) {
            fields_ = f.size();
            find_column(f, "time", time_);
            find_column(f, "operation", operation_);
            find_column(f, "outcome", outcome_);
            find_column(f, "capcode 1", capcode1_);
            find_column(f, "capcode 2", capcode2_);
            find_column(f, "backup", backup_);
            find_column(f, "list row", row_);
            find_column(f, "label", label_);
            find_column(f, "station", station_);
            find_column(f, "cradle", cradle_);
            find_column(f, "group", group_);
            find_column(f, "claim", claim_);
            return;
        }
    }
    if (cell(f, operation_) != "program") return;
    // A capcode cut short could name another one: only one followed by the next field counts.
    const auto capcode1 = f.size() > capcode1_ + 1 ? number(f, capcode1_) : std::nullopt;
    if (!capcode1) return;
    // A line without its line end was cut by the end of its write; a claim's number has its
    // twenty digits unless the line was cut inside it.
    const std::string& claim_text = claim_ < f.size() ? f[claim_] : std::string();
    const bool torn = !ended || split.open_quote || f.size() < fields_ ||
                      (!claim_text.empty() && claim_text.size() != claim_digits);
    const Claimant by{cell(f, station_), cell(f, cradle_)};
    const std::string outcome = cell(f, outcome_);
    const std::uint64_t id = number<std::uint64_t>(f, claim_).value_or(0);
    if (torn || outcome == "started") {
        Unfinished claim{id,
                         *capcode1,
                         number(f, capcode2_),
                         static_cast<int>(number(f, row_).value_or(0)),
                         cell(f, label_),
                         by,
                         cell(f, time_)};
        // The group may itself be the cut field, 23 left as 2, so a torn line gives none.
        index.claimed(claim, torn ? std::nullopt : number(f, group_));
    } else if (outcome == "released") {
        index.released(*capcode1);
    } else if (outcome != "duplicate confirmed" && outcome != "held by an unfinished claim") {
        // The two outcomes excluded above leave the index as it is; of the rest, only complete
        // passes on a time and a backup.
        std::optional<Programmed> complete;
        if (outcome == "complete") complete = Programmed{cell(f, time_), cell(f, backup_)};
        index.ended(*capcode1, by, id, std::move(complete));
    }
}

// Given ten bytes with the only LF at offset 6, it takes 7 and reads the other 3 provisionally;
// the caller has to pass those 3 again at the front of the next text.
std::size_t LogReader::add(std::string_view text) {
    std::size_t used = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos;
         end = text.find('\n', used)) {
        line(index_, text.substr(used, end - used), true);
        used = end + 1;
    }
    // The earlier tail's text has come again in this call; its old reading, if kept, would hide
    // index_ from index().
    tail_.reset();
    if (used < text.size()) {
        // Read as it stands, on a copy: the rest of it may still come.
        const bool header_seen = header_seen_;
        tail_ = index_;
        line(*tail_, text.substr(used), false);
        // An unended first line sets the flag too; put back, it lets the full header still be
        // recognised when it comes.
        header_seen_ = header_seen;
    }
    return used;
}

// A fresh object also brings back the default columns and the wait for a header.
void LogReader::clear() { *this = LogReader(); }

}  // namespace qt
