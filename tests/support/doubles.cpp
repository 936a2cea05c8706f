// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/doubles.h"

#include <cctype>
#include <cstring>

#include "platform/us_layout.h"

namespace qt::test {

std::uint16_t key_of(char c) {
    if (auto code = us_key_of(static_cast<unsigned char>(c))) return *code;
    // A character without a key throws here, so type() stops there with the keys before it already
    // queued.
    throw std::invalid_argument("no key for this character");
}

std::uint16_t ScriptKeys::next() {
    if (keys_.empty()) throw ScriptEnd();
    const std::uint16_t code = keys_.front().code;
    keys_.pop_front();
    return code;
}

ScriptKeys& ScriptKeys::add(std::uint16_t code) {
    keys_.push_back({code, false});
    return *this;
}

ScriptKeys& ScriptKeys::ahead(std::uint16_t code) {
    // waiting() reports this key only once those queued before it are taken.
    keys_.push_back({code, true});
    return *this;
}

ScriptKeys& ScriptKeys::type(std::string_view text) {
    for (char c : text) keys_.push_back({key_of(c), false});
    return *this;
}

void TestClock::wait_ms(unsigned ms) {
    waits_ms.push_back(ms);
    // Widened before multiplying: in 32 bits, waits above 4,294,967 ms would wrap.
    now_us_ += std::uint64_t{ms} * 1000;
}

void TestClock::wait_us(unsigned us) { now_us_ += us; }

std::vector<std::pair<unsigned, unsigned>> TestSpeaker::played() const {
    std::vector<std::pair<unsigned, unsigned>> out;
    // A last event has no successor to time it, so it gives no pair. 1000 Hz at 0 us, then off at
    // 200,000 us, gives (1000, 200).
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
            // Skips the pair's second tone, so four such tones in a row count as 2, not 3.
            ++i;
        }
    return count;
}

}  // namespace qt::test
