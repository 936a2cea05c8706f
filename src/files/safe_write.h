// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file writes that never leave a half-written file behind and never touch the agent
// password file, the records or the run's own files.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace qt {

// Replaces the file that name names with bytes, atomically (see replace_file). False when
// name is, under any name, the agent password file, the transfer log, a file of the backup
// folder or one of run_files, or when the file could not be written.
bool safe_write(const std::string& name, std::span<const std::uint8_t> bytes,
                std::span<const std::string> run_files = {});

}  // namespace qt
