// SPDX-License-Identifier: GPL-3.0-or-later
// A batch store held in this process only: for a run that keeps no records, where nothing
// outside the run can hold a claim, and as the plain form of the store's contract.
#pragma once

#include <mutex>

#include "core/batch_store.h"
#include "core/programmed_index.h"

namespace qt {

class MemoryStore final : public BatchStore {
public:
    std::variant<Claim, ClaimRefusal> claim(const ClaimRequest& request) override;
    bool finish(const Claim& claim, Outcome outcome, const State& st,
                const RecordNotes& notes) override;
    std::optional<bool> release(std::uint32_t capcode1, const Claimant& by) override;
    CapcodeState look_up(std::uint32_t capcode1) override;
    std::optional<std::size_t> first_free(std::span<const std::uint32_t> capcodes1) override;
    std::vector<Unfinished> unfinished() override;
    void count(Outcome outcome, bool written) override;
    BatchTally tally() const override;
    std::optional<std::uint32_t> group_start(std::uint32_t capcode2) override;

private:
    mutable std::mutex mutex_;
    std::uint64_t next_id_ = 1;
    ProgrammedIndex index_;
    BatchTally tally_;
};

}  // namespace qt
