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
#include "files/image_read.h"

namespace qt {

enum TransferStatus { all_complete = 0, not_complete = 1, trouble = 2 };

struct TransferStart {
    TransferArgs args;
    std::array<std::uint8_t, 128> old_13{};
    std::vector<std::unique_ptr<CradleRig>> rigs;
};

// The start, or the status of a command that has already answered (its help, or trouble).
std::variant<TransferStart, int> start_transfer(const Args& args, Shell& shell,
                                                std::string_view command);

// Each cradle's run state as login leaves it, and F5 of the image file when there is one.
void log_in(CradleRig& rig, const TransferStart& s, const std::optional<ImageFileBytes>& file);

// An image file as F5 reads it, or none after a line on err.
std::optional<ImageFileBytes> image_file(Shell& shell, std::string_view command,
                                         const std::string& file);
// The working image and its tail as F4 writes them.
ImageFileBytes file_bytes(const State& st);

// Progress goes to stderr only while it is a terminal.
bool progress_shown();

}  // namespace qt
