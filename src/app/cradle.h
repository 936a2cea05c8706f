// SPDX-License-Identifier: GPL-3.0-or-later
// The cradle named on the command line, opened by the row of the back-end table that takes it.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/cradle_backends.h"
#include "platform/clock.h"
#include "platform/cradle.h"

namespace qt {

// The cradle named as on the command line, or a line that says why it cannot be used. An absent
// device that was not named is no port, which tells the transfers why; a log path puts the port
// behind a port log, which is appended to and starts with log_heading. The agent password file
// is never a port log.
struct CradleOpening {
    CradleBackends table;
    std::string device;
    bool named = true;
    Phases phases{};
    std::string log_path{};
    std::string log_heading{};
    std::string wiring{};
};
OpenedCradle open_cradle(const CradleOpening& opening, Clock& clock);

// A line saying which cradle is named twice (the same name, or two names of one file or port),
// or nullopt when each names its own.
std::optional<std::string> same_cradle_twice(CradleBackends table,
                                             const std::vector<std::string>& devices);

// The back-ends as --help lists them, wrapped at width: "NAME (what it is), ..., or NAME (...)",
// the one that takes the default cradle saying it is the default.
std::string cradle_choices(CradleBackends table, std::size_t width);

// The files a cradle of this name and a port log at log_path write: the simulated pager's
// file, the log.
std::vector<std::string> cradle_files(const std::string& device, const std::string& log_path);

// The port log's first line of a run: "# started <local time>: <command line>", the words quoted
// as a shell would need them, so that the line stays one line.
std::string port_log_heading(const std::vector<std::string>& command_line, std::time_t started);

}  // namespace qt
