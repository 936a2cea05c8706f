// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog show and diff over image files in a temporary folder: the lines they print, the CSV
// that a spreadsheet reads back, and the statuses.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "app/shell.h"
#include "core/image.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

// The folder comes from a macro that the build must define as a string; show_start.txt is read
// from here.
const std::filesystem::path fixtures = QTPROG_FIXTURES;

// What one command left behind: its return value and the text of its two output streams, kept
// apart so that a test can require one of them to be empty.
struct Ran {
    int status;
    std::string out;
    std::string err;
};

// Calls a subcommand directly, with no process started. Streams and clock are new for each call,
// so output of an earlier run cannot leak into a later one; only the files on disk carry over
// between runs of a test.
Ran run(Subcommand command, const Args& args) {
    std::ostringstream out, err;
    TestClock clock;
    Shell shell{out, err, clock};
    const int status = command(args, shell);
    return {status, out.str(), err.str()};
}

// The LF is dropped and a final one adds no element, so "a\n" and "a" both give one line. An empty
// line elsewhere is kept as "", which lets a test see the blank line between two files.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The image as F4 saves it right after login with the test's agent file: agent code 12.
Image start_image() {
    // This image and show_start.txt describe the same settings, and nearly all expectations below
    // start from the pair. A change to one needs the same change in the other.
    Image image = initial_image(0x7095);
    image[field::agent_code.byte] = 0x12;
    return image;
}

// Settings come first and the tail after them, as show and diff expect in a file of 128 bytes.
// Writing the same name again replaces the file's content, which the tests below use to vary an
// image.
void write_image(const std::string& name, const Image& image) {
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    bytes.insert(bytes.end(), initial_tail.begin(), initial_tail.end());
    write_bytes(name, bytes);
}

// The fixture's lines after its comment.
std::vector<std::string> start_lines() {
    const auto bytes = read_bytes(fixtures / "show_start.txt");
    auto lines = lines_of(std::string(bytes.begin(), bytes.end()));
    // Lines that begin with "#" go wherever they stand, so no setting's line in the fixture may
    // begin with that character.
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("#"); });
    return lines;
}

// The name part of a "name - value" line.
std::string name_of(const std::string& line) {
    // The cut is at the first " - ", then the padding goes: "Capcode #2                 - 1234560"
    // gives "Capcode #2". A name may therefore hold inner spaces, but not " - ".
    const std::string name = line.substr(0, line.find(" - "));
    return name.substr(0, name.find_last_not_of(' ') + 1);
}
// The line must hold " - ". Without it, npos + 3 wraps round to 2 and the result is the line from
// its third character, so headings and blank lines must not come here.
std::string value_of(const std::string& line) { return line.substr(line.find(" - ") + 3); }

