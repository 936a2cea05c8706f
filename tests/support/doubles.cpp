#include "support/doubles.h"

#include <cctype>
#include <cstring>

namespace qt::test {

namespace {
// Scan codes of the US layout's main block, unshifted and shifted characters.
struct KeyRow {
    std::uint8_t scan;
    char plain;
    char shifted;
};
constexpr KeyRow us_keys[] = {
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},
    {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'},
    {0x0C, '-', '_'}, {0x0D, '=', '+'}, {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'},
    {0x13, 'r', 'R'}, {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'}, {0x1E, 'a', 'A'},
    {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'}, {0x23, 'h', 'H'},
    {0x24, 'j', 'J'}, {0x25, 'k', 'K'}, {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'},
    {0x29, '`', '~'}, {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'}, {0x33, ',', '<'},
    {0x34, '.', '>'}, {0x35, '/', '?'}, {0x39, ' ', ' '},
};
}  // namespace

std::uint16_t key_of(char c) {
    if (c == '\r' || c == '\n') return key::enter;
    if (c == '\b') return key::backspace;
    for (const KeyRow& k : us_keys)
        if (k.plain == c || k.shifted == c)
            return static_cast<std::uint16_t>(k.scan << 8 | static_cast<std::uint8_t>(c));
    throw std::invalid_argument("no key for this character");
}

std::uint16_t ScriptKeys::next() {
    if (keys_.empty()) throw ScriptEnd();
    std::uint16_t code = keys_.front();
    keys_.pop_front();
    return code;
}

ScriptKeys& ScriptKeys::add(std::uint16_t code) {
    keys_.push_back(code);
    return *this;
}

ScriptKeys& ScriptKeys::type(std::string_view text) {
    for (char c : text) keys_.push_back(key_of(c));
    return *this;
}

void TestClock::wait_ms(unsigned ms) {
    waits_ms.push_back(ms);
    now_us_ += std::uint64_t{ms} * 1000;
}

void TestClock::wait_us(unsigned us) { now_us_ += us; }

std::vector<std::pair<unsigned, unsigned>> TestSpeaker::played() const {
    std::vector<std::pair<unsigned, unsigned>> out;
    for (std::size_t i = 0; i + 1 < tones.size(); ++i)
        if (tones[i].hz != 0)
            out.emplace_back(tones[i].hz,
                             static_cast<unsigned>((tones[i + 1].at_us - tones[i].at_us) / 1000));
    return out;
}

std::size_t TestSpeaker::error_tones() const {
    std::size_t count = 0;
    auto p = played();
    for (std::size_t i = 0; i + 1 < p.size(); ++i)
        if (p[i] == std::pair{1000u, 200u} && p[i + 1] == std::pair{1000u, 200u}) {
            ++count;
            ++i;
        }
    return count;
}

}  // namespace qt::test
