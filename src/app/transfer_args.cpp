// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/transfer_args.h"

namespace qt {

namespace {

// What the options say together: a usage error line, if any.
std::optional<std::string> conflict(const Options& a, std::string_view command) {
    // The checks run in order and only the first conflict is told. For a command other than read,
    // no file and two files both fail, each with its own wording: "one image file, not 2" for the
    // second.
    if (command == "read") {
        if (!a.files.empty()) return "read takes no file; -o FILE names the one it writes";
    } else if (a.files.size() != 1) {
        return a.files.empty() ? "no image file named"
                               : "one image file, not " + std::to_string(a.files.size());
    }
    if (a.cradles.size() > 1 && !a.watch) return "several cradles program with --watch only";
    if (a.count && !a.watch) return "--count counts the pagers of --watch";
    if (!a.capcodes.empty() && (a.step1 || a.step2))
        return "--step and --capcodes: the list sets the capcodes";
    return std::nullopt;
}

}  // namespace

std::variant<TransferArgs, int> parse_transfer_args(const Args& args, Shell& shell,
                                                    std::string_view command) {
    auto parsed = parse_subcommand(args, shell, command);
    if (const int* answered = std::get_if<int>(&parsed)) return *answered;
    // file starts empty and stays so for read, which start_transfer takes as no image to load.
    TransferArgs a{std::get<Options>(std::move(parsed)), {}};
    if (auto line = conflict(a, command)) return usage_error(shell, command, *line);
    // conflict has let at most one file through by now, so front() drops none.
    if (!a.files.empty()) a.file = a.files.front();
    return a;
}

}  // namespace qt
