// SPDX-License-Identifier: GPL-3.0-or-later
// What the shell's transfers share before their cradles run: the arguments, the agent's
// password file and password checked, the cradles open, and the run state F5 of a file leaves.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cradle_rig.h"
#include "app/transfer_args.h"
#include "core/capcode_list.h"
#include "files/image_read.h"

namespace qt {

enum TransferStatus { all_complete = 0, not_complete = 1, trouble = 2 };

struct TransferStart {
    TransferArgs args;
    std::optional<ImageFileBytes> file;  // the image file named, read as F5 reads it
    std::vector<ListRow> list;           // the capcode list named
    std::array<std::uint8_t, 128> old_13{};
    std::vector<std::unique_ptr<CradleRig>> rigs;
};

// The start, or the status of a command that has already answered (its help, or trouble).
// Everything that can be judged without the agent is judged before the password is asked.
std::variant<TransferStart, int> start_transfer(const Args& args, Shell& shell,
                                                std::string_view command);

// Each cradle's run state as login leaves it, and F5 of the image file when there is one.
void log_in(CradleRig& rig, const TransferStart& s, const std::optional<ImageFileBytes>& file);

// Progress goes to stderr only while it is a terminal.
bool progress_shown();

}  // namespace qt
