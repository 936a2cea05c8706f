// Whole-file writes that never leave a half-written file behind and never touch the agent
// password file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qt {

// Replaces the file that name names with bytes, atomically (see replace_file). False when
// name is the agent password file under any name, or the file could not be written.
bool safe_write(const std::string& name, std::span<const std::uint8_t> bytes);

}  // namespace qt
