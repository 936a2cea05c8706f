// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/memory_store.h"

namespace qt {

std::variant<Claim, ClaimRefusal> MemoryStore::claim(const ClaimRequest& request) {
    const std::lock_guard lock(mutex_);
    if (const auto refused = index_.refusal(request)) return *refused;
    const std::uint64_t id = next_id_++;
    index_.claimed(unfinished_of(request, id, ""), request.group);
    return Claim{id, capcode_get(request.st->old_12, 1), request.by};
}

bool MemoryStore::finish(const Claim& claim, Outcome outcome, const State& /*st*/,
                         const RecordNotes& notes) {
    const std::lock_guard lock(mutex_);
    index_.ended(claim.capcode1, claim.by, claim.id,
                 outcome == Outcome::complete ? std::optional(Programmed{"", notes.backup})
                                              : std::nullopt);
    return true;
}

std::optional<bool> MemoryStore::release(std::uint32_t capcode1, const Claimant& /*by*/) {
    const std::lock_guard lock(mutex_);
    if (index_.held(capcode1) == nullptr) return std::nullopt;
    index_.released(capcode1);
    return true;
}

CapcodeState MemoryStore::look_up(std::uint32_t capcode1) {
    const std::lock_guard lock(mutex_);
    return index_.state(capcode1);
}

std::optional<std::size_t> MemoryStore::first_free(std::span<const std::uint32_t> capcodes1) {
    const std::lock_guard lock(mutex_);
    return index_.first_free(capcodes1);
}

std::vector<Unfinished> MemoryStore::unfinished() {
    const std::lock_guard lock(mutex_);
    return index_.unfinished();
}

void MemoryStore::count(Outcome outcome, bool written) {
    const std::lock_guard lock(mutex_);
    count_into(tally_, outcome, written);
}

BatchTally MemoryStore::tally() const {
    const std::lock_guard lock(mutex_);
    return tally_;
}

std::optional<std::uint32_t> MemoryStore::group_start(std::uint32_t capcode2) {
    const std::lock_guard lock(mutex_);
    return index_.group_start(capcode2);
}

}  // namespace qt
