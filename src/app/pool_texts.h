// SPDX-License-Identifier: GPL-3.0-or-later
// The words of `qtprog pool`: its subcommands' synopses and help, in one place.
#pragma once

#include <array>
#include <string_view>

namespace qt::pool_text {

// Keeps the fixed texts of `qtprog pool` as constant data. The table also decides which
// subcommands exist, since the command looks its first word up here. The about texts carry their
// own line breaks, while the code that prints a synopsis adds one.
struct Sub {
    std::string_view name;
    std::string_view synopsis;  // after "qtprog pool "
    std::string_view about;     // lines of two blanks' indent
};

// The general help prints the entries in this order. The size is written out, so a sixth entry
// needs it raised, and a new name needs its own branch in run().
inline constexpr std::array<Sub, 5> subs = {{
    {"init", "init [--pool CONNINFO]",
     "  makes the pool's tables and the role qtprog_station, or brings older tables\n"
     "  up to this version, in one transaction; refuses tables newer than it knows\n"},
    {"import", "import [--pool CONNINFO] [--list NAME] FILE",
     "  adds a capcode list (the --capcodes CSV format) as one list; a capcode 1\n"
     "  the pool holds already refuses the whole file\n"},
    {"status", "status [--pool CONNINFO] [--csv]",
     "  per list: rows free, held, complete; per station: pagers programmed today,\n"
     "  failures today, last seen\n"},
    {"records", "records [--pool CONNINFO] [--csv] [--since TIME] [--capcode N]",
     "  every transfer of every station, oldest first: the log's columns, then\n"
     "  station and cradle (which pager got which capcode)\n"},
    {"release", "release [--pool CONNINFO] ROW...",
     "  frees rows held by a station that went away, once the pager that may hold\n"
     "  each has been looked at; each release is kept with who did it and when\n"},
}};

// The error's own text follows directly, hence the blank at the end.
inline constexpr std::string_view unreachable = "cannot reach the pool: ";

}  // namespace qt::pool_text
