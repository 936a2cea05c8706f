// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include <array>
#include <charconv>

#include "app/shell.h"

namespace qt {

namespace {

// One option of the program: its name, the word its value is called by (empty for one that
// takes none), its help (continuation lines start with a line break) and what it sets. An
// option is one row here; the parser and the usage read the rows.
struct OptionRow {
    // Turns the command line into Options, a help or version request, or an error line, and builds
    // the usage texts from the same tables. parse_options looks each word up in the rows and lets
    // the row's apply function check and store the value. full_text walks those rows again, so a
    // new row is both parsed and documented.
    std::string_view name;
    std::string_view value;
    std::string_view help;
    // Returns an error line, or nothing once the value is stored. The functions capture nothing,
    // which lets them convert to plain pointers in a constexpr table.
    std::optional<std::string> (*apply)(Options& options, const std::string& value);
};

// Packs four digits into BCD, one per four bits: "7095" grows as 0x7, 0x70, 0x709, 0x7095. The
// length check keeps the result within 16 bits.
std::optional<std::uint16_t> parse_pin(const std::string& text) {
    if (text.size() != 4) return std::nullopt;
    std::uint16_t bcd = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        bcd = static_cast<std::uint16_t>(bcd << 4 | (c - '0'));
    }
    return bcd;
}

std::optional<unsigned> parse_unsigned(const std::string& text) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x" stops short of the end, "-5" has no unsigned reading,
    // and an overflow is reported through ec.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    if (value > 1000000) return std::nullopt;  // a second per unit is surely a mistake
    return value;
}

// The count must match the rows. With too few rows the array would fill up with entries whose
// apply is null.
constexpr std::array<OptionRow, 8> option_rows = {{
    {"--cradle", "DEVICE",
     "/dev/parportN (default /dev/parport0), sim:FILE (a\n"
     "simulated pager kept in a 64-byte file), or empty (a\n"
     "cradle with no pager)",
     [](Options& o, const std::string& value) -> std::optional<std::string> {
         // An empty value arrives as "--cradle=" or as an empty word after the name.
         if (value.empty()) return "--cradle needs a device";
         o.cradle = value;
         // Set even when the value equals the default, since naming a port makes its absence an
         // error.
         o.cradle_named = true;
         return std::nullopt;
     }},
    {"--default-pin", "DDDD", "the default pager password: four decimal digits\n(default 7095)",
     [](Options& o, const std::string& value) -> std::optional<std::string> {
         const auto pin = parse_pin(value);
         if (!pin) return "--default-pin takes four decimal digits, not '" + value + "'";
         o.default_pin = *pin;
         return std::nullopt;
     }},
    {"--link-delay-us", "N", "the link's unit wait in microseconds (default 1000)",
     [](Options& o, const std::string& value) -> std::optional<std::string> {
         const auto us = parse_unsigned(value);
         if (!us)
             return "--link-delay-us takes microseconds from 0 to 1000000, not '" + value + "'";
         o.link_delay_us = *us;
         return std::nullopt;
     }},
    {"--port-log", "FILE",
     "log every port access, a line each:\n\"<microseconds> <w|r> <port> <value>\"",
     [](Options& o, const std::string& value) -> std::optional<std::string> {
         if (value.empty()) return "--port-log needs a file name";
         o.port_log = value;
         return std::nullopt;
     }},
    {"--no-records", "", "keep no backups/ of pagers and no qtprog-log.csv of\ntransfers",
     [](Options& o, const std::string&) -> std::optional<std::string> {
         o.records = false;
         return std::nullopt;
     }},
    {"--capcodes", "FILE",
     "program capcodes from a list, one pager a line (CSV:\ncapcode 1, capcode 2, label), "
     "resuming after the\nrows the log shows programmed",
     [](Options& o, const std::string& value) -> std::optional<std::string> {
         if (value.empty()) return "--capcodes needs a file name";
         o.capcodes = value;
         return std::nullopt;
     }},
    {"--allow-duplicates", "", "no question before a capcode 1 the log shows as\nprogrammed",
     [](Options& o, const std::string&) -> std::optional<std::string> {
         o.allow_duplicates = true;
         return std::nullopt;
     }},
    {"--no-batch-line", "", "leave the bottom row blank",
     [](Options& o, const std::string&) -> std::optional<std::string> {
         o.batch_line = false;
         return std::nullopt;
     }},
}};

// Options that end the parse with an answer instead of changing Options; they take no value, so
// they have a table of their own.
struct InfoRow {
    std::string_view name;
    std::string_view help;
    Info info;
};

constexpr std::array<InfoRow, 2> info_rows = {{
    {"--help", "show this help and exit", Info::help},
    {"--version", "show the version and exit", Info::version},
}};

constexpr std::size_t help_col = 22;     // where an option's help starts
constexpr std::size_t usage_width = 80;  // the synopsis wraps before it

