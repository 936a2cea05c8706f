// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/stop_request.h"

#include <gtest/gtest.h>

#include <csignal>

#include "platform/linux_clock.h"
#include "platform/program_end.h"
#include "platform/terminal/signals.h"

namespace qt {
namespace {

// A stop signal during a transfer is seen by the clock after its wait, not at the next key.
TEST(StopRequest, TheClockEndsTheProgramAfterAStopSignal) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(sig);
        TerminalSignals signals;
        LinuxClock clock;
        clock.wait_us(10);  // no request yet
        ASSERT_EQ(raise(sig), 0);
        try {
            clock.wait_us(10);
            FAIL() << "the wait went on after the stop signal";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.status, 1);
        }
    }
    stop_requested = 0;
}

}  // namespace
}  // namespace qt
