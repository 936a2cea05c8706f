// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "app/cradle.h"
#include "app/shell.h"
#include "app/usb_gpio_backends.h"
#include "core/shown_text.h"
#include "get/lines.h"
#include "pool/pg.h"
#include "screen/screen_texts.h"
#include "screen/settings.h"

namespace qt {

namespace {

using Apply = std::optional<std::string> (*)(Options& o, const std::string& value);

// One option: its name, the word its value is called by (empty for one that takes none), the
// commands that take it ("screen" is the program itself), its help (continuation lines start
// with a line break; "{}" stands for the default that shown gives) and what it sets. The
// parser and every usage read these rows; an option is one row, or one per wording of its help.
struct OptionRow {
    // Written with its dashes, since option_named compares it whole with what was typed before any
    // '='.
    std::string_view name;
    // When this is empty, parse refuses "--name=value" and leaves the next argument alone.
    std::string_view value;
    std::string_view commands;
    // Empty for --cradle, whose text help_line takes from the back-end table.
    std::string_view help;
    // Returns nullopt when the value is accepted, else the line to show. It may be null just in a
    // row with info set, because parse answers those before it would call this.
    Apply apply;
    // Called with a fresh Options, so the help shows the default and not what the command line has
    // set.
    std::string (*shown)(const Options& defaults) = nullptr;
    std::optional<Info> info = std::nullopt;  // --help and --version answer at once
};

// Stands for the run without a subcommand in the rows' command lists; parse also compares with it
// to choose the program's own rules for stray words and missing values.
constexpr std::string_view program_name = "screen";

// Reads the whole text as a decimal number from low to high, both included. Blanks in front, a
// plus sign, trailing characters ("12x"), an empty text and an overflow all give nullopt; so does
// a minus sign when T is unsigned.
template <class T>
std::optional<T> number(const std::string& text, T low, T high) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low ||
        value > high)
        return std::nullopt;
    return value;
}

// Packs one digit into each four bits: "1234" goes through 0x1, 0x12 and 0x123 to 0x1234. The
// length test keeps the result within 16 bits and makes leading zeros compulsory. The help prints
// the default back in hexadecimal, which shows these same digits.
std::optional<std::uint16_t> parse_pin(const std::string& text) {
    if (text.size() != 4) return std::nullopt;
    std::uint16_t bcd = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        bcd = static_cast<std::uint16_t>(bcd << 4 | (c - '0'));
    }
    return bcd;
}

// What an Apply returns when it accepts its value.
std::optional<std::string> none() { return std::nullopt; }

// May be given more than once: after "--cradle a --cradle b", cradle is b and cradles holds a and
// b in that order. cradle_named sets a cradle asked for apart from the default port, which is
// allowed to be absent.
std::optional<std::string> set_cradle(Options& o, const std::string& v) {
    if (v.empty()) return "--cradle needs a device";
    o.cradle = v;
    o.cradle_named = true;
    o.cradles.push_back(v);
    return none();
}

// Keeps the name without opening the file. The empty test also catches a subcommand's --capcodes
// with nothing after it.
std::optional<std::string> set_capcodes(Options& o, const std::string& v) {
    if (v.empty()) return "--capcodes needs a file name";
    o.capcodes = v;
    return none();
}

std::optional<std::string> allow_duplicates(Options& o, const std::string&) {
    o.allow_duplicates = true;
    return none();
}

std::optional<std::string> set_csv(Options& o, const std::string&) {
    o.csv = true;
    return none();
}

// band_named records that the band was chosen, which the value alone cannot tell when the choice
// equals the default.
std::optional<std::string> set_band(Options& o, const std::string& v) {
    const auto band = band_named(v);
    if (!band)
        return "--band takes " + std::string(screen_text::bands[0]) + " or " +
               std::string(screen_text::bands[1]) + ", not " + in_quotes(v);
    o.band = *band;
    o.band_named = true;
    return none();
}

// The check for a password comes before the value is stored, so a refused connection string does
// not reach the options.
std::optional<std::string> set_pool(Options& o, const std::string& v) {
    if (auto why = pg::password_in(v)) return *why;
    o.pool = v;
    o.pool_named = true;
    return none();
}

