// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell.h"

#include <array>

#include "app/options.h"

namespace qt {

// Maps a subcommand's name to the function that runs it, through one constant table that also
// carries the help texts, and words the reply to a bad argument. The table is handed out whole as
// a span or searched by name, so a new row is enough for both.
int usage_error(Shell& shell, std::string_view command, const std::string& line) {
    shell.err << "qtprog " << command << ": " << line << "\n" << try_help(command);
    // Returned so that a command can end with "return usage_error(...)". It is 2 because 1 is
    // already an answer for some commands: for diff it says that the files differ.
    return 2;
}

namespace {

// to_array counts the rows itself, so none has to be kept in step by hand. The closing true of
// read, verify and program sets drives_cradle; a row that leaves it out gets false, as probe does
// although it takes --cradle. The about texts bring their own indent and line ends, and a synopsis
// that runs on to a second line brings its blanks too.
constexpr auto rows = std::to_array<SubcommandRow>({
    {"show", show_command, "show [--csv] [--band RANGE] FILE...",
     "  every setting of each image file by the settings screen's labels, one per\n"
     "  line; status 1 when a file could not be read\n"},
    {"diff", diff_command, "diff [--band RANGE] A B",
     "  the settings that differ between two image files: label, value in A -> value\n"
     "  in B; status 0 when none differ, 1 when some do, 2 on trouble\n"},
    {"probe", probe_command, "probe [--cradle DEVICE] [--wiring NAME]",
     "  the parallel ports (USB adapters, GPIO chips for an ftdi: or gpio: cradle),\n"
     "  this user's access to them and what one read finds in the cradle; status 0\n"
     "  when a pager answered, 1 when none did, 2 on trouble\n"},
    {"read", read_command, "read [--cradle DEVICE] [-o FILE] [--band RANGE] [OPTION]...",
     "  reads the pager in the cradle as F3 does (the agent code checked): -o FILE\n"
     "  writes the image file F4 would save then, else its settings print as show\n"
     "  prints them; status 0 when read, 2 on trouble (no pager, another agent's)\n",
     true},
    {"verify", verify_command, "verify [--cradle DEVICE] [--band RANGE] [OPTION]... FILE",
     "  verifies the pager against an image file as F9 does, after the agent code\n"
     "  check of read; status 0 when right, 1 when it differs (the differing settings\n"
     "  named as diff names them: file -> pager), 2 on trouble (no pager, another\n"
     "  agent's, a port fault)\n",
     true},
    {"program", program_command,
     "program [--cradle DEVICE]... [--step 1] [--step 2]\n"
     "              [--capcodes LIST] [--watch [--count N]] [--allow-duplicates]\n"
     "              [--csv] [OPTION]... FILE",
     "  programs the pager in the cradle from an image file as SPACE does, with its\n"
     "  backup, log line, guard and stepping; one line per pager on stdout: capcode 1,\n"
     "  outcome, backup; with --step, FILE goes on from the next capcodes after each\n"
     "  pager; status 0 when every pager is complete, 1 when one failed or was\n"
     "  refused, 2 on trouble before any pager\n",
     true},
    {"release", release_command, "release CAPCODE...",
     "  frees the unfinished claim of each capcode 1: a programming that took it and\n"
     "  left no outcome (killed, or its outcome line lost) holds it from every\n"
     "  instance sharing the folder until then; first look at the pager that may\n"
     "  have it; the log gets a line of the release; status 0 when each was freed, 1\n"
     "  when one held no claim or the log took no line, 2 on trouble\n"},
    {"pool", pool_command, "pool SUBCOMMAND [--pool CONNINFO] ...",
     "  the capcode pool that stations share on a PostgreSQL server: init, import,\n"
     "  status, records, release (qtprog pool --help); status 2 when the server\n"
     "  cannot be reached\n"},
});

}  // namespace

// The span points into the constant table, which lives as long as the program, so a caller may
// keep it. Its order is that of the rows above.
std::span<const SubcommandRow> subcommands() { return rows; }

// The whole name must match, case included: "show" gives show_command, while "sho", "Show" and an
// empty name give nothing. The first match wins, so a second row of the same name would never run.
std::optional<Subcommand> find_subcommand(std::string_view name) {
    for (const auto& row : rows)
        if (row.name == name) return row.run;
    // No match is left to the caller to deal with; nothing is printed here.
    return std::nullopt;
}

}  // namespace qt
