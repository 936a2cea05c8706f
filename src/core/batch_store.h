// SPDX-License-Identifier: GPL-3.0-or-later
// Where a batch keeps what must hold across cradles, processes and restarts: which capcodes 1
// are claimed by a programming still going (or cut short), which went out, and the state of a
// stepped sequence. The batch (core/batch.h) decides what a programming takes; a store takes
// it atomically for everyone who shares it, and answers what it holds.
//
// A claim is a record: a programming takes its capcode 1 by writing its claim, naming who took
// it. A claim with no outcome is unfinished: it holds its capcode for every user of the store
// until its programming's outcome finishes it or a person releases it.
//
// Every call may come from several cradles at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/records.h"
#include "core/state.h"

namespace qt {

// Who takes a claim: a station (its host name) and one of its cradles (as named on the
// command line).
struct Claimant {
    std::string station;
    std::string cradle;
    bool operator==(const Claimant&) const = default;
};

// What a programming asks for.
struct ClaimRequest {
    Claimant by;
    // The working image with the capcodes the programming would write: capcode 1 is the one
    // claimed. The store may keep the rest of its settings with the claim (the file store's
    // line holds them).
    const State* st = nullptr;
    int row = 0;        // the capcode list row (ListRow::row) it comes from; 0: none
    std::string label;  // that row's label
    // A capcode that went out before may be claimed (duplicates allowed, or the operator said
    // so); otherwise a programmed one is refused.
    bool again = false;
    // The claimant's own unfinished claim of this capcode may be taken over (a person said the
    // pager in the cradle is to get it); any other unfinished claim still refuses.
    bool take_over = false;
    // Where the group of eight of a stepped capcode 2 starts (capcode 2 steps); the store keeps
    // it for group_start.
    std::optional<std::uint32_t> group;
};

// A claim taken: what finishes or releases it.
struct Claim {
    std::uint64_t id = 0;  // the store's own name for it
    std::uint32_t capcode1 = 0;
    Claimant by;
};

// Why a claim was not taken.
enum class ClaimRefusal {
    held,        // an unfinished claim holds the capcode
    programmed,  // it went out before, and the request does not allow that
    fault,       // the store could not take or record it
};

// An unfinished claim as the store holds it.
struct Unfinished {
    std::uint64_t id = 0;  // as Claim::id: what finishing it names
    std::uint32_t capcode1 = 0;
    std::optional<std::uint32_t> capcode2;  // as claimed, where the store kept it
    int row = 0;                            // its list row; 0: none
    std::string label;
    Claimant by;
    std::string time;  // when it was taken, as the store has it
};

// A complete programming of a capcode 1.
struct Programmed {
    std::string time;    // as the store has it
    std::string backup;  // the backup kept of the pager before it was written
};

// What the store holds of one capcode 1.
struct CapcodeState {
    std::optional<Programmed> programmed;  // the latest complete programming
    std::optional<Unfinished> claim;       // an unfinished claim of it
};

struct BatchTally {
    int programmed = 0;  // ended complete
    int failed = 0;      // written, but not as the image says
    int refused = 0;     // stopped before the write pass
};

class BatchStore {
public:
    virtual ~BatchStore() = default;

    // Takes capcode 1 of the request for its claimant, at once for every user of the store:
    // refused when an unfinished claim holds it (unless take_over and it is the claimant's own)
    // or, unless again, when it went out before.
    virtual std::variant<Claim, ClaimRefusal> claim(const ClaimRequest& request) = 0;
    // The programming that took the claim ended: complete makes its capcode programmed, any
    // other outcome frees it. `st` and `notes` describe the working image and the transfer as
    // its record does; the transfer writes its record (Records::record, notes.claim naming the
    // claim) first, so a store that is also the records (the file store) may find the claim
    // finished by that line. False when the store could not record it (the claim stays
    // unfinished).
    virtual bool finish(const Claim& claim, Outcome outcome, const State& st,
                        const RecordNotes& notes) = 0;
    // A person frees an unfinished claim of capcode 1 (they have looked at the pager that may
    // hold it), whoever took it; `by` names who frees it. None when no unfinished claim holds
    // it; otherwise whether the release was recorded.
    virtual std::optional<bool> release(std::uint32_t capcode1, const Claimant& by) = 0;

    // What the store holds of one capcode 1, brought up to date.
    virtual CapcodeState look_up(std::uint32_t capcode1) = 0;
    // The first of the candidates (capcodes 1, in the batch's order) that is neither
    // programmed nor held by an unfinished claim, brought up to date: its index. None when
    // every one is.
    virtual std::optional<std::size_t> first_free(std::span<const std::uint32_t> capcodes1) = 0;
    // Every unfinished claim, oldest first.
    virtual std::vector<Unfinished> unfinished() = 0;

    // How the programmings of this batch ended, each counted once; `written` when its write
    // pass ran.
    virtual void count(Outcome outcome, bool written) = 0;
    virtual BatchTally tally() const = 0;

    // The sequence state a restart must find: where the group of eight that holds this capcode
    // 2 starts, as the latest claim that named a group left it. None when no claim did.
    virtual std::optional<std::uint32_t> group_start(std::uint32_t capcode2) = 0;

    // Why the last call that failed did, for the transfer to say (a server's reason), once;
    // none where the store has nothing to add to what the log's own failure says.
    virtual std::optional<std::string> take_fault() { return std::nullopt; }
};

}  // namespace qt
