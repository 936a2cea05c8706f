// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments of the shell's transfers: read, verify and program.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "app/options.h"
#include "app/shell.h"

namespace qt {

// The one set of options, and the image file verify and program take.
struct TransferArgs : Options {
    std::string file;
};

// The arguments, or the exit status of a command that has already answered: its usage after
// --help (0), or a usage error (2).
std::variant<TransferArgs, int> parse_transfer_args(const Args& args, Shell& shell,
                                                    std::string_view command);

}  // namespace qt
