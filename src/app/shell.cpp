#include "app/shell.h"

#include <array>
#include <utility>

#include "app/options.h"

namespace qt {

int usage_error(Shell& shell, std::string_view command, const std::string& line) {
    shell.err << "qtprog " << command << ": " << line << "\n" << try_help(command);
    return 2;
}

std::optional<Subcommand> find_subcommand(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Subcommand>, 3> table = {{
        {"show", show_command},
        {"diff", diff_command},
        {"probe", probe_command},
    }};
    for (const auto& [n, command] : table)
        if (n == name) return command;
    return std::nullopt;
}

}  // namespace qt
