// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer log read as the batch store's index, one physical line at a time: its header
// names the columns (the log's own order until one does), a programming's "started" line is a
// claim, its outcome line finishes it, a "released" line frees it. A line torn short (fewer
// fields than the header, or inside a quote) is read for what it holds: one that names a
// programming's capcode 1 is an unfinished claim, whatever outcome it began to give.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/programmed_index.h"

namespace qt {

class LogReader {
public:
    // Text appended to the log, from where the last call stopped (from its start the first
    // time). Takes the lines ended by LF, and returns the bytes it took; what is left (a last
    // line without its line end, or with CR only) is read for what it holds until the next
    // call gives it again with whatever followed.
    std::size_t add(std::string_view text);
    // The index, with the last unended line read in.
    const ProgrammedIndex& index() const { return tail_ ? *tail_ : index_; }
    // The log was replaced or cut: start again from its first line.
    void clear();

private:
    void line(ProgrammedIndex& index, std::string_view text, bool ended);

    ProgrammedIndex index_;
    std::optional<ProgrammedIndex> tail_;  // index_ with the unended last line
    bool header_seen_ = false;
    // Columns as the header names them; the log's own order until a header says otherwise.
    std::size_t fields_ = 25, time_ = 0, operation_ = 1, outcome_ = 2, capcode1_ = 3,
                capcode2_ = 5, backup_ = 18, row_ = 19, label_ = 20, station_ = 21, cradle_ = 22,
                group_ = 23, claim_ = 24;
};

}  // namespace qt
