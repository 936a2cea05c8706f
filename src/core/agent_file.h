// SPDX-License-Identifier: GPL-3.0-or-later
// The agent password file, read once at start-up and never written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qt {

inline constexpr const char* agent_file_name = "QT315P2.DAT";

// Fills image from the file in the current folder (bytes past its end become 0); on failure
// returns a line that names the file and the fault.
std::optional<std::string> load_agent_file(std::array<std::uint8_t, 128>& image);

// Whether path names the agent password file under any name: the same file, not the same
// name, so that a link to it counts.
bool is_agent_file(const std::string& path);

}  // namespace qt