// The upper bound for --link-delay-us, --count and --password-fd alike; it has to fit an int as
// well, for the last of them.
constexpr unsigned most = 1'000'000;  // a second per unit, a million pagers: surely a mistake

// The order here is the order of the help and the synopsis. A name may have several rows with
// different help or values, but no two of them may list the same command: option_named would find
// just the first, while the help would print both.
constexpr auto rows = std::to_array<OptionRow>({
    {"--cradle", "DEVICE", "screen probe read verify program", "", set_cradle},  // the back-ends
    {"--wiring", "NAME", "screen probe read verify program",
     "an ftdi: or gpio: cradle's cable: cradle (its own\ninverting cable, the default) or plain",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         // The lookup serves to refuse an unknown name early; the name is what is stored, not the
         // row found.
         const auto row = wiring_named(v);
         if (const auto* why = std::get_if<std::string>(&row)) return *why;
         o.wiring = v;
         return none();
     }},
    {"--default-pin", "DDDD", "screen",
     "the default pager password: four decimal digits\n(default {})",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         const auto pin = parse_pin(v);
         if (!pin) return "--default-pin takes four decimal digits, not " + in_quotes(v);
         o.default_pin = *pin;
         return none();
     },
     [](const Options& o) { return format("%04X", unsigned{o.default_pin}); }},
    {"--link-delay-us", "N", "screen read verify program",
     "the link's unit wait in microseconds (default {})",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         const auto us = number<unsigned>(v, 0, most);
         if (!us)
             return "--link-delay-us takes microseconds from 0 to 1000000, not " + in_quotes(v);
         o.link_delay_us = *us;
         return none();
     },
     [](const Options& o) { return std::to_string(o.link_delay_us); }},
    {"--port-log", "FILE", "screen",
     "log every port access, a line each:\n\"<microseconds> <w|r> <port> <value>\"",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return "--port-log needs a file name";
         o.port_log = v;
         return none();
     }},
    {"--no-records", "", "screen read verify program",
     "keep no backups/ of pagers and no qtprog-log.csv of\ntransfers",
     [](Options& o, const std::string&) -> std::optional<std::string> {
         o.records = false;
         return none();
     }},
    {"--capcodes", "FILE", "screen",
     "program capcodes from a list, one pager a line (CSV:\ncapcode 1, capcode 2, label), "
     "resuming after the\nrows the log shows programmed",
     set_capcodes},
    {"--allow-duplicates", "", "screen",
     "no question before a capcode 1 the log shows as\nprogrammed", allow_duplicates},
    {"--no-batch-line", "", "screen", "leave the bottom row blank",
     [](Options& o, const std::string&) -> std::optional<std::string> {
         o.batch_line = false;
         return none();
     }},
    {"--csv", "", "show", "one header line, then one row per file", set_csv},
    {"--band", "RANGE", "show diff read verify",
     "{} (the default, as the program starts) or 450-466:\n"
     "the band of the frequency, which neither image files nor\n"
     "pagers keep",
     set_band, [](const Options&) { return std::string(screen_text::bands[0]); }},
    {"-o", "FILE", "read",
     "write the image file F4 would save then, in place of\nprinting the settings",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return "-o needs a file name";
         o.output = v;
         return none();
     }},
    {"--step", "1|2", "program", "step capcode 1 or capcode 2 from pager to pager (both:\ntwice)",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         // The two flags are independent, so "--step 1 --step 2" sets both, and repeating one
         // value changes nothing.
         if (v == "1")
             o.step1 = true;
         else if (v == "2")
             o.step2 = true;
         else
             return "--step takes 1 or 2 (the capcode to step), not " + in_quotes(v);
         return none();
     }},
    {"--capcodes", "LIST", "program",
     "capcodes from a list (CSV: capcode 1, capcode 2, label),\n"
     "resuming after the rows the log shows programmed",
     set_capcodes},
    {"--watch", "", "program",
     "programs each pager put in the cradle, once, until SIGINT,\n"
     "--count N pagers programmed or the list is done; several\n"
     "--cradle feed one batch side by side",
     [](Options& o, const std::string&) -> std::optional<std::string> {
         o.watch = true;
         return none();
     }},
    {"--count", "N", "program", "with --watch: ends after N pagers programmed",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         // Zero is refused here, so a count that is present is at least 1.
         o.count = number<unsigned>(v, 1, most);
         if (!o.count) return "--count takes a number of pagers from 1, not " + in_quotes(v);
         return none();
     }},
    {"--allow-duplicates", "", "program",
     "programs a capcode 1 the log shows programmed (refused\notherwise: nobody is there to ask)",
     allow_duplicates},
    {"--csv", "", "program", "the lines as CSV, with a header", set_csv},
    {"--password-fd", "N", "read verify program",
     "the agent password: the first line read from descriptor N;\n"
     "without it, asked on the terminal, unseen",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         // Being optional, password_fd can tell descriptor 0, which is valid, from an option that
         // was not given.
         o.password_fd = number<int>(v, 0, most);
         if (!o.password_fd) return "--password-fd takes a file descriptor, not " + in_quotes(v);
         return none();
     }},
    {"--pool", "CONNINFO", "screen program pool pool-init pool-import pool-status pool-records pool-release",
     "the shared capcode pool's server: a libpq connection\n"
     "string or URI (default for pool: libpq's PG* variables,\n"
     "as psql); a password goes in ~/.pgpass, PGPASSFILE or\n"
     "a service file, never here",
     set_pool},
    {"--station", "NAME", "screen program", "this station's name in the pool (default: the host\nname)",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return "--station needs a name";
         o.station = v;
         return none();
     }},
    {"--list", "NAME", "pool pool-import", "the list's name in the pool (default: the file's\nname)",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return "--list needs a name";
         o.list = v;
         return none();
     }},
    {"--csv", "", "pool pool-status pool-records", "as CSV, with a header", set_csv},
    {"--since", "TIME", "pool pool-records",
     "from a time on, as PostgreSQL reads one (2026-12-31,\n'2026-12-31 08:00+01')",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         if (v.empty()) return "--since needs a time";
         o.since = v;
         return none();
     }},
    {"--capcode", "N", "pool pool-records", "the records of one capcode 1",
     [](Options& o, const std::string& v) -> std::optional<std::string> {
         // The test below asks whether a number came back, not whether it is nonzero, so capcode 0
         // is accepted.
         o.capcode = number<std::uint32_t>(v, 0, 2'097'151);
         if (!o.capcode) return "--capcode takes a capcode 1, not '" + v + "'";
         return none();
     }},
    {"--help", "", "screen show diff probe read verify program release pool pool-init pool-import pool-status pool-records pool-release", "show this help and exit",
     nullptr, nullptr, Info::help},
    {"--version", "", "screen", "show the version and exit", nullptr, nullptr, Info::version},
});

