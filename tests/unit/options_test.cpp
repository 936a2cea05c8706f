// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include <gtest/gtest.h>

namespace qt {
namespace {

// Passes argument lists, without a program name, to parse_options and checks which alternative of
// the returned variant comes back: Options for a normal run, Info for help or version, or a string
// holding one error line. The error cases fix the exact wording where it matters and otherwise
// only that the input is refused. The usage text is checked against a list of options kept here,
// so a new option has to be added to that list by hand.
TEST(Options, DefaultsAndValues) {
    auto parsed = parse_options({});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options defaults = std::get<Options>(parsed);
    EXPECT_EQ(defaults.cradle, "/dev/parport0");
    EXPECT_FALSE(defaults.cradle_named);
    EXPECT_EQ(defaults.default_pin, 0x7095);
    EXPECT_EQ(defaults.link_delay_us, 1000u);
    EXPECT_TRUE(defaults.records);

    // Both spellings, "--name value" and "--name=value", are mixed on purpose. The pin's digits
    // are kept as hex digits, so "0123" becomes 0x0123 and not decimal 123, and a delay of 0 is a
    // valid value.
    parsed = parse_options({"--cradle", "sim:p.bin", "--default-pin=0123", "--link-delay-us", "0",
                            "--port-log", "log.txt", "--no-records"});
    ASSERT_TRUE(std::holds_alternative<Options>(parsed));
    const Options o = std::get<Options>(parsed);
    EXPECT_EQ(o.cradle, "sim:p.bin");
    EXPECT_TRUE(o.cradle_named);
    EXPECT_EQ(o.default_pin, 0x0123);
    EXPECT_EQ(o.link_delay_us, 0u);
    EXPECT_EQ(o.port_log, "log.txt");
    EXPECT_FALSE(o.records);
}

TEST(Options, HelpAndVersion) {
    EXPECT_EQ(std::get<Info>(parse_options({"--help"})), Info::help);
    EXPECT_EQ(std::get<Info>(parse_options({"--cradle", "empty", "--version"})), Info::version);
}

// Nothing may follow --help or --version; options before them are still checked.
TEST(Options, HelpAndVersionEndTheArguments) {
    // Arguments are judged from left to right: "--bogus --help" reports the bad option and never
    // gets to the help. A stray first word is called a command, but after an option it is an
    // unexpected argument.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--version", "extra"}, "unexpected argument 'extra' after --version"},
        {{"--help", "--cradle", "empty"}, "unexpected argument '--cradle' after --help"},
        {{"--bogus", "--help"}, "unknown option '--bogus'"},
        {{"frob"}, "unknown command 'frob'"},
        {{"--cradle", "empty", "show"}, "unexpected argument 'show'"},
        {{"--no-records=yes"}, "option --no-records takes no value"},
        {{"--cradle"}, "option --cradle needs a value"},
    };
    for (const auto& [args, line] : cases) {
        const auto parsed = parse_options(args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << args[0];
        EXPECT_EQ(std::get<std::string>(parsed), line);
    }
}

// Every option the parser takes is in the usage with its value word, and the usage fits an
// 80-column terminal.
TEST(Options, UsageNamesEveryOptionAndFitsTheTerminal) {
    // Each option must appear twice: in square brackets in the synopsis, and at the start of a
    // line of its own, indented by two spaces.
    const std::string& usage = usage_text();
    for (const char* option : {"--cradle DEVICE", "--default-pin DDDD", "--link-delay-us N",
                               "--port-log FILE", "--no-records", "--help", "--version"}) {
        EXPECT_NE(usage.find(std::string("[") + option + "]"), std::string::npos) << option;
        EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
    std::size_t start = 0;
    // end - start is the line's length without its newline, so a line of exactly 80 characters
    // passes.
    for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
}

TEST(Options, BadInputIsAnErrorLine) {
    // A pin is exactly four decimal digits: "709" is too short, "70955" too long, and "-123" has
    // four characters but only three digits. The delay 99999999999 does not fit in 32 bits.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},
        {"-x"},
        {"stray"},
        {"--cradle"},
        {"--cradle="},
        {"--default-pin", "709"},
        {"--default-pin", "70955"},
        {"--default-pin", "70a5"},
        {"--default-pin", "-123"},
        {"--link-delay-us", "-1"},
        {"--link-delay-us", "12ms"},
        {"--link-delay-us", ""},
        {"--link-delay-us", "99999999999"},
        {"--port-log"},
        {"--no-records=yes"},
    };
    for (const auto& args : bad) {
        auto parsed = parse_options(args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << args[0];
        EXPECT_EQ(std::get<std::string>(parsed).find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace qt
