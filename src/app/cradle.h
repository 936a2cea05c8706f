// SPDX-License-Identifier: GPL-3.0-or-later
// The cradle named on the command line, behind the port interface.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "platform/port.h"

namespace qt {

// The port for a cradle named as on the command line, or a line that says why it cannot be used.
// An absent device that was not named is no port, which tells the transfers why; a log path wraps
// the port in a port log, which is appended to and starts with log_heading. The agent password file
// is never a port log.
std::variant<std::unique_ptr<Port>, std::string> open_cradle(const std::string& device, bool named,
                                                             unsigned delay_us,
                                                             const std::string& log_path,
                                                             const std::string& log_heading,
                                                             Clock& clock);

// The files a cradle of this name and a port log at log_path write: the simulated pager's
// file, the log.
std::vector<std::string> cradle_files(const std::string& device, const std::string& log_path);

// The port log's first line of a run: "# started <local time>: <command line>", the words quoted
// as a shell would need them, so that the line stays one line.
std::string port_log_heading(const std::vector<std::string>& command_line, std::time_t started);

}  // namespace qt
