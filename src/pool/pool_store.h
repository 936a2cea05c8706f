// SPDX-License-Identifier: GPL-3.0-or-later
// The batch store shared by stations: a PostgreSQL pool. Each claim and each outcome is one
// short transaction with row locks, so that every station and cradle sharing the pool gets a
// capcode 1 of its own. The station's own records (its CSV log, written by the transfers as
// without a pool) stay beneath it: they answer look-ups with the pool, and keep the tally.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/batch_store.h"
#include "core/capcode_list.h"
#include "pool/pg.h"

namespace qt {

class PoolStore final : public BatchStore {
public:
    using Say = std::function<void(const std::string& line)>;
    // Connects at once and checks the pool's tables; throws pg::Error with the reason. `say`
    // hears each fault of the pool, as "pool: " and libpq's reason.
    PoolStore(std::string conninfo, BatchStore& local, Say say);
    ~PoolStore() override;
    PoolStore(const PoolStore&) = delete;
    PoolStore& operator=(const PoolStore&) = delete;

    // The rows of the pool's lists not yet complete, in the order they were imported: the
    // batch's list (its rows numbered by their places in it). Throws pg::Error.
    std::vector<ListRow> list();

    std::variant<Claim, ClaimRefusal> claim(const ClaimRequest& request) override;
    bool finish(const Claim& claim, Outcome outcome, const State& st,
                const RecordNotes& notes) override;
    std::optional<bool> release(std::uint32_t capcode1, const Claimant& by) override;
    CapcodeState look_up(std::uint32_t capcode1) override;
    std::optional<std::size_t> first_free(std::span<const std::uint32_t> capcodes1) override;
    std::vector<Unfinished> unfinished() override;
    void count(Outcome outcome, bool written) override { local_.count(outcome, written); }
    BatchTally tally() const override { return local_.tally(); }
    std::optional<std::uint32_t> group_start(std::uint32_t capcode2) override;
    // The last fault said, for a transfer whose outcome it kept from the pool.
    std::optional<std::string> take_fault() override;

private:
    class Lease;
    // Runs `body` on a connection of its own, on a fresh one once more when the connection
    // was lost; a fault is said and rethrown.
    template <typename Body>
    auto on_connection(Body&& body);
    std::unique_ptr<pg::Connection> connect();

    std::string conninfo_;
    BatchStore& local_;
    Say say_;
    std::mutex fault_mutex_;
    std::optional<std::string> fault_;
    std::mutex idle_mutex_;
    std::vector<std::unique_ptr<pg::Connection>> idle_;  // one per cradle at most
    std::mutex list_mutex_;
    std::vector<std::uint32_t> candidates_;  // the last long list asked about
    std::unordered_map<std::uint32_t, std::size_t> place_;  // its capcodes' places
};

}  // namespace qt
