// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker: a tone starts and runs until it is stopped.
#pragma once

namespace qt {

class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void tone(unsigned hz) = 0;
    virtual void off() = 0;
};

}  // namespace qt
