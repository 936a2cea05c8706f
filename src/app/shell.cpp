#include "app/shell.h"

#include <array>

#include "app/options.h"

namespace qt {

int usage_error(Shell& shell, std::string_view command, const std::string& line) {
    shell.err << "qtprog " << command << ": " << line << "\n" << try_help(command);
    return 2;
}

namespace {

constexpr std::array<SubcommandRow, 3> rows = {{
    {"show", show_command, "show [--csv] [--band RANGE] FILE...",
     "  every setting of each image file by the settings screen's labels, one per\n"
     "  line; status 1 when a file could not be read\n"
     "  --csv               one header line, then one row per file\n"
     "  --band RANGE        137-174 (the default, as the program starts) or 450-466:\n"
     "                      the band of the frequency, which image files do not keep\n"},
    {"diff", diff_command, "diff [--band RANGE] A B",
     "  the settings that differ between two image files: label, value in A -> value\n"
     "  in B; status 0 when none differ, 1 when some do, 2 on trouble\n"},
    {"probe", probe_command, "probe [--cradle DEVICE]",
     "  the parallel ports, this user's access to them and what one read finds in the\n"
     "  cradle; status 0 when a pager answered, 1 when none did, 2 on trouble\n"},
}};

}  // namespace

std::span<const SubcommandRow> subcommands() { return rows; }

std::optional<Subcommand> find_subcommand(std::string_view name) {
    for (const auto& row : rows)
        if (row.name == name) return row.run;
    return std::nullopt;
}

}  // namespace qt