// A pool subcommand ("pool status") is named "pool-status" in the rows.
bool takes(const OptionRow& row, std::string_view command) {
    std::string word(command);
    std::replace(word.begin(), word.end(), ' ', '-');
    // Compares whole words, because one command's name may begin another's: "pool" must not match
    // "pool-init", as a plain search in the text would let it. After the last word, at lies past
    // the end and the loop stops.
    for (std::size_t at = 0; at < row.commands.size();) {
        std::size_t end = row.commands.find(' ', at);
        if (end == std::string_view::npos) end = row.commands.size();
        if (row.commands.substr(at, end - at) == word) return true;
        at = end + 1;
    }
    return false;
}

// Name and command together pick the row: --capcodes finds one row for the screen and another for
// program. A known option that this command does not take gives nullptr, just like an unknown one.
const OptionRow* option_named(std::string_view command, std::string_view name) {
    const auto* row = std::find_if(rows.begin(), rows.end(), [&](const OptionRow& r) {
        return r.name == name && takes(r, command);
    });
    return row == rows.end() ? nullptr : row;
}

// The one parse. The program takes no word that is no option, and an option's missing value
// is a usage error of its own; a subcommand takes file names ("-" is one, "--" ends the
// options) and reads a missing value as an empty one, which each option refuses in its words.
std::variant<Options, Info, std::string> parse(std::string_view command,
                                               const std::vector<std::string>& args) {
    const bool program = command == program_name;
    Options o;
    // Turned off by a subcommand's "--"; from then on each argument is a file name, even a second
    // "--".
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!program && (!options || !arg.starts_with("-") || arg == "-")) {
            o.files.push_back(arg);
            continue;
        }
        if (!program && arg == "--") {
            options = false;
            continue;
        }
        // Just the program gets here with such a word, since a subcommand has already taken it as
        // a file. In first place it is most likely a mistyped subcommand, hence the other wording.
        if (!arg.starts_with("-"))
            return (i == 0 ? "unknown command " : "unexpected argument ") + in_quotes(arg);
        // Only long options are split at '=': "-o=x" is looked up as it stands and is unknown.
        // Without a '=' the position is npos, and substr then gives the whole argument.
        const std::size_t eq = arg.starts_with("--") ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, eq);
        const OptionRow* row = option_named(command, name);
        if (row == nullptr) return "unknown option " + in_quotes(arg);
        // Has to come before the value is handled and apply is called, because these rows have no
        // apply.
        if (row->info) {
            // --help and --version end the arguments.
            if (i + 1 < args.size())
                return "unexpected argument " + in_quotes(args[i + 1]) + " after " + arg;
            return *row->info;
        }
        std::string value;
        // The first '=' ends the name and later ones belong to the value: "--pool=host=db" gives
        // "host=db". "--cradle=" gives an empty value, which is left to apply to refuse.
        if (eq != std::string::npos) {
            if (row->value.empty()) return "option " + name + " takes no value";
            value = arg.substr(eq + 1);
        } else if (!row->value.empty()) {
            // The next argument is taken as the value whatever it looks like, even with a dash in
            // front, and the index moves on so that it is not parsed again.
            if (i + 1 < args.size())
                value = args[++i];
            else if (program)
                return "option " + name + " needs a value";
        }
        // Options are applied from left to right, so a later value replaces an earlier one unless
        // the setter collects them. The first refusal ends the parse.
        if (auto error = row->apply(o, value)) return *error;
    }
    return o;
}

