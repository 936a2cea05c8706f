// SPDX-License-Identifier: GPL-3.0-or-later
// Which capcodes 1 the transfer log shows as programmed: every line of a programming that
// ended complete, by its capcode 1. Built once from the whole log, then kept current from the
// lines appended to it, by this instance or another one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qt {

struct Programmed {
    std::string time;    // as the log has it
    std::string backup;  // the backup kept of the pager before it was written
};

class ProgrammedIndex {
public:
    // Text appended to the log, from where the last call stopped (from its start the first
    // time). Takes whole lines only and returns the bytes it took, so that a line still being
    // written is given again with the rest of it.
    std::size_t add(std::string_view text);
    // The latest complete programming with this capcode 1.
    const Programmed* find(std::uint32_t capcode1) const;
    // The log was replaced or cut: start again from its first line.
    void clear();
    std::size_t size() const { return programmed_.size(); }

private:
    bool header_seen_ = false;
    // Columns as the header names them; the log's own order until a header says otherwise.
    std::size_t time_ = 0, operation_ = 1, outcome_ = 2, capcode1_ = 3, backup_ = 18;
    std::unordered_map<std::uint32_t, Programmed> programmed_;
};

}  // namespace qt
