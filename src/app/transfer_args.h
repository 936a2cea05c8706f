// SPDX-License-Identifier: GPL-3.0-or-later
// The arguments of the shell's transfers: read, verify and program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/shell.h"

namespace qt {

struct TransferArgs {
    std::vector<std::string> cradles;  // none: the default port
    std::string file;                  // verify's and program's image file
    std::string output;                // read's -o FILE
    int band = 2;                      // MUTL as the program starts
    bool step1 = false;
    bool step2 = false;
    std::string capcodes;  // a capcode list
    bool watch = false;
    std::optional<unsigned> count;
    bool allow_duplicates = false;
    std::optional<int> password_fd;
    bool csv = false;
    unsigned link_delay_us = 1000;
    bool records = true;
};

// The arguments, or the exit status of a command that has already answered: its usage after
// --help (0), or a usage error (2).
std::variant<TransferArgs, int> parse_transfer_args(const Args& args, Shell& shell,
                                                    std::string_view command);

}  // namespace qt