constexpr std::size_t help_col = 22;     // where an option's help starts
constexpr std::size_t usage_width = 80;  // the synopsis wraps before it

// Gives "--band RANGE", or "--csv" without a trailing blank when there is no value.
std::string left_of(const OptionRow& row) {
    return std::string(row.name) + (row.value.empty() ? "" : " ") + std::string(row.value);
}

// Lays out one option: its name and value on the left, its help from column 22 on. The back-ends'
// list is wrapped at 80 - 22 = 58 characters, to fit beside the left part.
std::string help_line(const OptionRow& row) {
    // The cradle's help is the back-end table's.
    std::string help = row.name == "--cradle"
                           ? cradle_choices(cradle_backends(), usage_width - help_col)
                           : std::string(row.help);
    // Replaces the first "{}" alone, and does so before the layout, so a default is indented like
    // the rest of the text.
    if (const auto at = help.find("{}"); at != std::string::npos && row.shown != nullptr)
        help.replace(at, 2, row.shown(Options{}));
    std::string line = "  " + left_of(row);
    // A left part of up to 21 characters is padded to 22; a longer one gets a single blank, so
    // name and help never run together.
    line.resize(std::max(line.size() + 1, help_col), ' ');
    // Each line break in the help is followed by 22 blanks, which puts continuation lines under
    // the first.
    for (char c : help) line += c == '\n' ? "\n" + std::string(help_col, ' ') : std::string(1, c);
    return line + "\n";
}

// The help lines of a command's options, but those of the options skipped.
template <class Skip>
std::string option_lines(std::string_view command, Skip skip) {
    std::string text;
    for (const auto& row : rows)
        if (takes(row, command) && !skip(row)) text += help_line(row);
    return text;
}

