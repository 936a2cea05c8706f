// SPDX-License-Identifier: GPL-3.0-or-later
// What every operation of the system works on: the shared state and the machine.
#pragma once

#include <string>
#include <vector>

#include "core/batch.h"
#include "core/records.h"
#include "core/state.h"
#include "platform/platform.h"

namespace qt {

struct System {
    State& st;
    Platform& pf;
    Records* records = nullptr;     // none: transfers leave no backups and no record
    Batch* batch = nullptr;         // none: no capcode list, no guard, no tally
    bool batch_line = false;        // the batch on the screen's bottom row
    std::string cradle{};           // as named on the command line: claims name it
    // The files this run writes besides the records, which no save may replace: the simulated
    // pager's file, the port log.
    std::vector<std::string> run_files{};
};

}  // namespace qt
