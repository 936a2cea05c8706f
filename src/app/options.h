// SPDX-License-Identifier: GPL-3.0-or-later
// The command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qt {

struct Options {
    std::string cradle = "/dev/parport0";
    bool cradle_named = false;           // the default port may be absent; a named one may not
    std::uint16_t default_pin = 0x7095;  // packed BCD
    unsigned link_delay_us = 1000;
    std::string port_log;  // empty: no log
    bool records = true;   // backups before programming, a log line per transfer
    std::string capcodes;  // a capcode list; empty: none
    bool allow_duplicates = false;
    bool batch_line = true;
};

enum class Info { help, version };

// Options, a request for help or version, or an error line.
using ParseResult = std::variant<Options, Info, std::string>;
ParseResult parse_options(const std::vector<std::string>& args);

const std::string& usage_text();  // the program's and its subcommands'
// The usage of one subcommand: its synopsis and what it does.
std::string command_usage(std::string_view name);
// The line after a usage error: where the help is, the program's or a subcommand's.
std::string try_help(std::string_view command = {});

// --help and --version end the arguments: the error line for a word after args[i], if any.
std::optional<std::string> nothing_after(const std::vector<std::string>& args, std::size_t i);

}  // namespace qt
