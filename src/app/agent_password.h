// SPDX-License-Identifier: GPL-3.0-or-later
// The agent password for the shell's transfers, as the login screen takes it: three pairs of
// hexadecimal digits, compared with the agent password file. Typed on the terminal without
// echo, or read from a descriptor a script hands over; never from the command line or the
// environment.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qt {

// None when the password is this agent's; otherwise the line that says why not.
std::optional<std::string> check_agent_password(const std::array<std::uint8_t, 128>& old_13,
                                                std::optional<int> password_fd);

}  // namespace qt
