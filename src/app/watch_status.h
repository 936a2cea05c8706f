// SPDX-License-Identifier: GPL-3.0-or-later
// What each cradle of a watched batch waits for, as one line per cradle that whoever shows it
// updates in place, and the batch's tally: done, failed and refused pagers per cradle and in
// all. The cradles' threads tell their events; it locks itself.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "link/transfer.h"

namespace qt {

class WatchStatus {
public:
    // Gets a cradle's new line; called only when the line changes.
    using Show = std::function<void(std::size_t cradle, const std::string& line)>;

    // Lines and the tally name their cradles when there are several.
    WatchStatus(std::vector<std::string> cradles, Show show);

    void waiting(std::size_t cradle);  // for a pager to be put in
    void held(std::size_t cradle);     // a pager in, the count may be reached without it
    // "programming 3/8": block 3 of 8 of the write pass.
    void progress(std::size_t cradle, Pass pass, int block, int blocks);
    // The pager's end: counted, and the line says to take it out.
    void ended(std::size_t cradle, Outcome outcome);

    // "sim:a.bin 2 done, 0 failed, 1 refused; sim:b.bin ...; in all 3 done, 0 failed, 1 refused"
    std::string tally() const;

private:
    struct Cradle {
        std::string line;
        unsigned done = 0;
        unsigned failed = 0;
        unsigned refused = 0;
    };
    void show(std::size_t cradle, std::string line);  // under the lock

    mutable std::mutex mutex_;
    std::vector<std::string> names_;
    Show show_;
    std::vector<Cradle> cradles_;
};

}  // namespace qt
