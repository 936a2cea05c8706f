// SPDX-License-Identifier: GPL-3.0-or-later
// A subcommand run in-process as the shell runs it, its streams kept for the test.
#pragma once

#include <streambuf>
#include <string>
#include <string_view>

#include "app/shell.h"
#include "support/scenario.h"

namespace qt::test {

struct Ran {
    int status;
    std::string out;
    std::string err;
};

// A subcommand run with the agent password on a pipe, at unit 0, on the cradles of a table;
// its standard output to `out_to` where one is given. A watchdog stops one that hangs.
Ran run(Subcommand command, Args args, std::string_view password = agent_password,
        CradleBackends table = cradle_backends(), std::streambuf* out_to = nullptr);

}  // namespace qt::test
