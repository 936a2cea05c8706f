// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/pool_batch.h"

namespace qt {

// Opens the pool and reads its lists in one step, so a batch never gets the store without its
// rows. A pg::Error from either call comes back as text, not as an exception.
std::variant<PoolBatch, std::string> open_pool(const std::string& conninfo, BatchStore& local,
                                               PoolStore::Say say) {
    try {
        PoolBatch pool{std::make_unique<PoolStore>(conninfo, local, std::move(say)), {}};
        pool.list = pool.store->list();
        return pool;
    } catch (const pg::Error& e) {
        return "pool: " + std::string(e.what());
    }
}

std::optional<std::string> pool_conflict(const Options& o) {
    // The other options can clash only when --pool was given on the command line.
    if (!o.pool_named) return std::nullopt;
    if (!o.capcodes.empty())
        return "--capcodes does not go with --pool: the lists are the pool's (qtprog pool import)";
    if (!o.records)
        return "--no-records does not go with --pool: the station keeps its own records beside "
               "the pool's";
    return std::nullopt;
}

}  // namespace qt
