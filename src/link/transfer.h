// SPDX-License-Identifier: GPL-3.0-or-later
// Reading, verifying and programming the pager in the cradle, for whoever shows them: the
// settings screen or the shell. The passes, the checks, the records and the batch are here
// once; a view shows the progress and the ends, and answers the one question.
#pragma once

#include <string>

#include "core/batch.h"
#include "core/records.h"
#include "core/state.h"
#include "core/transfer_view.h"
#include "platform/clock.h"
#include "platform/cradle.h"

namespace qt {

// What a transfer works on: the run state, the cradle, the clock that tells the time of day,
// and the records and the batch where there are any.
struct TransferContext {
    State& st;
    Cradle& cradle;
    Clock& clock;
    Records* records = nullptr;  // none: transfers leave no backups and no record
    Batch* batch = nullptr;      // none: no capcode list, no guard, no tally
    std::string cradle_name{};   // as named on the command line: claims name it
};

// The pager into the read buffer and, when it passed the agent code check, the working image.
Outcome read_pager(TransferContext& cx, TransferView& view);
// The pager against the working image.
Outcome verify_pager(TransferContext& cx, TransferView& view);
// The same after the agent code check that a read makes: another agent's pager is refused
// before anything of it is compared or shown.
Outcome verify_checked_pager(TransferContext& cx, TransferView& view);
// The working image to the pager, with the batch's capcodes, its guard and its stepping.
Outcome program_pager(TransferContext& cx, TransferView& view);

}  // namespace qt
