// Where no PC speaker can be opened: the terminal bell at the start of each tone.
#pragma once

#include <curses.h>

#include "platform/speaker.h"

namespace qt {

class BellSpeaker final : public Speaker {
public:
    void tone(unsigned) override { beep(); }
    void off() override {}
};

}  // namespace qt
