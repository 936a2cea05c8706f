// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/programmed_index.h"

#include <algorithm>


namespace qt {

void ProgrammedIndex::claimed(const Unfinished& claim, std::optional<std::uint32_t> group) {
    std::erase_if(claims_, [&claim](const auto& c) {
        return c.second.capcode1 == claim.capcode1 && c.second.by == claim.by;
    });
    claims_.emplace(order_++, claim);
    if (group) groups_.push_back(*group);
}

void ProgrammedIndex::ended(std::uint32_t capcode1, const Claimant& by, std::uint64_t id,
                            std::optional<Programmed> complete) {
    // A claim's number names it alone; a line without one ends that claimant's claim.
    std::erase_if(claims_, [capcode1, &by, id](const auto& c) {
        return c.second.capcode1 == capcode1 && c.second.id == id &&
               (id != 0 || c.second.by == by);
    });
    if (complete) programmed_[capcode1] = std::move(*complete);
}

void ProgrammedIndex::released(std::uint32_t capcode1) {
    std::erase_if(claims_, [capcode1](const auto& c) { return c.second.capcode1 == capcode1; });
}

const Programmed* ProgrammedIndex::find(std::uint32_t capcode1) const {
    const auto at = programmed_.find(capcode1);
    return at == programmed_.end() ? nullptr : &at->second;
}

const Unfinished* ProgrammedIndex::held(std::uint32_t capcode1) const {
    const auto at = std::find_if(claims_.begin(), claims_.end(),
                                 [capcode1](const auto& c) { return c.second.capcode1 == capcode1; });
    return at == claims_.end() ? nullptr : &at->second;
}

std::vector<Unfinished> ProgrammedIndex::unfinished() const {
    std::vector<Unfinished> all;
    all.reserve(claims_.size());
    for (const auto& c : claims_) all.push_back(c.second);
    return all;
}

std::optional<std::uint32_t> ProgrammedIndex::group_start(std::uint32_t capcode2) const {
    const auto at = std::find_if(groups_.rbegin(), groups_.rend(), [capcode2](std::uint32_t g) {
        return g <= capcode2 && capcode2 - g < 8;
    });
    if (at == groups_.rend()) return std::nullopt;
    return *at;
}

std::optional<ClaimRefusal> ProgrammedIndex::refusal(const ClaimRequest& request) const {
    const std::uint32_t capcode1 = capcode_get(request.st->old_12, 1);
    for (const auto& c : claims_) {
        if (c.second.capcode1 != capcode1) continue;
        if (!(request.take_over && c.second.by == request.by)) return ClaimRefusal::held;
    }
    if (!request.again && find(capcode1) != nullptr) return ClaimRefusal::programmed;
    return std::nullopt;
}

std::optional<std::size_t> ProgrammedIndex::first_free(
    std::span<const std::uint32_t> capcodes1) const {
    for (std::size_t i = 0; i < capcodes1.size(); ++i)
        if (find(capcodes1[i]) == nullptr && held(capcodes1[i]) == nullptr) return i;
    return std::nullopt;
}

CapcodeState ProgrammedIndex::state(std::uint32_t capcode1) const {
    CapcodeState out;
    if (const Programmed* p = find(capcode1)) out.programmed = *p;
    if (const Unfinished* u = held(capcode1)) out.claim = *u;
    return out;
}

Unfinished unfinished_of(const ClaimRequest& request, std::uint64_t id, std::string time) {
    return {id, capcode_get(request.st->old_12, 1), capcode_get(request.st->old_12, 2), request.row,
            request.label, request.by, std::move(time)};
}

void count_into(BatchTally& tally, Outcome outcome, bool written) {
    if (outcome == Outcome::complete) {
        ++tally.programmed;
    } else if (written) {
        ++tally.failed;
    } else {
        ++tally.refused;
    }
}

void ProgrammedIndex::clear() { *this = ProgrammedIndex(); }

}  // namespace qt
