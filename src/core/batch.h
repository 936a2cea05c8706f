// SPDX-License-Identifier: GPL-3.0-or-later
// A batch: the pagers programmed from one working image in one run, each meant to get a
// capcode 1 of its own, by stepping or from a capcode list. The batch is the policy (the
// sequence, the list's order, the guard's question); what must hold for everyone sharing the
// folder (claims, what went out, the tally, the group of eight's start) is its store's. The
// screen's SPACE, the shell's program and every cradle of a multi-cradle batch share one; it
// locks itself.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/batch_store.h"
#include "core/capcode_list.h"
#include "core/capcode_step.h"
#include "core/records.h"
#include "core/state.h"

namespace qt {

struct BatchResult {
    std::uint32_t capcode1 = 0;
    Outcome outcome = Outcome::complete;
    std::time_t when = 0;
};

// What one programming takes from the batch.
struct BatchTake {
    std::uint32_t capcode1 = 0;
    int row = 0;             // the list row (ListRow::row), when a list is in use; 0: none
    std::uint64_t step = 0;  // the pager's place in a stepped sequence
    std::optional<Claim> claim;  // once the store took it
    bool take_over = false;      // a person said this cradle's unfinished claim goes on here
    // Where the group of eight of a stepped capcode 2 starts: the records keep it.
    std::optional<std::uint32_t> group;
};

class Batch {
public:
    // An empty list: none in use. Without a store, the batch keeps one of its own in memory.
    // The station names this machine in claims: its host name unless given.
    Batch(std::vector<ListRow> list, bool allow_duplicates, BatchStore* store,
          std::string station = "");

    bool has_list() const { return !list_.empty(); }
    // The list sets capcode 2 too: its stepping is off.
    bool list_sets_capcode2() const;
    // Every pager is meant to get its own capcode 1: stepping is on or a list is in use.
    bool one_capcode_each(const State& st) const {
        return st.flagc == 0 || has_list() || stepping_.capcode1;
    }

    // The batch steps the capcodes itself, from those of `first` on, for pagers programmed side
    // by side: the k-th pager started gets the capcodes that k steps give, and the capcodes of
    // a pager that failed go to the next one started. A stepped capcode 2 stays in the group
    // of eight the store says it started in. A list row without a capcode 2 gets first's.
    // (The screen steps its working image after each programming instead.)
    void step(Stepping stepping, const State& first);
    // The capcodes the next pager would get, set in st: what an image file keeps for the next
    // run. False when stepping would take a capcode past 2097151.
    bool next_capcodes(State& st) const;

    // The capcodes the next programming writes, set in the working image: from the first list
    // row that the store shows neither programmed nor claimed and that no other programming
    // here holds, the next step free of claims, or the image's own capcode 1. None when every
    // row of the list is done, or stepping is past 2097151 (past()).
    std::optional<BatchTake> take(State& st);
    // Stepping is past 2097151: for the batch's own stepping, or the screen's from the
    // capcode st holds.
    bool past(const State& st) const;
    // The screen's stepping would take a capcode of st past 2097151: no pager gets that
    // capcode 1 again from this batch (until it is changed).
    void stepped_past(const State& st);
    // An earlier complete programming of this capcode 1 that the guard asks about: only in a
    // batch and unless duplicates are allowed.
    std::optional<Programmed> earlier(const State& st, std::uint32_t capcode1);
    // The claim of what the programming took, for this cradle, before its write pass: the
    // store's own line of it when the store keeps records. `again`: the operator said a
    // capcode that went out before may go again. None when taken (the programming's notes say
    // so); a programming whose capcode 1 is the same for every pager claims nothing.
    std::optional<ClaimRefusal> claim(BatchTake& taken, const State& st, const std::string& cradle,
                                      RecordNotes& notes, bool again);
    // How the programming that took `taken` ended; `written` when its write pass ran. A claimed
    // one's outcome is recorded by the store: false when that failed.
    bool done(const BatchTake& taken, Outcome outcome, bool written, std::time_t when,
              const State& st, const RecordNotes& notes);
    bool done(const BatchTake& taken, Outcome outcome, bool written, std::time_t when) {
        return done(taken, outcome, written, when, State(0), RecordNotes{});
    }

    // The claim of `taken` went to another programming first: its row goes back, its step is
    // passed by.
    void lost(const BatchTake& taken);

    // An unfinished claim of this station's cradle left by an earlier run, to be settled
    // before the cradle programs anything; taken_over makes it this programming's.
    std::optional<Unfinished> left_over(const std::string& cradle);
    std::optional<BatchTake> take_over(const Unfinished& claim, State& st);
    // The claim's pager holds it already: the claim ends complete with no write.
    bool settle(const Unfinished& claim, const State& st, std::time_t when);
    // Unfinished claims not in hand here.
    int unfinished() const;

    BatchTally tally() const;
    std::optional<BatchResult> last() const;
    // What the next programming writes as capcode 1, and its list row; none when the list is done.
    std::optional<BatchTake> next(const State& st) const;
    int rows() const { return static_cast<int>(list_.size()); }
    const ListRow* row(int id) const;
    BatchStore& store() const { return *store_; }
    const std::string& station() const { return station_; }

private:
    std::optional<BatchTake> first_free(const State& st) const;  // under the lock
    std::optional<std::uint64_t> free_step(std::uint64_t from) const;
    std::uint64_t next_step() const;
    bool stepping() const { return stepping_.capcode1 || stepping_.capcode2; }
    void set_row(State& st, const ListRow& row) const;
    std::optional<std::uint32_t> group_of(const State& st) const;

    mutable std::mutex mutex_;
    std::vector<ListRow> list_;
    bool allow_duplicates_;
    std::unique_ptr<BatchStore> own_store_;
    BatchStore* store_;
    std::string station_;
    std::unordered_set<int> rows_in_hand_;
    std::unordered_set<std::uint32_t> claimed_here_;  // claims in hand here, by capcode 1
    // Complete in this run without a claim: a batch driven by hand, or one capcode for all.
    std::unordered_set<std::uint32_t> done_here_;
    Stepping stepping_;
    State first_{0};
    bool first_set_ = false;
    mutable std::uint64_t steps_taken_ = 0;   // the sequence's next place never taken
    std::set<std::uint64_t> steps_returned_;  // places of pagers that failed, to take again
    bool group_read_ = false;  // the screen's group of eight taken from the store
    bool past_ = false;
    std::optional<std::uint32_t> past_at_;  // the screen's last capcode 1 before the end
    std::optional<BatchResult> last_;
};

}  // namespace qt
