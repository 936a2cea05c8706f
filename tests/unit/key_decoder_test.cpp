// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace qt {
namespace {

// Checks how curses input becomes the PC's 16-bit key codes. decode_input translates one status
// and value by itself, and the table and the resize test cover it. KeyDecoder works on a stream:
// it has to remember an ESC and what follows until it is clear whether they are separate keys or
// one unknown sequence. One call of feed can therefore give no key, one or several, and the last
// test collects them over a whole input.
struct KeyCase {
    const char* name;
    // Says how to read value: as a character or as a curses key number. The ranges overlap, so
    // value alone does not identify a key.
    int status;
    std::uint32_t value;
    // The scan code is in the high byte and the character in the low one: 'a' is 0x1E61, 'A'
    // 0x1E41 and Ctrl+A 0x1E01, all from key 0x1E. Function and cursor keys have 0 as the
    // character.
    std::uint16_t pc;
};

constexpr int ch = OK;
constexpr int fn = KEY_CODE_YES;

// Where a terminal sends one byte for two keys, the rows fix which one it stands for: 0x09 is TAB
// and not Ctrl+I, 0x08 is BACKSPACE and not Ctrl+H, and CR and LF are both ENTER.
constexpr KeyCase keys[] = {
    {"ENTER (CR)", ch, '\r', 0x1C0D},
    {"ENTER (LF)", ch, '\n', 0x1C0D},
    {"keypad ENTER", fn, KEY_ENTER, 0x1C0D},
    {"BACKSPACE (DEL)", ch, 0x7F, 0x0E08},
    {"BACKSPACE (BS)", ch, 0x08, 0x0E08},
    {"BACKSPACE (key)", fn, KEY_BACKSPACE, 0x0E08},
    {"ESC", ch, 0x1B, 0x011B},
    {"TAB", ch, '\t', 0x0F09},
    {"Shift+TAB", fn, KEY_BTAB, 0x0F00},
    {"SPACE", ch, ' ', 0x3920},
    {"F1", fn, KEY_F(1), 0x3B00},
    {"F2", fn, KEY_F(2), 0x3C00},
    {"F3", fn, KEY_F(3), 0x3D00},
    {"F4", fn, KEY_F(4), 0x3E00},
    {"F5", fn, KEY_F(5), 0x3F00},
    {"F6", fn, KEY_F(6), 0x4000},
    {"F7", fn, KEY_F(7), 0x4100},
    {"F8", fn, KEY_F(8), 0x4200},
    {"F9", fn, KEY_F(9), 0x4300},
    {"F10", fn, KEY_F(10), 0x4400},
    {"F11", fn, KEY_F(11), 0x8500},
    {"F12", fn, KEY_F(12), 0x8600},
    {"Up", fn, KEY_UP, 0x4800},
    {"Left", fn, KEY_LEFT, 0x4B00},
    {"Right", fn, KEY_RIGHT, 0x4D00},
    {"Down", fn, KEY_DOWN, 0x5000},
    {"Home", fn, KEY_HOME, 0x4700},
    {"End", fn, KEY_END, 0x4F00},
    {"PgUp", fn, KEY_PPAGE, 0x4900},
    {"PgDn", fn, KEY_NPAGE, 0x5100},
    {"Ins", fn, KEY_IC, 0x5200},
    {"Del", fn, KEY_DC, 0x5300},
    {"keypad Home", fn, KEY_A1, 0x4700},
    {"keypad 5", fn, KEY_B2, 0x4C00},
    {"keypad PgDn", fn, KEY_C3, 0x5100},
    {"1", ch, '1', 0x0231},
    {"0", ch, '0', 0x0B30},
    {"!", ch, '!', 0x0221},
    {")", ch, ')', 0x0B29},
    {"a", ch, 'a', 0x1E61},
    {"A", ch, 'A', 0x1E41},
    {"z", ch, 'z', 0x2C7A},
    {"m", ch, 'm', 0x326D},
    {"-", ch, '-', 0x0C2D},
    {"_", ch, '_', 0x0C5F},
    {"=", ch, '=', 0x0D3D},
    {"[", ch, '[', 0x1A5B},
    {";", ch, ';', 0x273B},
    {"'", ch, '\'', 0x2827},
    {"`", ch, '`', 0x2960},
    {"\\", ch, '\\', 0x2B5C},
    {"|", ch, '|', 0x2B7C},
    {".", ch, '.', 0x342E},
    {"/", ch, '/', 0x352F},
    {"?", ch, '?', 0x353F},
    {"Ctrl+A", ch, 0x01, 0x1E01},
    {"Ctrl+C", ch, 0x03, 0x2E03},
    {"Ctrl+Z", ch, 0x1A, 0x2C1A},
    {"Ctrl+@", ch, 0x00, 0x0300},
    {"Ctrl+\\", ch, 0x1C, 0x2B1C},
    {"Ctrl+]", ch, 0x1D, 0x1B1D},
    {"Ctrl+^", ch, 0x1E, 0x071E},
    {"Ctrl+_", ch, 0x1F, 0x0C1F},
    // Beyond ASCII: the code page 437 byte without a scan code, as ALT+digits type it.
    {"e acute", ch, 0xE9, 0x0082},
    {"one half", ch, 0xBD, 0x00AB},
    {"double line", ch, 0x2550, 0x00CD},
    {"triangle", ch, 0x25BA, 0x0010},
    // Whatever the PC has no key for is one key that every entry refuses.
    {"euro", ch, 0x20AC, 0xFFFF},
    {"F13", fn, KEY_F(13), 0xFFFF},
    {"mouse", fn, KEY_MOUSE, 0xFFFF},
    {"an extended name", fn, KEY_MAX + 1, 0xFFFF},
};

// Comparing whole TerminalInput values checks the kind along with the code.
TEST(KeyDecoder, PcCodesOfTerminalKeys) {
    for (const KeyCase& k : keys)
        EXPECT_EQ(decode_input(k.status, k.value), (TerminalInput{TerminalInput::key, k.pc}))
            << k.name << ": wanted 0x" << std::hex << k.pc << ", got 0x"
            << decode_input(k.status, k.value).code;
}

TEST(KeyDecoder, ResizeAndNoInput) {
    // curses reports a resize as a key number, yet it must not reach an entry as a key, as
    // KEY_MOUSE does with 0xFFFF.
    EXPECT_EQ(decode_input(fn, KEY_RESIZE).kind, TerminalInput::resize);
    EXPECT_EQ(decode_input(ERR, 0).kind, TerminalInput::ignored);
}

// What ncurses hands on when a sequence is none it knows: ESC, then the rest as characters.
TEST(KeyDecoder, AnUnknownSequenceIsOneUnknownKey) {
    struct Input {
        int status;
        std::uint32_t value;
    };
    struct Case {
        const char* name;
        std::vector<Input> inputs;  // ERR: nothing more has arrived
        // The keys from all feed calls of the case, in order.
        std::vector<std::uint16_t> keys;
    };
    const auto chars = [](std::string_view s) {
        std::vector<Input> in;
        // The cast keeps a char above 0x7F from being sign-extended into a huge value.
        for (char c : s) in.push_back({ch, static_cast<unsigned char>(c)});
        // ERR tells the decoder that nothing follows, which settles what it still holds: a lone
        // ESC becomes 0x011B.
        in.push_back({ERR, 0});
        return in;
    };
    // After ESC, '[' or 'O' opens a sequence that gives a single 0xFFFF however long it is;
    // anything else leaves ESC a key of its own. In "\x1b[99~x" the '~' ends the sequence, so x is
    // a key again. A sequence cut short still gives its 0xFFFF, before the key that cut it. ESC
    // and "a" are separate literals because a is a hex digit and would join the escape.
    const Case cases[] = {
        {"ESC alone", chars("\x1b"), {0x011B}},
        {"ESC, then a letter",
         chars("\x1b"
               "a"),
         {0x011B, 0x1E61}},
        {"ESC ESC", chars("\x1b\x1b"), {0x011B, 0x011B}},
        {"CSI with parameters", chars("\x1b[1;9A"), {0xFFFF}},
        {"CSI with a private marker", chars("\x1b[?25h"), {0xFFFF}},
        {"CSI, then a letter", chars("\x1b[99~x"), {0xFFFF, 0x2D78}},
        {"SS3", chars("\x1bOX"), {0xFFFF}},
        {"the Linux console's ESC [ [", chars("\x1b[[Z"), {0xFFFF}},
        {"cut short", chars("\x1b[12"), {0xFFFF}},
        {"cut short by a key",
         {{ch, 0x1B}, {ch, '['}, {ch, '1'}, {fn, KEY_F(1)}},
         {0xFFFF, 0x3B00}},
        {"cut short by ENTER", chars("\x1b[1\r"), {0xFFFF, 0x1C0D}},
        {"ESC, then a named key", {{ch, 0x1B}, {fn, KEY_UP}}, {0x011B, 0x4800}},
    };
    for (const Case& c : cases) {
        // A fresh decoder for each case, so that nothing held back by one reaches the next.
        KeyDecoder decoder;
        std::vector<std::uint16_t> got;
        for (const Input& in : c.inputs)
            for (const TerminalInput& out : decoder.feed(in.status, in.value)) {
                // The ERR at the end of an input must not come out as an ignored item; only keys
                // may.
                EXPECT_EQ(out.kind, TerminalInput::key) << c.name;
                got.push_back(out.code);
            }
        // Compared after the whole input, so a lost, extra or misplaced key fails the case.
        EXPECT_EQ(got, c.keys) << c.name;
    }
}

}  // namespace
}  // namespace qt
