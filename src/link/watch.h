// SPDX-License-Identifier: GPL-3.0-or-later
// A cradle watched for pagers put in and taken out, so that a batch runs hands-free: each
// pager is programmed once when it is put in, and the next one waits until it is taken out.
// The looks run on a clock of their own, whose cheap waits keep the wait idle.
#pragma once

#include <functional>

#include "platform/clock.h"
#include "platform/cradle.h"

namespace qt {

class CradleWatch {
public:
    // How often the cradle is looked at, look included: 500 ms at the default unit, where a
    // look takes 178 ms of the link's waits; never more often than every 2 ms.
    static constexpr unsigned look_every_units = 500;
    static constexpr unsigned fastest_look_ms = 2;
    // Looks in a row that find nothing before a pager counts as taken out: more than the two
    // gap bytes a block may hold at the pager's address pointer.
    static constexpr int misses_for_gone = 3;

    CradleWatch(Cradle& cradle, Clock& looking_clock) : cradle_(cradle), clock_(looking_clock) {}

    // True once a pager answers, false once over() says to give up; a stop request ends the
    // wait as any wait. missed() hears each look that finds nothing.
    bool wait_for_pager(const std::function<bool()>& over,
                        const std::function<void()>& missed = {});
    // True once the pager is gone: several looks find nothing, and a read of its agent code
    // finds nothing either, so a pager that stays is never taken for a new one.
    bool wait_until_taken_out(const std::function<bool()>& over);

private:
    bool answers();
    bool agent_code_gone();
    void rest(std::uint64_t since_us);

    Cradle& cradle_;
    Clock& clock_;
};

}  // namespace qt
