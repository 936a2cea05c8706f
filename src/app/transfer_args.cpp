// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/transfer_args.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>

#include "app/options.h"
#include "screen/screen_texts.h"
#include "screen/settings.h"

namespace qt {

namespace {

// Turns the arguments of read, verify and program into a TransferArgs by means of one option
// table. parsed finds the row for each option by its name and the running command's bit, and the
// row's apply checks the value and stores it. Rules between options are judged after the loop, so
// their order on the command line does not matter. parse_transfer_args then turns the result into
// arguments or an exit status. The commands are bits so that one row can serve several: read |
// verify is 3.
enum Command : unsigned { read = 1, verify = 2, program = 4, all = 7 };

using Apply = std::optional<std::string> (*)(TransferArgs& a, const std::string& value);

// One option of the transfers: the commands that take it, whether it takes a value.
struct Row {
    std::string_view name;
    unsigned commands;
    bool value;
    // Gives nullopt when the value was taken, else the line of the usage error. Options without a
    // value get an empty string.
    Apply apply;
};

// The whole text must be a decimal number from low to high. "12x" stops before the end, an
// overflow sets ec, and from_chars takes neither leading blanks nor a plus sign, so all of these
// give nullopt.
template <class T>
std::optional<T> number(const std::string& text, T low, T high) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

// The lambdas capture nothing, which lets them be stored as plain function pointers. A new option
// needs its row here and the array size raised.
constexpr std::array<Row, 12> rows = {{
    {"--cradle", all, true,
     [](TransferArgs& a, const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return "--cradle needs a device";
         // Repeated --cradle options add up in the order given; for -o, --band, --capcodes and
         // --count the last one wins.
         a.cradles.push_back(v);
         return std::nullopt;
     }},
    {"-o", read, true,
     [](TransferArgs& a, const std::string& v) -> std::optional<std::string> {
         // An empty output means that no -o was given, so "-o ''" has to be refused here.
         if (v.empty()) return "-o needs a file name";
         a.output = v;
         return std::nullopt;
     }},
    {"--band", read | verify, true,
     [](TransferArgs& a, const std::string& v) -> std::optional<std::string> {
         const auto band = band_named(v);
         if (!band)
             return "--band takes " + std::string(screen_text::bands[0]) + " or " +
                    std::string(screen_text::bands[1]) + ", not '" + v + "'";
         a.band = *band;
         return std::nullopt;
     }},
    {"--step", program, true,
     [](TransferArgs& a, const std::string& v) -> std::optional<std::string> {
         // Each step has its own flag, so --step 1 --step 2 sets both.
         if (v == "1")
             a.step1 = true;
         else if (v == "2")
             a.step2 = true;
         else
             return "--step takes 1 or 2 (the capcode to step), not '" + v + "'";
         return std::nullopt;
     }},
    {"--capcodes", program, true,
     [](TransferArgs& a, const std::string& v) -> std::optional<std::string> {
         // Refused because an empty capcodes stands for no list.
         if (v.empty()) return "--capcodes needs a file name";
         a.capcodes = v;
         return std::nullopt;
     }},
    {"--watch", program, false,
     [](TransferArgs& a, const std::string&) -> std::optional<std::string> {
         a.watch = true;
         return std::nullopt;
     }},
    {"--count", program, true,
     [](TransferArgs& a, const std::string& v) -> std::optional<std::string> {
         // 0 is out of range; a missing --count leaves the optional empty.
         a.count = number<unsigned>(v, 1, 1'000'000);
         if (!a.count) return "--count takes a number of pagers from 1, not '" + v + "'";
         return std::nullopt;
     }},
    {"--allow-duplicates", program, false,
     [](TransferArgs& a, const std::string&) -> std::optional<std::string> {
         a.allow_duplicates = true;
         return std::nullopt;
     }},
    {"--password-fd", all, true,
     [](TransferArgs& a, const std::string& v) -> std::optional<std::string> {
         // 0 is allowed, so the password can come from standard input.
         a.password_fd = number<int>(v, 0, 1'000'000);
         if (!a.password_fd) return "--password-fd takes a file descriptor, not '" + v + "'";
         return std::nullopt;
     }},
    {"--csv", program, false,
     [](TransferArgs& a, const std::string&) -> std::optional<std::string> {
         a.csv = true;
         return std::nullopt;
     }},
    {"--link-delay-us", all, true,
     [](TransferArgs& a, const std::string& v) -> std::optional<std::string> {
         const auto us = number<unsigned>(v, 0, 1'000'000);
         if (!us) return "--link-delay-us takes microseconds from 0 to 1000000, not '" + v + "'";
         a.link_delay_us = *us;
         return std::nullopt;
     }},
    {"--no-records", all, false,
     [](TransferArgs& a, const std::string&) -> std::optional<std::string> {
         a.records = false;
         return std::nullopt;
     }},
}};

// Any name other than read and verify counts as program.
unsigned command_bit(std::string_view command) {
    if (command == "read") return read;
    if (command == "verify") return verify;
    return program;
}

// The arguments, --help, or the line of a usage error.
std::variant<TransferArgs, bool, std::string> parsed(const Args& args, unsigned command) {
    TransferArgs a;
    std::vector<std::string> files;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is a file name, and so is whatever follows "--", even with a leading dash.
        if (!options || !arg.starts_with("-") || arg == "-") {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        // Answers at once, so later arguments are not looked at; an error in an earlier one has
        // already returned.
        if (arg == "--help") return true;
        // Only long options split at "=", and at the first one: "--capcodes=a=b" has the value
        // "a=b". "-o=x" stays whole and is unknown.
        const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, eq);
        // An option of another command counts as unknown: read --csv fails here.
        const auto* row = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
            return r.name == name && (r.commands & command) != 0;
        });
        if (row == rows.end()) return "unknown option '" + arg + "'";
        std::string value;
        if (eq != std::string::npos) {
            if (!row->value) return "option " + name + " takes no value";
            value = arg.substr(eq + 1);
        } else if (row->value) {
            if (i + 1 >= args.size()) return "option " + name + " needs a value";
            // Takes the next argument whatever it looks like, so in "-o --help" the output file is
            // named "--help".
            value = args[++i];
        }
        if (auto error = row->apply(a, value)) return *error;
    }
    if (command == read) {
        if (!files.empty()) return "read takes no file; -o FILE names the one it writes";
    } else if (files.size() != 1) {
        return std::string(files.empty() ? "no image file named"
                                         : "one image file, not " + std::to_string(files.size()));
    } else {
        a.file = files.front();
    }
    // read and verify do not take --watch, so this holds them to one cradle, and they may use the
    // first rig alone.
    if (a.cradles.size() > 1 && !a.watch)
        return std::string("several cradles program with --watch only");
    if (a.count && !a.watch) return std::string("--count counts the pagers of --watch");
    if (!a.capcodes.empty() && (a.step1 || a.step2))
        return std::string("--step and --capcodes: the list sets the capcodes");
    return a;
}

}  // namespace

std::variant<TransferArgs, int> parse_transfer_args(const Args& args, Shell& shell,
                                                    std::string_view command) {
    auto result = parsed(args, command_bit(command));
    // The string is a usage error and the bool is --help; only TransferArgs is left after both
    // tests.
    if (const auto* line = std::get_if<std::string>(&result))
        return usage_error(shell, command, *line);
    if (std::holds_alternative<bool>(result)) {
        shell.out << command_usage(command);
        return 0;
    }
    return std::get<TransferArgs>(std::move(result));
}

}  // namespace qt
