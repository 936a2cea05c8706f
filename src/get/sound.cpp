// SPDX-License-Identifier: GPL-3.0-or-later
#include "get/get.h"

namespace qt {

// Sounds tones by switching the speaker on, waiting and switching it off, so a call returns after
// its last tone.
void tone_ms(System& sys, unsigned hz, unsigned ms) {
    sys.pf.speaker.tone(hz);
    sys.pf.wait_ms(ms);
    sys.pf.speaker.off();
}

void err_sound(System& sys) {
    tone_ms(sys, 1000, 200);
    sys.pf.wait_ms(300);
    tone_ms(sys, 1000, 200);
}

void r_sound(System& sys) { tone_ms(sys, 350, 100); }

}  // namespace qt
