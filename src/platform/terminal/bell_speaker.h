// SPDX-License-Identifier: GPL-3.0-or-later
// Where no PC speaker can be opened: the terminal bell at the start of each tone.
#pragma once

#include "platform/speaker.h"
#include "platform/terminal/presenter.h"

namespace qt {

class BellSpeaker final : public Speaker {
public:
    explicit BellSpeaker(CursesPresenter& presenter) : presenter_(presenter) {}
    void tone(unsigned) override { presenter_.bell(); }
    void off() override {}

private:
    CursesPresenter& presenter_;
};

}  // namespace qt
