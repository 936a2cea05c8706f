// The agent password file, read once at start-up.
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

}  // namespace qt
