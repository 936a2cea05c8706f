// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's conventions, the same for every subcommand: a usage error is one line and where
// the help is, status 2, nothing on stdout; --help answers on stdout and ends the arguments.
#include <gtest/gtest.h>

#include <sstream>

#include "app/shell.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

// Calls subcommands inside the test process through one helper that returns status, stdout and
// stderr, so the tests can compare exact text. Two tests run tables of argument lists for usage
// errors and for help. The third ties a table of options to both the help text and the parser:
// each entry is looked up in the help, then passed back as an argument, and a count of help lines
// catches options the table lacks.
struct Ran {
    int status;
    std::string out;
    std::string err;
};

// Fresh streams and a fresh clock for each call keep one run's output out of the next. An unknown
// name gives status -1 and empty output, which fails the checks on status or help text instead of
// crashing.
Ran run(std::string_view name, const Args& args) {
    std::ostringstream out, err;
    TestClock clock;
    Shell shell{out, err, clock, "/nonexistent"};
    const auto command = find_subcommand(name);
    if (!command) return {-1, "", "no such subcommand"};
    const int status = (*command)(args, shell);
    return {status, out.str(), err.str()};
}

TEST(Subcommands, UsageErrorsAreOneLineAndWhereTheHelpIs) {
    struct Case {
        std::string_view name;
        Args args;
        // Only the part that differs between rows; the check adds the program and subcommand
        // before it and the pointer to --help after it.
        std::string line;
    };
    const std::vector<Case> cases = {
        {"show", {}, "no image file named"},
        {"show", {"--bogus", "a.img"}, "unknown option '--bogus'"},
        {"show", {"--help", "a.img"}, "unexpected argument 'a.img' after --help"},
        {"show", {"--band", "400", "a.img"}, "--band takes 137-174 or 450-466, not '400'"},
        {"diff", {"a.img"}, "two image files are compared, not 1"},
        {"diff", {"--csv", "a.img", "b.img"}, "unknown option '--csv'"},
        {"diff", {"--help", "--band", "450-466"}, "unexpected argument '--band' after --help"},
        {"probe", {"--cradle"}, "--cradle needs a device"},
        {"probe", {"--cradle="}, "--cradle needs a device"},
        {"probe", {"x"}, "unknown argument 'x'"},
        {"probe", {"--help", "x"}, "unexpected argument 'x' after --help"},
    };
    // No a.img is created here, so these errors must come from the arguments alone, not from
    // opening an image.
    TempFolder folder;
    for (const auto& c : cases) {
        // front() on an empty list is undefined, and the first row has no arguments.
        SCOPED_TRACE(std::string(c.name) + " " + (c.args.empty() ? "" : c.args.front()));
        const Ran r = run(c.name, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "qtprog " + std::string(c.name) + ": " + c.line + "\nTry 'qtprog " +
                             std::string(c.name) + " --help' for more information.\n");
    }
}

TEST(Subcommands, HelpIsTheUsageOnStdout) {
    TempFolder folder;
    for (std::string_view name : {"show", "diff", "probe"}) {
        SCOPED_TRACE(name);
        for (const Args& args : {Args{"--help"}, Args{"a.img", "--help"}}) {
            if (name == "probe" && args.size() > 1) continue;  // probe takes no file
            const Ran r = run(name, args);
            EXPECT_EQ(r.status, 0);
            EXPECT_TRUE(r.out.starts_with("usage: qtprog " + std::string(name) + " ")) << r.out;
            EXPECT_EQ(r.err, "");
        }
    }
}

// Each option a subcommand takes is a line of its --help with what it does, and the parser
// takes it; one it does not take is unknown to it.
TEST(Subcommands, EveryOptionIsInTheHelpWithWhatItDoes) {
    struct Case {
        std::string_view name;
        // Spelled as the help prints it: the option, then a space and its value's placeholder, if
        // it takes one.
        std::vector<std::string_view> options;
    };
    const std::vector<Case> cases = {
        {"show", {"--csv", "--band RANGE", "--help"}},
        {"diff", {"--band RANGE", "--help"}},
        {"probe", {"--cradle DEVICE", "--wiring NAME", "--help"}},
        {"read",
         {"--cradle DEVICE", "--wiring NAME", "-o FILE", "--band RANGE", "--password-fd N", "--link-delay-us N",
          "--no-records", "--help"}},
        {"verify",
         {"--cradle DEVICE", "--wiring NAME", "--band RANGE", "--password-fd N", "--link-delay-us N",
          "--no-records", "--help"}},
        {"program",
         {"--cradle DEVICE", "--wiring NAME", "--step 1|2", "--capcodes LIST", "--watch",
          "--count N", "--allow-duplicates", "--csv", "--pool CONNINFO", "--station NAME",
          "--password-fd N", "--link-delay-us N", "--no-records", "--help"}},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string help = run(c.name, {"--help"}).out;
        std::size_t lines = 0;
        for (std::string_view option : c.options) {
            const auto at = help.find("\n  " + std::string(option) + " ");
            ASSERT_NE(at, std::string::npos) << option << "\n" << help;
            const auto end = help.find('\n', at + 1);
            // The 3 skips the newline and two spaces of indent. For "--csv", the text starts at at
            // + 8 and stops before the next newline, so a description that begins only on the
            // following line fails.
            const auto text = help.substr(at + 3 + option.size(), end - at - 3 - option.size());
            EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << option;
            const std::string name(option.substr(0, option.find(' ')));
            // The value need not be valid: "--step 1|2" becomes "--step x", which may be refused
            // for its value, as only "unknown option" counts as a failure.
            const std::string value = option.find(' ') == std::string_view::npos ? "" : "x";
            Args args{name};
            if (!value.empty()) args.push_back(value);
            const Ran r = run(c.name, args);
            EXPECT_EQ(r.err.find("unknown option"), std::string::npos) << option << r.err;
        }
        // Advancing at by one moves past the newline just matched, or the search would find it
        // forever. Lines with a deeper indent are not counted.
        for (std::size_t at = 0; (at = help.find("\n  -", at)) != std::string::npos; ++at)
            ++lines;
        EXPECT_EQ(lines, c.options.size()) << help;
    }
    EXPECT_NE(run("read", {"--csv"}).err.find("unknown option '--csv'"), std::string::npos);
    EXPECT_NE(run("show", {"-o", "x"}).err.find("unknown option '-o'"), std::string::npos);
}

}  // namespace
}  // namespace qt::test
