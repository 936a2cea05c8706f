// SPDX-License-Identifier: GPL-3.0-or-later
// One cradle of a shell transfer: its lines on a clock of their own, the run state its
// transfers work on, and a clock for the watch's looks.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/cradle_backends.h"
#include "core/state.h"
#include "link/transfer.h"
#include "platform/linux_clock.h"

namespace qt {

class CradleRig {
public:
    // The cradle as --cradle names it (the default port when not named), or why it cannot be used.
    static std::variant<std::unique_ptr<CradleRig>, std::string> open(CradleBackends table,
                                                                      const std::string& device,
                                                                      bool named, Phases phases,
                                                                      const std::string& wiring = {});
    CradleRig(const CradleRig&) = delete;
    CradleRig& operator=(const CradleRig&) = delete;

    State& st() { return st_; }
    Cradle& cradle() { return *cradle_; }
    Clock& looking_clock() { return looking_; }
    const std::string& name() const { return name_; }
    // The files this cradle writes, which no save may replace.
    const std::vector<std::string>& run_files() const { return run_files_; }
    TransferContext context(Records* records, Batch* batch) {
        return {.st = st_, .cradle = *cradle_, .clock = clock_, .records = records, .batch = batch};
    }

private:
    CradleRig(std::string name, std::vector<std::string> run_files)
        : name_(std::move(name)), run_files_(std::move(run_files)) {}

    std::string name_;
    std::vector<std::string> run_files_;
    LinuxClock clock_;       // the link's
    SleepingClock looking_;  // the watch's looks for a pager
    std::unique_ptr<Cradle> cradle_;
    State st_{0x7095};
};

}  // namespace qt
