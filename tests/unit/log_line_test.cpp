// SPDX-License-Identifier: GPL-3.0-or-later
// One record, one physical line: outside text escaped, formulas defused, lines split whatever
// they hold.
#include "files/log_line.h"

#include <gtest/gtest.h>

namespace qt {
namespace {

TEST(LogText, ControlCharactersShowAsEscapesAndFormulasAsText) {
    struct Case {
        const char* label;
        const char* logged;
    };
    // Only the first character decides on the apostrophe: =1+2 gains one, a=b does not. A leading
    // tab or carriage return counts too, although it is then written as an escape. The backslash
    // itself is doubled, so a typed \n stays distinct from an escaped line break.
    for (const Case c : {Case{"ACME", "ACME"}, Case{"two\r\nlines", "two\\r\\nlines"},
                         Case{"tab\there", "tab\\there"}, Case{"esc\x1b[2J", "esc\\x1B[2J"},
                         Case{"del\x7f", "del\\x7F"}, Case{"back\\slash", "back\\\\slash"},
                         Case{"=1+2", "'=1+2"}, Case{"+49 30", "'+49 30"},
                         Case{"-5", "'-5"}, Case{"@SUM(A1)", "'@SUM(A1)"},
                         Case{"\tx", "'\\tx"}, Case{"\rx", "'\\rx"}, Case{"a=b", "a=b"},
                         Case{"", ""}}) {
        const std::string logged = log_label(c.label);
        EXPECT_EQ(logged, c.logged) << c.label;
        EXPECT_EQ(logged.find_first_of("\r\n"), std::string::npos);
    }
    EXPECT_EQ(log_text("=x"), "=x");  // names are no spreadsheet cells
}

TEST(LogText, ALineSplitsAsFarAsItGoes) {
    // Inside quotes a comma is text and a doubled quote stands for one, so the middle field comes
    // out as b,"c".
    const LogFields whole = split_log_line("a,\"b,\"\"c\"\"\",d");
    EXPECT_EQ(whole.fields, (std::vector<std::string>{"a", "b,\"c\"", "d"}));
    EXPECT_FALSE(whole.open_quote);
    // The quote never closes, so the rest of the line, comma included, becomes the last field and
    // open_quote reports it.
    const LogFields torn = split_log_line("a,\"b,c");
    EXPECT_EQ(torn.fields, (std::vector<std::string>{"a", "b,c"}));
    EXPECT_TRUE(torn.open_quote);
}

}  // namespace
}  // namespace qt
