#include "app/options.h"

#include <charconv>

namespace qt {

const char* const usage_text =
    "usage: qtprog [--cradle DEVICE] [--default-pin DDDD] [--link-delay-us N] [--port-log FILE]\n"
    "              [--no-records] [--help] [--version]\n"
    "  --cradle DEVICE     /dev/parportN (default /dev/parport0), sim:FILE (a simulated pager\n"
    "                      kept in a 64-byte file), or empty (a cradle with no pager)\n"
    "  --default-pin DDDD  the default pager password: four decimal digits (default 7095)\n"
    "  --link-delay-us N   the link's unit wait in microseconds (default 1000)\n"
    "  --port-log FILE     log every port access: \"<microseconds> <w|r> <port> <value>\"\n"
    "  --no-records        keep no backups/ of pagers and no qtprog-log.csv of transfers\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "qtprog works in the current folder, where QT315P2.DAT (the agent password file) lives.\n";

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
