// SPDX-License-Identifier: GPL-3.0-or-later
// A transfer as the shell shows it: the progress line of its cradle, and trouble told on
// stderr. Nobody is there to answer: a capcode 1 that went out before is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/shell_report.h"
#include "link/transfer.h"
#include "platform/clock.h"

namespace qt {

class ShellView final : public TransferView {
public:
    ShellView(ShellReport& report, std::size_t cradle, Operation op, unsigned unit_us)
        : report_(report), cradle_(cradle), op_(op), unit_us_(unit_us) {}

    Progress pass(Pass pass) override;
    void refused(Refusal why, const std::optional<std::string>& fault) override;
    void result(Operation op, Outcome outcome, const std::optional<std::string>& fault) override;
    void record_lost(const std::optional<std::string>& store_fault) override;
    bool program_again(std::uint32_t capcode1, const Programmed& earlier) override;
    bool take_over(const Unfinished& claim) override;
    void stepped(std::uint32_t) override {}
    void ended(const TransferEnd& end) override;
    // How the last transfer ended.
    const std::optional<TransferEnd>& end() const { return end_; }
    // A line of the transfer could not be written.
    bool lost() const { return lost_; }

private:
    // The link's waits still to come, from block `block` of this pass on.
    std::uint64_t units_left(Pass pass, int block) const;

    ShellReport& report_;
    std::size_t cradle_;
    Operation op_;
    unsigned unit_us_;
    std::optional<TransferEnd> end_;
    bool lost_ = false;
};

}  // namespace qt
