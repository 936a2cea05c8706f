// SPDX-License-Identifier: GPL-3.0-or-later
// The entry fields fed arbitrary key streams: the text holds only characters of the field's
// class and is never longer than its length.
#include <cstdint>
#include <cstdlib>

#include "fuzz/rig.h"
#include "get/get.h"

namespace {

bool in_class(int kind, unsigned char c) {
    switch (kind) {
        case 0: return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        case 1: return c >= '0' && c <= '9';
        default: return c >= 0x20 && c <= 0x7E;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int kind = data[0] % 3;
    const int len = data[1] % 12;
    qt::fuzz::Rig rig;
    for (std::size_t i = 2; i + 1 < size; i += 2)
        rig.keys.add(static_cast<std::uint16_t>(data[i] << 8 | data[i + 1]));
    rig.console.go_to(1 + data[1] % 80, 1 + data[0] % 25);
    std::string text;
    try {
        text = kind == 0   ? qt::get_h(rig.sys, len)
               : kind == 1 ? qt::get_d(rig.sys, len)
                           : qt::get_c(rig.sys, len);
    } catch (const qt::test::ScriptEnd&) {
        return 0;
    }
    if (static_cast<int>(text.size()) > len) std::abort();
    for (unsigned char c : text)
        if (!in_class(kind, c)) std::abort();
    return 0;
}