std::string synopsis() {
    const std::string head = "usage: qtprog";
    // text gathers the whole synopsis, while line follows just its current row, to measure it.
    std::string text = head, line = head;
    auto add = [&](const std::string& word) {
        // The 1 is the blank before the word. A row of 70 characters takes a word of 9, which
        // makes 80, but a word of 10 starts a new row under the end of the 13-character head.
        if (line.size() + 1 + word.size() > usage_width) {
            text += "\n" + std::string(head.size(), ' ');
            line = std::string(head.size(), ' ');
        }
        text += " " + word;
        line += " " + word;
    };
    for (const auto& row : rows)
        if (takes(row, program_name)) add("[" + left_of(row) + "]");
    return text + "\n";
}

// An option that every subcommand driving the cradle takes is listed once, after them.
bool shared_by_cradle_commands(const OptionRow& row) {
    const auto commands = subcommands();
    // A command that does not drive the cradle counts as agreeing. The test is on the row, not the
    // name, so an option whose wording is split over several rows is shared only if one row covers
    // all those commands.
    return std::all_of(commands.begin(), commands.end(), [&](const SubcommandRow& c) {
        return !c.drives_cradle || takes(row, c.name);
    });
}

std::string full_text() {
    std::string text = synopsis();
    // The seven blanks line these rows up with the text after "usage: ".
    for (const auto& c : subcommands()) text += "       qtprog " + std::string(c.synopsis) + "\n";
    text += option_lines(program_name, [](const OptionRow&) { return false; });
    text +=
        "qtprog works in the current folder, where QT315P2.DAT, the agent password file,\n"
        "must be.\n"
        "The subcommands start no screen; each takes --help:\n";
    std::string shared, takers;
    for (const auto& c : subcommands()) {
        text += std::string(c.name) + "\n" + std::string(c.about);
        // Leaves out --help, which the sentence above has already promised for each subcommand,
        // and the shared options, which are printed once at the end.
        text += option_lines(c.name, [&](const OptionRow& row) {
            return row.info || (c.drives_cradle && shared_by_cradle_commands(row));
        });
        if (c.drives_cradle) takers += (takers.empty() ? "" : ", ") + std::string(c.name);
    }
    // Turns the last comma into a word: "read, verify, program" becomes "read, verify and
    // program". A single name has no comma and stays as it is.
    if (const auto comma = takers.rfind(", "); comma != std::string::npos)
        takers.replace(comma, 2, " and ");
    for (const auto& row : rows)
        if (!row.info && shared_by_cradle_commands(row)) shared += help_line(row);
    return text + takers + " also take (OPTION):\n" + shared;
}

}  // namespace

ParseResult parse_options(const std::vector<std::string>& args) {
    return parse(program_name, args);
}

// An int is an exit status the caller should return at once: what usage_error gives for a bad
// command line, or 0 after the help has been printed. Options mean that the command goes on.
std::variant<Options, int> parse_subcommand(const std::vector<std::string>& args, Shell& shell,
                                            std::string_view command) {
    auto parsed = parse(command, args);
    if (const auto* line = std::get_if<std::string>(&parsed))
        return usage_error(shell, command, *line);
    if (std::holds_alternative<Info>(parsed)) {
        shell.out << command_usage(command);
        return 0;
    }
    return std::get<Options>(std::move(parsed));
}

const std::string& usage_text() {
    // Built at the first call and kept, so the reference returned stays valid while the program
    // runs.
    static const std::string text = full_text();
    return text;
}

// Lists every option the command takes, the shared ones included, since this text stands alone. A
// name that is no subcommand gets the full usage.
std::string command_usage(std::string_view name) {
    for (const auto& c : subcommands())
        if (c.name == name)
            return "usage: qtprog " + std::string(c.synopsis) + "\n" + std::string(c.about) +
                   option_lines(name, [](const OptionRow&) { return false; });
    return usage_text();
}

// The option lines alone, without the synopsis and description that command_usage puts before
// them.
std::string option_help(std::string_view command) {
    return option_lines(command, [](const OptionRow&) { return false; });
}

// An empty command gives "Try 'qtprog --help'", and "show" gives "Try 'qtprog show --help'"; the
// line break is included.
std::string try_help(std::string_view command) {
    const std::string program = command.empty() ? "qtprog" : "qtprog " + std::string(command);
    return "Try '" + program + " --help' for more information.\n";
}

}  // namespace qt
