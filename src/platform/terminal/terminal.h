// SPDX-License-Identifier: GPL-3.0-or-later
// The real terminal: ncursesw shows the screen model and decodes the keys.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"

namespace qt {

class Terminal {
public:
    // Why this process cannot run full-screen (standard input not a terminal, ...), if so.
    static std::optional<std::string> unusable();

    Terminal();   // takes the terminal over: alternate screen, raw keys
    ~Terminal();  // gives it back as it was
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    Presenter& presenter();
    KeySource& keys();
    Speaker& speaker();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qt