// The plain case that the others build on: one file, no options, and no "==>" heading in the
// output.
TEST(Show, TheStartImageAsTheSettingsScreenShowsIt) {
    TempFolder folder;
    write_image("start.img", start_image());
    const Ran r = run(show_command, {"start.img"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lines_of(r.out), start_lines());
}

// One change to the start image and the output lines it should move. The members are in the order
// of the table's braces, and options may be left out there.
struct Variation {
    const char* what;
    std::function<void(Image&)> change;
    std::vector<std::pair<std::string, std::string>> lines;  // name, value that differ
    Args options = {};
};

// Captures by value, since the returned function runs later from the table, when the arguments of
// this call are gone.
std::function<void(Image&)> set(Field f, unsigned value) {
    return [=](Image& image) { field_set(image, f, value); };
}

// Both values decide the frequency. The expected texts fit 100 kHz / ref_div * n + 21.4 MHz in the
// lower band: 0x10 is 16, so a step is 6250 Hz, and 21202 * 6250 + 21400000 = 153912500. In the
// 450-466 band the steps count one and a half times: 70496 with 0x18 gives 440.6 + 21.4 = 462 MHz.
std::function<void(Image&)> set_frequency(std::uint8_t ref_div, std::uint32_t n) {
    return [=](Image& image) {
        image[field::ref_div.byte] = ref_div;
        synth_n_set(image, n);
    };
}

// The whole output is compared, not just the changed line, so a field that also disturbs another
// setting's line fails here. A misspelt name in the table fails too, because its value is then
// never put into the expected lines.
TEST(Show, EachFieldMovesItsOwnLine) {
    // Every field of the image, each value text the screen knows, and the one line it moves.
    const std::vector<Variation> variations = {
        {"smallest capcode",
         [](Image& i) { capcode_set(i, 3, capcode_min); },
         {{"Capcode #3", "8"}}},
        {"largest capcode",
         [](Image& i) { capcode_set(i, 2, capcode_max); },
         {{"Capcode #2", "2097151"}}},
        {"capcode off",
         [](Image& i) { capcode_toggle_enable(i, 1); },
         {{"Capcode #1 Enable", "OFF"}}},
        {"capcode on",
         [](Image& i) { capcode_toggle_enable(i, 6); },
         {{"Capcode #6 Enable", "ON"}}},
        {"display codes by position",
         [](Image& i) {
             // Each half byte is one letter, the high half first: 0, 1, 2, 7 read as N, P, A, I.
             // Four different codes show that the order is kept, which equal ones could not.
             i[40] = 0x01;
             i[41] = 0x27;
         },
         {{"Capcode #1 Message Display", "NPAI"}}},
        {"message types by position",
         [](Image& i) { i[49] = 0x25; },
         {{"Capcode #1 Message Type", "PMPM"}}},
        {"capcode 4 numeric and personal",
         [](Image& i) {
             // For this capcode one code and one bit are enough to give four equal letters on each
             // line, unlike capcode 1 above, whose four positions differ.
             disp_code_set(i, 4, 1, 0x0);
             mail_bit_set(i, 4, 1, 0);
         },
         {{"Capcode #4 Message Display", "NNNN"}, {"Capcode #4 Message Type", "PPPP"}}},
        {"capcode 5 PRC numeric",
         [](Image& i) { disp_code_set(i, 5, 1, 0x1); },
         {{"Capcode #5 Message Display", "PPPP"}}},
        {"capcode 6 ideographic",
         [](Image& i) { disp_code_set(i, 6, 1, 0xD); },
         {{"Capcode #6 Message Display", "IIII"}}},
        {"out of service off", set(field::oos_bit, 0), {{"Out Of Service Area", "DISABLE"}}},
        {"out of service 1 minute", set(field::oos_code, 0), {{"Out Of Service Area", "1 MIN."}}},
        {"out of service 10 minutes",
         set(field::oos_code, 3),
         {{"Out Of Service Area", "10 MIN."}}},
        {"rate 512", set(field::rate_code, 0), {{"Pocsag Signal Rate", "512"}}},
        {"rate 1024", set(field::rate_code, 1), {{"Pocsag Signal Rate", "1024"}}},
        {"rate 2400", set(field::rate_code, 3), {{"Pocsag Signal Rate", "2400"}}},
        {"mail alert off", set(field::mail_alert_bit, 0), {{"Mail Alert", "DISABLE"}}},
        {"logo 0", set(field::logo_code, 0), {{"Power Up Logo", "KORU NET"}}},
        {"logo 7", set(field::logo_code, 7), {{"Power Up Logo", "OTTER"}}},
        {"logo 11 Chinese", set(field::logo_code, 11), {{"Power Up Logo", "NORTHWAVE [CHINESE]"}}},
        {"logo 12 is not logo 7",
         set(field::logo_code, 12),
         {{"Power Up Logo", "OTTER [CHINESE]"}}},
        {"logo 15", set(field::logo_code, 15), {{"Power Up Logo", "DISABLE"}}},
        {"manual write off", set(field::manual_write_off_bit, 1), {{"Pager Manual Write", "OFF"}}},
        {"lockout 30 seconds", set(field::seq_lock_bit, 1), {{"Sequential Lockout", "30 seconds"}}},
        {"lockout 240 seconds",
         [](Image& i) {
             // Both are needed: the case above sets the bit alone and gets 30 seconds, so the bit
             // switches the lockout on and the code picks its length.
             field_set(i, field::seq_lock_bit, 1);
             field_set(i, field::seq_lock_code, 3);
         },
         {{"Sequential Lockout", "240 seconds"}}},
        {"polarity inverted",
         set(field::polarity_bit, 1),
         {{"Pocsag Signal Polarity", "INVERTED"}}},
        {"reminder off", set(field::reminder_code, 0), {{"Reminder Alert", "DISABLE"}}},
        {"reminder 1 hour", set(field::reminder_code, 3), {{"Reminder Alert", "1 HOUR"}}},
        {"month first", set(field::date_mdy_bit, 1), {{"Date Display Format", "MM-DD-YY"}}},
        {"English", set(field::country_code, 2), {{"Table of Country Code", "ENGLISH"}}},
        {"Portuguese", set(field::country_code, 7), {{"Table of Country Code", "PORTUGESE"}}},
        {"country without a name", set(field::country_code, 0xD), {{"Table of Country Code", "d"}}},
        {"agent code and password digits",
         [](Image& i) {
             // The bytes show as hex digits with leading zeros kept: 05, AB, 0C become "05AB0C".
             // Byte 59 lies between them and is left alone.
             i[58] = 0x05;
             i[60] = 0xAB;
             i[61] = 0x0C;
         },
         {{"Pass Word1", "05AB0C"}}},
        {"no reference divider", [](Image& i) { i[9] = 0; }, {{"FREQUENCE", "?????????Hz"}}},
        {"frequency beyond 32 bits",
         set_frequency(0x01, 0x100000),
         {{"FREQUENCE", "104879000000Hz"}}},
        {"frequency of band 2", set_frequency(0x10, 21202), {{"FREQUENCE", "153912500Hz"}}},
        {"band 3",
         set_frequency(0x18, 70496),
         {{"FREQUENCE", "462000000Hz"}, {"FREQUENCE RANGE", "450-466 MHz"}},
         {"--band", "450-466"}},
        {"band 3 with its value joined",
         set_frequency(0x18, 70496),
         {{"FREQUENCE", "462000000Hz"}, {"FREQUENCE RANGE", "450-466 MHz"}},
         {"--band=450-466"}},
    };
    // One folder serves the whole table; varied.img is overwritten in each round.
    TempFolder folder;
    for (const auto& v : variations) {
        SCOPED_TRACE(v.what);
        // A new start image each round keeps one variation from adding to the next.
        Image image = start_image();
        v.change(image);
        write_image("varied.img", image);
        Args args = v.options;
        args.push_back("varied.img");
        const Ran r = run(show_command, args);
        EXPECT_EQ(r.status, 0);
        std::vector<std::string> expected = start_lines();
        // Only the text after " - " is replaced, so the padding of the name stays and the column
        // layout is compared as well.
        for (auto& line : expected)
            for (const auto& [name, value] : v.lines)
                if (name_of(line) == name)
                    line.replace(line.find(" - ") + 3, std::string::npos, value);
        EXPECT_EQ(lines_of(r.out), expected);
    }
}

// A refused file gives status 1 and one line on stderr, but does not end the run: files after it
// are still shown.
TEST(Show, FilesThatF5RefusesAreErrorsAndTheOthersGoOn) {
    TempFolder folder;
    write_image("good.img", start_image());
    // One byte short of the 128 needed, the nearest length that must be refused.
    write_bytes("short.img", std::vector<std::uint8_t>(127, 0));
    // A folder bears an image's name here, so that the refusal must come from what it is and not
    // from its name.
    std::filesystem::create_directory("folder.img");
    auto longer = read_bytes("good.img");
    longer.push_back(0x55);  // F5 reads the first 128 bytes of a longer file
    write_bytes("long.img", longer);

    const Ran r =
        run(show_command, {"missing.img", "good.img", "short.img", "folder.img", "long.img"});
    EXPECT_EQ(r.status, 1);
    // The messages follow the order of the arguments, with the two good files passed over in
    // silence.
    EXPECT_EQ(r.err,
              "qtprog show: missing.img: cannot open: No such file or directory\n"
              "qtprog show: short.img: too short (127 bytes of 128)\n"
              "qtprog show: folder.img: cannot read: not a regular file\n");
    const auto lines = lines_of(r.out);
    auto start = start_lines();
    // A refused file leaves no heading and no blank line. The blank line stands between files that
    // were shown, so good.img has none before it although missing.img was named first, and none
    // follows long.img.
    std::vector<std::string> expected = {"==> good.img <=="};
    expected.insert(expected.end(), start.begin(), start.end());
    expected.push_back("");
    expected.push_back("==> long.img <==");
    expected.insert(expected.end(), start.begin(), start.end());
    EXPECT_EQ(lines, expected);
}

// RFC 4180 as a spreadsheet reads it: quoted fields may hold commas, quotes and line breaks.
std::vector<std::vector<std::string>> read_csv(const std::string& text) {
    // Starts with one row of one empty field, so that back() is valid from the first character on.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Taken anew for each character, because adding a field or a row below changes which field
        // is last and may move the old one in memory.
        std::string& field = rows.back().back();
        if (quoted) {
            // A doubled quote inside quotes is one quote of the text, and the extra step skips its
            // second half. So "pager ""7"", shop.img" in quotes reads as pager "7", shop.img. This
            // test must come before the one for a closing quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().emplace_back();
        } else if (c == '\n') {
            // The new row again holds one empty field. Only LF ends a row; a CR would stay in the
            // field before it and make the comparison fail.
            rows.emplace_back(1);
        } else {
            field += c;
        }
    }
    // The LF at the end of the text has opened a row that nothing fills; it is dropped. A last row
    // without its LF is kept.
    if (rows.back() == std::vector<std::string>(1)) rows.pop_back();
    return rows;
}

