// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: one table of options for the program and every subcommand, one parse.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cradle_backends.h"

namespace qt {

struct Shell;

inline constexpr unsigned default_link_delay_us = Phases{}.unit_us;

// What the command line sets; each command reads the part its options set, the rest keeps
// these defaults.
struct Options {
    std::string cradle{default_cradle};    // the last one named
    bool cradle_named = false;             // the default port may be absent; a named one may not
    std::vector<std::string> cradles;      // every one named, in order
    std::uint16_t default_pin = 0x7095;    // packed BCD
    unsigned link_delay_us = default_link_delay_us;
    std::string port_log;  // empty: no log
    bool records = true;   // backups before programming, a log line per transfer
    std::string capcodes;  // a capcode list; empty: none
    bool allow_duplicates = false;
    bool batch_line = true;
    bool csv = false;
    int band = 2;        // MUTL as the program starts
    bool band_named = false;
    std::string output;  // read's -o FILE
    bool step1 = false;
    bool step2 = false;
    bool watch = false;
    std::optional<unsigned> count;
    std::optional<int> password_fd;
    std::vector<std::string> files;  // the words that are no option
    std::string wiring;  // a USB adapter's or GPIO header's wiring row; empty: the default
    std::string pool;                      // the pool's conninfo; empty: none, or libpq's default
    bool pool_named = false;
    std::string station;              // this station's name in the pool; empty: the host name
    std::string list;                 // pool import's --list
    std::optional<std::string> since;          // pool records' --since
    std::optional<std::uint32_t> capcode;      // pool records' --capcode
};

enum class Info { help, version };

// The program's options, a request for help or version, or an error line.
using ParseResult = std::variant<Options, Info, std::string>;
ParseResult parse_options(const std::vector<std::string>& args);

// A subcommand's options, or the status it has already answered with: its usage on out after
// --help (0), or a usage error on err (2).
std::variant<Options, int> parse_subcommand(const std::vector<std::string>& args, Shell& shell,
                                            std::string_view command);

const std::string& usage_text();  // the program's and its subcommands'
// The usage of one subcommand: its synopsis, what it does and its options.
std::string command_usage(std::string_view name);
// The help lines of the options a command takes ("pool status": a pool subcommand's).
std::string option_help(std::string_view command);
// The line after a usage error: where the help is, the program's or a subcommand's.
std::string try_help(std::string_view command = {});

}  // namespace qt
