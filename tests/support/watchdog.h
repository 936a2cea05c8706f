// SPDX-License-Identifier: GPL-3.0-or-later
// A deadline for a batch that could wait for ever: once it passes, the watchdog asks the
// program to stop as a stop signal does, so the batch ends and the test fails instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/stop_request.h"

namespace qt::test {

class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return over_; })) {
                  fired_ = true;
                  stop_requested = 1;
              }
          }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Whether the deadline passed: the batch was stopped by the watchdog.
    bool fired() {
        const std::lock_guard lock(mutex_);
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool over_ = false;
    bool fired_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace qt::test
