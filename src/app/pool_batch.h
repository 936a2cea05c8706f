// SPDX-License-Identifier: GPL-3.0-or-later
// The pool a batch draws on, for the screen and the shell: a store over the station's own
// records, and the pool's lists as the batch's list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/options.h"
#include "core/capcode_list.h"
#include "pool/pool_store.h"

namespace qt {

struct PoolBatch {
    std::unique_ptr<PoolStore> store;
    std::vector<ListRow> list;
};

// The pool, or the line that says why it cannot be had ("pool: " and libpq's reason).
std::variant<PoolBatch, std::string> open_pool(const std::string& conninfo, BatchStore& local,
                                               PoolStore::Say say);
// An option that does not go with --pool: the usage error's line, if any.
std::optional<std::string> pool_conflict(const Options& o);

}  // namespace qt
