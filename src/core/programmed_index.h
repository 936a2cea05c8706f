// SPDX-License-Identifier: GPL-3.0-or-later
// What a batch store holds, kept in memory: which capcodes 1 went out (the latest complete
// programming of each), which are held by unfinished claims, and where the groups of eight of
// stepped capcodes 2 start. The file store builds it from the log's lines; a store held in
// memory keeps it alone.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/batch_store.h"

namespace qt {

class ProgrammedIndex {
public:
    // A claim taken; a claimant's later claim of the same capcode stands for its earlier one.
    // `group`: where its stepped capcode 2's group of eight starts.
    void claimed(const Unfinished& claim, std::optional<std::uint32_t> group);
    // The claimant's programming of capcode 1 ended: its claim of that id is finished, and a
    // complete one makes the capcode programmed.
    void ended(std::uint32_t capcode1, const Claimant& by, std::uint64_t id,
               std::optional<Programmed> complete);
    // Every unfinished claim of capcode 1 freed.
    void released(std::uint32_t capcode1);

    // The latest complete programming with this capcode 1.
    const Programmed* find(std::uint32_t capcode1) const;
    // The oldest unfinished claim of it.
    const Unfinished* held(std::uint32_t capcode1) const;
    // Every unfinished claim, oldest first.
    std::vector<Unfinished> unfinished() const;
    // Where the group of eight holding this capcode 2 starts, as the latest claim that named
    // such a group left it.
    std::optional<std::uint32_t> group_start(std::uint32_t capcode2) const;

    // Why the request may not claim what it asks for; none when it may.
    std::optional<ClaimRefusal> refusal(const ClaimRequest& request) const;
    std::optional<std::size_t> first_free(std::span<const std::uint32_t> capcodes1) const;
    CapcodeState state(std::uint32_t capcode1) const;

    // The store's records were replaced: start again.
    void clear();
    std::size_t size() const { return programmed_.size(); }

private:
    std::unordered_map<std::uint32_t, Programmed> programmed_;
    std::uint64_t order_ = 0;
    // By the order taken, so that the oldest comes first.
    std::map<std::uint64_t, Unfinished> claims_;
    std::vector<std::uint32_t> groups_;  // as named, the latest last
};

// What a claim request holds for as long as it is unfinished.
Unfinished unfinished_of(const ClaimRequest& request, std::uint64_t id, std::string time);
void count_into(BatchTally& tally, Outcome outcome, bool written);

}  // namespace qt
