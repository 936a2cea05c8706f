// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminal/key_sequences.h"

#include <array>
#include <string_view>

namespace qt {

namespace {

// A PC key: the sequences the terminals send for it alone, and xterm's form with modifiers,
// ESC [ number ; m final, where m - 1 holds SHIFT 1, ALT 2, CTRL 4. The PC's BIOS lets ALT
// win over CTRL and CTRL over SHIFT; SHIFT leaves the grey cursor keys as they are.
struct PcKey {
    std::array<std::string_view, 3> plain;
    std::string_view number;  // empty: xterm sends no modified form
    char final;
    std::uint16_t code;
    std::uint16_t shift;
    std::uint16_t ctrl;
    std::uint16_t alt;
};

constexpr PcKey pc_keys[] = {
    // F1..F12; the Linux console sends ESC [ [ A..E for F1..F5.
    {{"\x1bOP", "\x1b[[A"}, "1", 'P', 0x3B00, 0x5400, 0x5E00, 0x6800},
    {{"\x1bOQ", "\x1b[[B"}, "1", 'Q', 0x3C00, 0x5500, 0x5F00, 0x6900},
    {{"\x1bOR", "\x1b[[C"}, "1", 'R', 0x3D00, 0x5600, 0x6000, 0x6A00},
    {{"\x1bOS", "\x1b[[D"}, "1", 'S', 0x3E00, 0x5700, 0x6100, 0x6B00},
    {{"\x1b[15~", "\x1b[[E"}, "15", '~', 0x3F00, 0x5800, 0x6200, 0x6C00},
    {{"\x1b[17~"}, "17", '~', 0x4000, 0x5900, 0x6300, 0x6D00},
    {{"\x1b[18~"}, "18", '~', 0x4100, 0x5A00, 0x6400, 0x6E00},
    {{"\x1b[19~"}, "19", '~', 0x4200, 0x5B00, 0x6500, 0x6F00},
    {{"\x1b[20~"}, "20", '~', 0x4300, 0x5C00, 0x6600, 0x7000},
    {{"\x1b[21~"}, "21", '~', 0x4400, 0x5D00, 0x6700, 0x7100},
    {{"\x1b[23~"}, "23", '~', 0x8500, 0x8700, 0x8900, 0x8B00},
    {{"\x1b[24~"}, "24", '~', 0x8600, 0x8800, 0x8A00, 0x8C00},
    // The Linux console's SHIFT+F3..F10 (SHIFT+F1 and F2 send F11 and F12 there).
    {{"\x1b[25~"}, {}, 0, 0x5600, 0, 0, 0},
    {{"\x1b[26~"}, {}, 0, 0x5700, 0, 0, 0},
    {{"\x1b[28~"}, {}, 0, 0x5800, 0, 0, 0},
    {{"\x1b[29~"}, {}, 0, 0x5900, 0, 0, 0},
    {{"\x1b[31~"}, {}, 0, 0x5A00, 0, 0, 0},
    {{"\x1b[32~"}, {}, 0, 0x5B00, 0, 0, 0},
    {{"\x1b[33~"}, {}, 0, 0x5C00, 0, 0, 0},
    {{"\x1b[34~"}, {}, 0, 0x5D00, 0, 0, 0},
    // The cursor block, in keypad transmit mode (ESC O) and out of it (ESC [).
    {{"\x1bOA", "\x1b[A"}, "1", 'A', 0x4800, 0x4800, 0x8D00, 0x9800},
    {{"\x1bOB", "\x1b[B"}, "1", 'B', 0x5000, 0x5000, 0x9100, 0xA000},
    {{"\x1bOC", "\x1b[C"}, "1", 'C', 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {{"\x1bOD", "\x1b[D"}, "1", 'D', 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {{"\x1bOH", "\x1b[H", "\x1b[1~"}, "1", 'H', 0x4700, 0x4700, 0x7700, 0x9700},
    {{"\x1bOF", "\x1b[F", "\x1b[4~"}, "1", 'F', 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {{"\x1b[5~"}, "5", '~', 0x4900, 0x4900, 0x8400, 0x9900},
    {{"\x1b[6~"}, "6", '~', 0x5100, 0x5100, 0x7600, 0xA100},
    {{"\x1b[2~"}, "2", '~', 0x5200, 0x5200, 0x9200, 0xA200},
    {{"\x1b[3~"}, "3", '~', 0x5300, 0x5300, 0x9300, 0xA300},
    // Keypad 5 with Num Lock off, and SHIFT+TAB.
    {{"\x1bOE", "\x1b[E", "\x1b[G"}, {}, 0, 0x4C00, 0, 0, 0},
    {{"\x1b[Z", "\x1b\t"}, {}, 0, 0x0F00, 0, 0, 0},
    // The keypad in transmit mode, read as the PC keypad with Num Lock on: the character with
    // the keypad's scan code. Keypad ENTER is ENTER; keypad / is what the BIOS gives for it
    // beside that ENTER (its standard read: 0x352F, where the extended read says 0xE02F).
    {{"\x1bOp"}, {}, 0, 0x5230, 0, 0, 0},
    {{"\x1bOq"}, {}, 0, 0x4F31, 0, 0, 0},
    {{"\x1bOr"}, {}, 0, 0x5032, 0, 0, 0},
    {{"\x1bOs"}, {}, 0, 0x5133, 0, 0, 0},
    {{"\x1bOt"}, {}, 0, 0x4B34, 0, 0, 0},
    {{"\x1bOu"}, {}, 0, 0x4C35, 0, 0, 0},
    {{"\x1bOv"}, {}, 0, 0x4D36, 0, 0, 0},
    {{"\x1bOw"}, {}, 0, 0x4737, 0, 0, 0},
    {{"\x1bOx"}, {}, 0, 0x4838, 0, 0, 0},
    {{"\x1bOy"}, {}, 0, 0x4939, 0, 0, 0},
    {{"\x1bOn"}, {}, 0, 0x532E, 0, 0, 0},
    {{"\x1bOj"}, {}, 0, 0x372A, 0, 0, 0},
    {{"\x1bOk"}, {}, 0, 0x4E2B, 0, 0, 0},
    {{"\x1bOm"}, {}, 0, 0x4A2D, 0, 0, 0},
    {{"\x1bOo"}, {}, 0, 0x352F, 0, 0, 0},
    {{"\x1bOM"}, {}, 0, 0x1C0D, 0, 0, 0},
};

constexpr unsigned shift_bit = 1;
constexpr unsigned alt_bit = 2;
constexpr unsigned ctrl_bit = 4;

std::uint16_t modified(const PcKey& k, unsigned bits) {
    if ((bits & alt_bit) != 0) return k.alt;
    if ((bits & ctrl_bit) != 0) return k.ctrl;
    return (bits & shift_bit) != 0 ? k.shift : k.code;
}

std::vector<KeySequence> spelt_out() {
    std::vector<KeySequence> all;
    for (const PcKey& k : pc_keys) {
        for (std::string_view s : k.plain)
            if (!s.empty()) all.push_back({std::string(s), k.code});
        if (k.number.empty()) continue;
        for (unsigned bits = 1; bits <= (shift_bit | alt_bit | ctrl_bit); ++bits) {
            std::string s = "\x1b[";
            s += k.number;
            s += ';';
            s += static_cast<char>('1' + bits);
            s += k.final;
            all.push_back({std::move(s), modified(k, bits)});
        }
    }
    return all;
}

}  // namespace

const std::vector<KeySequence>& key_sequences() {
    static const std::vector<KeySequence> all = spelt_out();
    return all;
}

}  // namespace qt