TEST(Show, CsvReadsBackAsOneRowPerFile) {
    TempFolder folder;
    Image varied = start_image();
    capcode_set(varied, 1, 1000);
    field_set(varied, field::logo_code, 11);
    // The second name holds quotes and a comma, the third a line break. Unquoted, they would split
    // into more fields or rows.
    const std::vector<std::pair<std::string, Image>> files = {
        {"start.img", start_image()},
        {"pager \"7\", shop.img", varied},
        {"line\nbreak.img", varied},
    };
    Args args = {"--csv"};
    for (const auto& [name, image] : files) {
        write_image(name, image);
        args.push_back(name);
    }
    // Puts the missing file after start.img, between good ones, to show that it leaves no row, not
    // even an empty one.
    args.insert(args.begin() + 2, "missing.img");
    const Ran r = run(show_command, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(lines_of(r.err).size(), 1u) << r.err;

    const auto rows = read_csv(r.out);
    // Has to stop the test on a mismatch, since the loop below indexes the rows by file.
    ASSERT_EQ(rows.size(), 1 + files.size());
    std::vector<std::string> header = {"File"};
    for (const auto& line : start_lines()) header.push_back(name_of(line));
    EXPECT_EQ(rows[0], header);
    for (std::size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(files[f].first);
        std::vector<std::string> expected = {files[f].first};
        // The expected values come from show's plain output for the same file, so both forms must
        // agree. With a single file there is no heading, and each line has the " - " that value_of
        // needs. The "--" ends the options before the name.
        for (const auto& line : lines_of(run(show_command, {"--", files[f].first}).out))
            expected.push_back(value_of(line));
        EXPECT_EQ(rows[1 + f], expected);
    }
}

// Status 0 means no setting differs and 1 that some do; neither writes to stderr.
TEST(Diff, SettingsThatDifferByLabelAndStatus) {
    TempFolder folder;
    write_image("a.img", start_image());
    Image capcode = start_image();
    capcode_set(capcode, 2, 1234568);
    write_image("capcode.img", capcode);
    Image frequency = start_image();
    // set_frequency only returns a function; the second pair of parentheses applies it to the
    // image.
    set_frequency(0x10, 21202)(frequency);
    write_image("frequency.img", frequency);
    Image option = start_image();
    field_set(option, field::reminder_code, 3);
    write_image("option.img", option);
    Image tail_only = start_image();
    write_image("tail.img", tail_only);
    auto bytes = read_bytes("tail.img");
    bytes[100] ^= 0xFF;  // the tail is no setting
    write_bytes("tail.img", bytes);

    struct Case {
        Args args;
        int status;
        std::string out;
    };
    // Values stand in the order of the arguments, so naming option.img first puts its 1 HOUR on
    // the left. The band applies to both files: the same two images give other frequencies with
    // 450-466, and no line for the range itself.
    const std::vector<Case> cases = {
        {{"a.img", "a.img"}, 0, ""},
        {{"a.img", "tail.img"}, 0, ""},
        {{"a.img", "capcode.img"}, 1, "Capcode #2                 - 1234560 -> 1234568\n"},
        {{"a.img", "frequency.img"},
         1,
         "FREQUENCE                  - 159000000Hz -> 153912500Hz\n"},
        {{"--band", "450-466", "a.img", "frequency.img"},
         1,
         "FREQUENCE                  - 227800000Hz -> 220168750Hz\n"},
        {{"option.img", "a.img"}, 1, "Reminder Alert             - 1 HOUR -> 2 MIN.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Ran r = run(diff_command, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

// Status 2 keeps trouble apart from the 1 that means a difference. Nothing may reach stdout then,
// even if one of the two files could be read.
TEST(Diff, TroubleIsStatusTwo) {
    TempFolder folder;
    write_image("a.img", start_image());
    write_bytes("short.img", std::vector<std::uint8_t>(96, 0));
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"a.img", "missing.img"},
         "qtprog diff: missing.img: cannot open: No such file or directory\n"},
        {{"short.img", "a.img"}, "qtprog diff: short.img: too short (96 bytes of 128)\n"},
        {{"a.img"}, "qtprog diff: two image files are compared, not 1\n"},
        {{"a.img", "a.img", "a.img"}, "qtprog diff: two image files are compared, not 3\n"},
        {{"--csv", "a.img", "a.img"}, "qtprog diff: unknown option '--csv'\n"},
        {{"--band", "400", "a.img", "a.img"},
         "qtprog diff: --band takes 137-174 or 450-466, not '400'\n"},
    };
    for (const auto& [args, first_line] : cases) {
        SCOPED_TRACE(args.front());
        const Ran r = run(diff_command, args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Only the first line is compared, its LF included, so a usage hint may follow. If stderr
        // has no LF, npos + 1 is 0 and the empty result fails the comparison.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), first_line);
    }
}

// A file that reads as an image but is the agent password file, under any name, or has a
// frequency in neither band or outside the --band named, is shown or compared all the same,
// after a warning on stderr; a simulated pager's file is named as one.
TEST(ShowDiff, WarnOfTheAgentFileAndOfAnImplausibleImage) {
    TempFolder folder;
    write_bytes("QT315P2.DAT", default_agent_file());
    // A second name for the same file, so a check of the name alone would miss it.
    std::filesystem::create_hard_link("QT315P2.DAT", "agent.lnk");
    write_image("a.img", start_image());
    Image uhf = start_image();
    set_frequency(0x18, 70496)(uhf);  // 462 MHz, read in the 450-466 MHz band
    write_image("uhf.img", uhf);
    Image between = start_image();
    set_frequency(0x10, 40000)(between);  // 271.4 MHz or 396.4 MHz: no pager's
    write_image("between.img", between);
    Image no_divider = start_image();
    // With a divider of 0 there is no frequency to work out, and that must count as lying outside
    // both bands.
    no_divider[field::ref_div.byte] = 0;
    write_image("no-divider.img", no_divider);
    write_bytes("pager.bin", std::vector<std::uint8_t>(64, 0));

    const std::string agent = "warning: this is the agent password file in use, not an image file";
    const std::string implausible =
        "warning: no plausible pager image: its frequency lies outside both bands (137-174 and "
        "450-466 MHz)";
    struct Case {
        Subcommand command;
        Args args;
        int status;
        std::string err;
    };
    // A warning leaves the status as it would be: 0 for show, and 0 or 1 for diff by whether
    // settings differ. Only the unreadable pager.bin makes show return 1. Without --band, uhf.img
    // gives no warning, and diff warns once for each argument, even when both name the same file.
    const std::vector<Case> cases = {
        {show_command, {"QT315P2.DAT"}, 0, "qtprog show: QT315P2.DAT: " + agent + "\n"},
        {show_command, {"agent.lnk"}, 0, "qtprog show: agent.lnk: " + agent + "\n"},
        {show_command, {"uhf.img", "a.img"}, 0, ""},
        {show_command, {"--band", "450-466", "uhf.img"}, 0, ""},
        {show_command,
         {"--band", "450-466", "a.img"},
         0,
         "qtprog show: a.img: warning: the frequency lies outside --band 450-466; --band "
         "137-174 shows it right\n"},
        {show_command,
         {"--band", "137-174", "uhf.img"},
         0,
         "qtprog show: uhf.img: warning: the frequency lies outside --band 137-174; --band "
         "450-466 shows it right\n"},
        {show_command,
         {"pager.bin", "a.img"},
         1,
         "qtprog show: pager.bin: too short (64 bytes of 128): a simulated pager's memory "
         "(--cradle sim:FILE), not an image file; qtprog read --cradle sim:FILE -o IMAGE makes "
         "one of it\n"},
        {show_command, {"between.img"}, 0, "qtprog show: between.img: " + implausible + "\n"},
        {show_command, {"no-divider.img"}, 0, "qtprog show: no-divider.img: " + implausible + "\n"},
        {diff_command, {"a.img", "a.img"}, 0, ""},
        {diff_command, {"a.img", "QT315P2.DAT"}, 1, "qtprog diff: QT315P2.DAT: " + agent + "\n"},
        {diff_command,
         {"between.img", "between.img"},
         0,
         "qtprog diff: between.img: " + implausible + "\nqtprog diff: between.img: " + implausible +
             "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Ran r = run(c.command, c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // Each show case names at least one readable image, so a capcode line must appear even
        // where pager.bin is refused.
        if (c.command == show_command) {  // shown all the same
            EXPECT_NE(r.out.find("Capcode #1 "), std::string::npos) << r.out;
        }
    }
}

TEST(Show, UsageAndHelp) {
    TempFolder folder;
    const Ran none = run(show_command, {});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err,
              "qtprog show: no image file named\nTry 'qtprog show --help' for more information.\n");
    // No a.img exists in this folder: the unknown option has to be reported before any complaint
    // about the file.
    const Ran bogus = run(show_command, {"--bogus", "a.img"});
    EXPECT_EQ(bogus.status, 2);
    EXPECT_TRUE(bogus.err.starts_with("qtprog show: unknown option '--bogus'\n")) << bogus.err;
    // Help that was asked for is a success and goes to stdout, while the usage errors above go to
    // stderr with status 2.
    for (Subcommand command : {show_command, diff_command}) {
        const Ran help = run(command, {"--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with("usage: qtprog ")) << help.out;
        EXPECT_EQ(help.err, "");
    }
}

}  // namespace
}  // namespace qt::test
