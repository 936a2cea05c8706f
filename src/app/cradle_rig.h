// SPDX-License-Identifier: GPL-3.0-or-later
// One cradle of a shell transfer: its port on a clock of its own, and the system the
// transfers run on, without a screen, a keyboard or a speaker.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "core/system.h"
#include "platform/linux_clock.h"

namespace qt {

class CradleRig {
public:
    // The cradle as --cradle names it (the default port when not named), or why it cannot be used.
    static std::variant<std::unique_ptr<CradleRig>, std::string> open(const std::string& device,
                                                                      bool named,
                                                                      unsigned delay_us);
    CradleRig(const CradleRig&) = delete;
    CradleRig& operator=(const CradleRig&) = delete;

    System& system() { return *sys_; }
    Clock& looking_clock() { return looking_; }
    const std::string& name() const { return name_; }

private:
    // Keys nobody types: the shell's views ask nothing of the keyboard.
    struct NoKeys final : KeySource {
        bool waiting() override { return false; }
        std::uint16_t next() override { return 0; }
    };
    struct Silence final : Speaker {
        void tone(unsigned) override {}
        void off() override {}
    };

    explicit CradleRig(std::string name) : name_(std::move(name)) {}

    std::string name_;
    LinuxClock clock_;       // the link's
    SleepingClock looking_;  // the watch's looks for a pager
    std::unique_ptr<Port> port_;
    Console console_;
    NoKeys keys_;
    Keyboard keyboard_{keys_, console_};
    Silence speaker_;
    std::optional<Platform> pf_;
    State st_{0x7095};
    std::optional<System> sys_;
};

}  // namespace qt
