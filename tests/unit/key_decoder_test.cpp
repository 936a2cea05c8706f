#include "platform/terminal/key_decoder.h"

#include <curses.h>
#include <gtest/gtest.h>

namespace qt {
namespace {

struct KeyCase {
    const char* name;
    int status;
    std::uint32_t value;
    std::uint16_t pc;
};

constexpr int ch = OK;
constexpr int fn = KEY_CODE_YES;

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
};

TEST(KeyDecoder, PcCodesOfTerminalKeys) {
    for (const KeyCase& k : keys)
        EXPECT_EQ(decode_input(k.status, k.value), (TerminalInput{TerminalInput::key, k.pc}))
            << k.name << ": wanted 0x" << std::hex << k.pc << ", got 0x"
            << decode_input(k.status, k.value).code;
}

TEST(KeyDecoder, ResizeAndKeysWithoutAPcCode) {
    EXPECT_EQ(decode_input(fn, KEY_RESIZE).kind, TerminalInput::resize);
    struct Case {
        const char* name;
        int status;
        std::uint32_t value;
    };
    const Case others[] = {
        {"mouse", fn, KEY_MOUSE}, {"F13", fn, KEY_F(13)}, {"e acute", ch, 0xE9},
        {"euro", ch, 0x20AC},     {"NUL", ch, 0},         {"Ctrl+\\", ch, 0x1C},
        {"no input", ERR, 0},
    };
    for (const Case& c : others)
        EXPECT_EQ(decode_input(c.status, c.value).kind, TerminalInput::ignored) << c.name;
}

}  // namespace
}  // namespace qt
