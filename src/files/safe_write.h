// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qt {

// Writes bytes to a temporary file beside name and renames it over name, so a failed write
// leaves the old file whole. False when the file could not be created, written or renamed.
bool safe_write(const std::string& name, std::span<const std::uint8_t> bytes);

}  // namespace qt
