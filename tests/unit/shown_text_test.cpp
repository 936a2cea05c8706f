// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/shown_text.h"

#include <gtest/gtest.h>

namespace qt {
namespace {

// Runs a table of raw byte strings through shown_text, compares each result with the expected
// text, then checks in_quotes once. Printable UTF-8 passes unchanged, while control characters,
// backslashes and malformed sequences become visible escapes.
TEST(ShownText, ControlsAndBytesThatAreNoUtf8AreEscapedAndALongTextIsCut) {
    struct Case {
        const char* name;
        // A std::string rather than a C string, because the DEL and NUL row carries a zero byte
        // and needs its explicit length of 3.
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "list.csv", "list.csv"},
        {"UTF-8", "J\xC3\xBCrgen \xE6\x97\xA5\xF0\x9F\x93\x9F",
         "J\xC3\xBCrgen \xE6\x97\xA5\xF0\x9F\x93\x9F"},
        {"line ends and tab", "a\r\nb\tc", "a\\r\\nb\\tc"},
        {"escape sequence", "\x1b[2J\x07", "\\x1B[2J\\x07"},
        {"DEL and NUL", std::string("\x7F\0z", 3), "\\x7F\\x00z"},
        {"backslash", "a\\x41", "a\\\\x41"},
        {"C1 control (CSI)",
         "\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},
        {"lone continuation", "\x80", "\\x80"},
        {"cut sequence", "a\xE6\x97", "a\\xE6\\x97"},
        {"overlong", "\xC0\xAF", "\\xC0\\xAF"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"60 characters", std::string(60, 'x'), std::string(60, 'x')},
        {"61 characters", std::string(61, 'x'), std::string(60, 'x') + "..."},
        {"60 characters of which escapes",
         std::string(59, '\x01') + "\xC3\xBC"
                                   "more",
         [] {
             std::string s;
             for (int i = 0; i < 59; ++i) s += "\\x01";
             // 59 control bytes and one two-byte letter make 60 characters, so the limit counts
             // characters of the input, not its 61 bytes or the 236 columns of escapes.
             return s + "\xC3\xBC...";
         }()},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_text(c.text), c.shown) << c.name;
    EXPECT_EQ(in_quotes("a\nb"), "'a\\nb'");
}

}  // namespace
}  // namespace qt
