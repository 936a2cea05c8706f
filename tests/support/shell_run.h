// SPDX-License-Identifier: GPL-3.0-or-later
// A subcommand run in-process as the shell runs it, its streams kept for the test.
#pragma once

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

// A subcommand run with the agent password on a pipe, at unit 0, on the cradles of a table.
Ran run(Subcommand command, Args args, std::string_view password = agent_password,
        CradleBackends table = cradle_backends());

}  // namespace qt::test
