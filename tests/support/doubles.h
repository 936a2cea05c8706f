// SPDX-License-Identifier: GPL-3.0-or-later
// Test doubles for the platform: scripted keys, virtual time, a recording speaker.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace qt::test {

// Thrown when the program wants a key the script does not have.
struct ScriptEnd : std::runtime_error {
    ScriptEnd() : std::runtime_error("the key script ran out") {}
};

// Each key is pressed when the program waits for one, unless it was typed ahead: then it waits
// already, as one pressed together with the key before it.
class ScriptKeys final : public KeySource {
public:
    bool waiting() override { return !keys_.empty() && keys_.front().ahead; }
    std::uint16_t next() override;

    ScriptKeys& add(std::uint16_t code);
    ScriptKeys& ahead(std::uint16_t code);
    ScriptKeys& type(std::string_view text);  // US-layout key codes of the characters
    std::size_t left() const { return keys_.size(); }

private:
    struct Key {
        std::uint16_t code;
        bool ahead;
    };
    std::deque<Key> keys_;
};

// The whole key code of a character as a US PC keyboard sends it.
std::uint16_t key_of(char c);

class TestClock final : public Clock {
public:
    void wait_ms(unsigned ms) override;
    void wait_us(unsigned us) override;
    std::uint64_t now_us() override { return now_us_; }
    // Noon of 24 December 2026 UTC, then the virtual time: no test depends on the day's time.
    std::time_t wall_time() override {
        return 1'798'113'600 + static_cast<std::time_t>(now_us_ / 1'000'000);
    }

    std::vector<unsigned> waits_ms;  // every millisecond wait, in order
    std::uint64_t now_us_ = 0;
};

struct Tone {
    unsigned hz;  // 0: off
    std::uint64_t at_us;
    bool operator==(const Tone&) const = default;
};

class TestSpeaker final : public Speaker {
public:
    explicit TestSpeaker(const TestClock& clock) : clock_(clock) {}
    void tone(unsigned hz) override { tones.push_back({hz, clock_.now_us_}); }
    void off() override { tones.push_back({0, clock_.now_us_}); }

    // The tones as (hz, ms) pairs, each from its start to the next event.
    std::vector<std::pair<unsigned, unsigned>> played() const;
    std::size_t error_tones() const;  // count of err_sound patterns

    std::vector<Tone> tones;

private:
    const TestClock& clock_;
};

}  // namespace qt::test
