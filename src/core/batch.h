// SPDX-License-Identifier: GPL-3.0-or-later
// A batch: the pagers programmed from one working image in one run, each meant to get a
// capcode 1 of its own, by stepping or from a capcode list. The screen's SPACE, the shell's
// program and every cradle of a multi-cradle batch share one; it locks itself.
#pragma once

#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

#include "core/capcode_list.h"
#include "core/programmed_index.h"
#include "core/records.h"
#include "core/state.h"

namespace qt {

struct BatchTally {
    int programmed = 0;  // ended complete
    int failed = 0;      // written, but not as the image says
    int refused = 0;     // stopped before the write pass
};

struct BatchResult {
    std::uint32_t capcode1 = 0;
    Outcome outcome = Outcome::complete;
    std::time_t when = 0;
};

// What one programming takes from the batch.
struct BatchTake {
    std::uint32_t capcode1 = 0;
    const ListRow* row = nullptr;  // the list row, when a list is in use
    std::uint64_t step = 0;        // the pager's place in a stepped sequence
};

// Which capcodes a stepped sequence steps, from the first pager's capcodes on.
struct Stepping {
    bool capcode1 = false;
    bool capcode2 = false;
};

class Batch {
public:
    // An empty list: none in use. Records may be none (no log to look in).
    Batch(std::vector<ListRow> list, bool allow_duplicates, Records* records);

    bool has_list() const { return !list_.empty(); }
    // The list sets capcode 2 too: its stepping is off.
    bool list_sets_capcode2() const;
    // Every pager is meant to get its own capcode 1: stepping is on or a list is in use.
    bool one_capcode_each(const State& st) const {
        return st.flagc == 0 || has_list() || stepping_.capcode1;
    }

    // The batch steps the capcodes itself, from those of `first` on, for pagers programmed side
    // by side: the k-th pager started gets the capcodes that k steps give, and the capcodes of
    // a pager that failed go to the next one started. (The screen steps its working image after
    // each programming instead.)
    void step(Stepping stepping, const State& first);
    // The capcodes the next pager would get, set in st: what an image file keeps for the next
    // run.
    void next_capcodes(State& st) const;

    // The capcodes the next programming writes, set in the working image: from the first list
    // row that the log does not show programmed and that no other programming holds, or the
    // image's own capcode 1. None when every row of the list is done.
    std::optional<BatchTake> take(State& st);
    // An earlier complete programming of this capcode 1 that the guard asks about: only in a
    // batch and unless duplicates are allowed. Without a log, one of this run (no time, no
    // backup).
    std::optional<Programmed> earlier(const State& st, std::uint32_t capcode1);
    // How the programming that took `taken` ended; `written` when its write pass ran.
    void done(const BatchTake& taken, Outcome outcome, bool written, std::time_t when);

    BatchTally tally() const;
    std::optional<BatchResult> last() const;
    // What the next programming writes as capcode 1, and its list row; none when the list is done.
    std::optional<BatchTake> next(const State& st) const;
    int rows() const { return static_cast<int>(list_.size()); }

private:
    std::optional<BatchTake> first_free(const State& st) const;  // under the lock
    std::uint64_t next_step() const;
    void set_step(State& st, std::uint64_t k) const;

    mutable std::mutex mutex_;
    std::vector<ListRow> list_;
    bool allow_duplicates_;
    Records* records_;
    std::unordered_set<std::uint32_t> done_here_;  // complete in this run, log or none
    std::unordered_set<const ListRow*> in_hand_;
    Stepping stepping_;
    State first_{0};
    std::uint64_t steps_taken_ = 0;           // the sequence's next place never taken
    std::set<std::uint64_t> steps_returned_;  // places of pagers that failed, to take again
    BatchTally tally_;
    std::optional<BatchResult> last_;
};

}  // namespace qt