std::string help_line(std::string_view left, std::string_view help) {
    std::string line = "  " + std::string(left);
    // Pads to 21 characters, and the space after it makes 22, where continuation lines also start.
    // With the two leading blanks, a left part over 19 characters would be cut here;
    // "--default-pin DDDD" has 18.
    line.resize(help_col - 1, ' ');
    line += ' ';
    for (char c : help) line += c == '\n' ? "\n" + std::string(help_col, ' ') : std::string(1, c);
    return line + "\n";
}

std::string synopsis() {
    const std::string head = "usage: qtprog";
    std::string text = head, line = head;
    auto add = [&](const std::string& word) {
        // line mirrors the last row of text, to measure it. After the first three options it holds
        // 72 characters; "[--port-log FILE]" would need 18 more, making 90, so it moves to a new
        // row indented by the 13 characters of the head.
        if (line.size() + 1 + word.size() > usage_width) {
            text += "\n" + std::string(head.size(), ' ');
            line = std::string(head.size(), ' ');
        }
        text += " " + word;
        line += " " + word;
    };
    for (const auto& o : option_rows)
        add("[" + std::string(o.name) + (o.value.empty() ? "" : " ") + std::string(o.value) + "]");
    for (const auto& i : info_rows) add("[" + std::string(i.name) + "]");
    return text + "\n";
}

// The options of every subcommand that drives the cradle.
constexpr std::string_view cradle_options =
    "  --password-fd N     the agent password: the first line read from descriptor N;\n"
    "                      without it, asked on the terminal, unseen\n"
    "  --link-delay-us N   the link's unit wait in microseconds (default 1000)\n"
    "  --no-records        keep no backups/ of pagers and no qtprog-log.csv of\n"
    "                      transfers\n";

std::string full_text() {
    std::string text = synopsis();
    // Seven blanks line the subcommands up under the program name after "usage: ".
    for (const auto& c : subcommands()) text += "       qtprog " + std::string(c.synopsis) + "\n";
    for (const auto& o : option_rows) {
        const std::string left =
            std::string(o.name) + (o.value.empty() ? "" : " ") + std::string(o.value);
        text += help_line(left, o.help);
    }
    for (const auto& i : info_rows) text += help_line(i.name, i.help);
    text +=
        "qtprog works in the current folder, where QT315P2.DAT, the agent password file,\n"
        "must be.\n"
        "The subcommands start no screen; each takes --help:\n";
    for (const auto& c : subcommands()) text += std::string(c.name) + "\n" + std::string(c.about);
    text += "read, verify and program also take (OPTION):\n" + std::string(cradle_options);
    return text;
}

// Exact names only, with no abbreviations; null when no row has the name.
const OptionRow* option_named(std::string_view name) {
    for (const auto& o : option_rows)
        if (o.name == name) return &o;
    return nullptr;
}

}  // namespace

const std::string& usage_text() {
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::string text = full_text();
    return text;
}

std::string command_usage(std::string_view name) {
    for (const auto& c : subcommands())
        if (c.name == name)
            return "usage: qtprog " + std::string(c.synopsis) + "\n" + std::string(c.about) +
                   (c.drives_cradle ? std::string(cradle_options) : std::string());
    // A name that is no subcommand gets the usage of the whole program.
    return usage_text();
}

std::string try_help(std::string_view command) {
    const std::string program = command.empty() ? "qtprog" : "qtprog " + std::string(command);
    return "Try '" + program + " --help' for more information.\n";
}

std::optional<std::string> nothing_after(const std::vector<std::string>& args, std::size_t i) {
    // Expects i to be the index of an existing argument; being the last one is fine.
    if (i + 1 >= args.size()) return std::nullopt;
    return "unexpected argument '" + args[i + 1] + "' after " + args[i];
}

// Reads from left to right and stops at the first error, so a bad option before --help wins over
// the help. A repeated option simply overwrites its earlier value.
ParseResult parse_options(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Tested only where an option may stand: in "--port-log --help" the second word has
        // already been taken as the file name.
        for (const auto& info : info_rows) {
            if (arg != info.name) continue;
            if (auto error = nothing_after(args, i)) return *error;
            return info.info;
        }
        // In first place a bare word was probably meant as a subcommand, hence the different
        // message.
        if (!arg.starts_with("-"))
            return (i == 0 ? "unknown command '" : "unexpected argument '") + arg + "'";
        // Splits at the first "=", so "--port-log=a=b" gives the value "a=b". Without one, substr
        // takes the whole word as the name.
        const auto eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const OptionRow* row = option_named(name);
        if (row == nullptr) return "unknown option '" + arg + "'";
        std::string value;
        if (eq != std::string::npos) {
            // Even "--no-records=" is refused, although nothing follows the sign.
            if (row->value.empty()) return "option " + name + " takes no value";
            value = arg.substr(eq + 1);
        } else if (!row->value.empty()) {
            if (i + 1 >= args.size()) return "option " + name + " needs a value";
            // Stepping i here keeps the loop from reading the value as the next argument.
            value = args[++i];
        }
        if (auto error = row->apply(options, value)) return *error;
    }
    return options;
}

}  // namespace qt
