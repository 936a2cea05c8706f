// SPDX-License-Identifier: GPL-3.0-or-later
// The subcommands beside the full-screen program: each reads its arguments, writes its answer
// to out and its errors to err, and returns its exit status. None starts the screen.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/cradle_backends.h"
#include "platform/clock.h"
#include "platform/cradle.h"

namespace qt {

struct Shell {
    std::ostream& out;
    std::ostream& err;
    Clock& clock;
    std::filesystem::path dev = "/dev";  // where the port nodes are looked for
    CradleBackends backends = cradle_backends();
};

using Args = std::vector<std::string>;
using Subcommand = int (*)(const Args& args, Shell& shell);

int show_command(const Args& args, Shell& shell);
int diff_command(const Args& args, Shell& shell);
int probe_command(const Args& args, Shell& shell);
int read_command(const Args& args, Shell& shell);
int verify_command(const Args& args, Shell& shell);
int program_command(const Args& args, Shell& shell);
int release_command(const Args& args, Shell& shell);
int pool_command(const Args& args, Shell& shell);
// One read pass on an open cradle and what it found, with probe's status.
int probe_cradle(Cradle& cradle, Shell& shell);

// A bad argument: one line naming the subcommand, then where its help is; status 2.
int usage_error(Shell& shell, std::string_view command, const std::string& line);

// A subcommand is one row: its name, what runs it, its synopsis after "qtprog " and what it
// does (lines of two blanks' indent), for its own --help and the program's. Its options are
// the rows of the option table (app/options.cpp) whose commands name it.
struct SubcommandRow {
    std::string_view name;
    Subcommand run;
    std::string_view synopsis;
    std::string_view about;
    bool drives_cradle = false;  // takes the agent password and the link's options too
};
std::span<const SubcommandRow> subcommands();

// The subcommand a first argument names, if it names one.
std::optional<Subcommand> find_subcommand(std::string_view name);

}  // namespace qt
