// SPDX-License-Identifier: GPL-3.0-or-later
// A station's own store for the tests of the pool that stands above it: claims and outcomes in
// memory, each call counted, and told to refuse or fail where a test says so.
#pragma once

#include <map>
#include <mutex>
#include <utility>

#include "core/batch_store.h"

namespace qt::test {

class MemoryStore final : public BatchStore {
public:
    std::variant<Claim, ClaimRefusal> claim(const ClaimRequest& request) override {
        const std::lock_guard lock(mutex_);
        if (refuse) return *refuse;
        const std::uint32_t c1 = capcode_get(request.st->old_12, 1);
        const Claim taken{++next_, c1, request.by};
        open_[taken.id] = taken;
        return taken;
    }
    bool finish(const Claim& claim, Outcome outcome, const State&, const RecordNotes&) override {
        const std::lock_guard lock(mutex_);
        if (fail_finish) return false;
        open_.erase(claim.id);
        finished.emplace_back(claim.capcode1, outcome);
        return true;
    }
    std::optional<bool> release(std::uint32_t, const Claimant&) override { return std::nullopt; }
    CapcodeState look_up(std::uint32_t) override { return {}; }
    std::optional<std::size_t> first_free(std::span<const std::uint32_t> c) override {
        if (c.empty()) return std::nullopt;
        return 0;
    }
    std::vector<Unfinished> unfinished() override { return {}; }
    void count(Outcome, bool) override {}
    BatchTally tally() const override { return {}; }
    std::optional<std::uint32_t> group_start(std::uint32_t) override { return std::nullopt; }
    std::optional<std::string> take_fault() override { return std::exchange(fault, std::nullopt); }

    std::optional<ClaimRefusal> refuse;
    bool fail_finish = false;         // an outcome the store cannot take ...
    std::optional<std::string> fault;  // ... and why, as a server would say
    std::vector<std::pair<std::uint32_t, Outcome>> finished;

private:
    std::mutex mutex_;
    std::uint64_t next_ = 0;
    std::map<std::uint64_t, Claim> open_;
};

}  // namespace qt::test
