#include "app/options.h"

#include <array>
#include <charconv>

namespace qt {

namespace {

struct CommandUsage {
    std::string_view name;
    std::string_view synopsis;  // after "qtprog "
    std::string_view about;     // lines of two blanks' indent
};

constexpr std::array<CommandUsage, 3> command_usages = {{
    {"show", "show [--csv] [--band RANGE] FILE...",
     "  every setting of each image file by the settings screen's labels, one per line;\n"
     "  status 1 when a file could not be read\n"
     "  --csv               one header line, then one row per file\n"
     "  --band RANGE        137-174 (the default, as the program starts) or 450-466: the band\n"
     "                      of the frequency, which image files do not keep\n"},
    {"diff", "diff [--band RANGE] A B",
     "  the settings that differ between two image files: label, value in A -> value in B;\n"
     "  status 0 when none differ, 1 when some do, 2 on trouble\n"},
    {"probe", "probe [--cradle DEVICE]",
     "  the parallel ports, this user's access to them and what one read finds in the\n"
     "  cradle; status 0 when a pager answered, 1 when none did, 2 on trouble\n"},
}};

std::string full_text() {
    std::string text =
        "usage: qtprog [--cradle DEVICE] [--default-pin DDDD] [--link-delay-us N] [--port-log "
        "FILE]\n"
        "              [--no-records] [--help] [--version]\n";
    for (const auto& c : command_usages) text += "       qtprog " + std::string(c.synopsis) + "\n";
    text +=
        "  --cradle DEVICE     /dev/parportN (default /dev/parport0), sim:FILE (a simulated pager\n"
        "                      kept in a 64-byte file), or empty (a cradle with no pager)\n"
        "  --default-pin DDDD  the default pager password: four decimal digits (default 7095)\n"
        "  --link-delay-us N   the link's unit wait in microseconds (default 1000)\n"
        "  --port-log FILE     log every port access: \"<microseconds> <w|r> <port> <value>\"\n"
        "  --no-records        keep no backups/ of pagers and no qtprog-log.csv of transfers\n"
        "  --help              show this help and exit\n"
        "  --version           show the version and exit\n"
        "qtprog works in the current folder, where QT315P2.DAT (the agent password file) lives.\n"
        "The subcommands start no screen; each takes --help:\n";
    for (const auto& c : command_usages) text += std::string(c.name) + "\n" + std::string(c.about);
    return text;
}

}  // namespace

const std::string& usage_text() {
    static const std::string text = full_text();
    return text;
}

std::string command_usage(std::string_view name) {
    for (const auto& c : command_usages)
        if (c.name == name)
            return "usage: qtprog " + std::string(c.synopsis) + "\n" + std::string(c.about);
    return usage_text();
}

namespace {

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
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    if (value > 1000000) return std::nullopt;  // a second per unit is surely a mistake
    return value;
}

}  // namespace

ParseResult parse_options(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") return Info::help;
        if (arg == "--version") return Info::version;
        if (arg == "--no-records") {
            options.records = false;
            continue;
        }
        std::string name = arg, value;
        bool has_value = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            has_value = true;
        }
        const bool known = name == "--cradle" || name == "--default-pin" ||
                           name == "--link-delay-us" || name == "--port-log";
        if (!known) return "unknown option '" + arg + "'";
        if (!has_value) {
            if (i + 1 >= args.size()) return "option " + name + " needs a value";
            value = args[++i];
        }
        if (name == "--cradle") {
            if (value.empty()) return std::string("--cradle needs a device");
            options.cradle = value;
            options.cradle_named = true;
        } else if (name == "--default-pin") {
            auto pin = parse_pin(value);
            if (!pin) return "--default-pin takes four decimal digits, not '" + value + "'";
            options.default_pin = *pin;
        } else if (name == "--link-delay-us") {
            auto us = parse_unsigned(value);
            if (!us)
                return "--link-delay-us takes microseconds from 0 to 1000000, not '" + value + "'";
            options.link_delay_us = *us;
        } else {
            if (value.empty()) return std::string("--port-log needs a file name");
            options.port_log = value;
        }
    }
    return options;
}

}  // namespace qt
