// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker through its input-event device (EV_SND / SND_TONE).
#pragma once

#include <memory>

#include "platform/speaker.h"

namespace qt {

class EvdevSpeaker final : public Speaker {
public:
    // The speaker, or null where there is none this process may open.
    static std::unique_ptr<EvdevSpeaker> open();
    ~EvdevSpeaker() override;
    EvdevSpeaker(const EvdevSpeaker&) = delete;
    EvdevSpeaker& operator=(const EvdevSpeaker&) = delete;

    void tone(unsigned hz) override;  // tones the device cannot play stop the speaker
    void off() override;

private:
    explicit EvdevSpeaker(int fd);
    int fd_;
};

// Stops a running tone from a signal handler: async-signal-safe.
void silence_speaker_from_signal() noexcept;

}  // namespace qt
