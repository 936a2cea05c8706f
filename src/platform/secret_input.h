// SPDX-License-Identifier: GPL-3.0-or-later
// A secret (the agent password) taken without showing it: one line from a descriptor a script
// hands over, or typed on the controlling terminal with its echo off. Neither logs nor echoes it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qt {

inline constexpr std::size_t max_secret_bytes = 256;

// One line from fd without its LF or CR LF; a last line without LF counts. Read a byte at a
// time, so what follows the line stays on fd for the caller. None at the end before any byte,
// on a fault, for a line longer than max_secret_bytes, or once a stop is requested.
std::optional<std::string> read_secret_line(int fd);

struct AskedSecret {
    enum class Outcome { typed, stopped, failed };
    Outcome outcome;
    std::string text;  // typed: the line; failed: why, for stderr; stopped: empty
};

// The prompt and the line on /dev/tty (never stdout or stderr), with the echo off for the line;
// the terminal's modes come back also when a stop signal cuts the wait short (stop_on_signals).
AskedSecret ask_secret(std::string_view prompt);

}  // namespace qt
