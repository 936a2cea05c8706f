// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell_view.h"

#include <algorithm>
#include <array>

#include "app/shell_texts.h"
#include "core/shown_text.h"
#include "get/lines.h"
#include "link/passes.h"

namespace qt {

namespace {

using shell_text::said;

// The link's waits in units: a block read sequence, a block write sequence.
constexpr std::uint64_t read_block_units = 438;
constexpr std::uint64_t write_block_units = 402;

// Indexed by the value of Pass, so the names must stand in the order of its enumerators;
// operation_names depends on Operation in the same way.
constexpr std::array<std::string_view, 4> pass_names = {"check", "write", "read back", "verify"};
constexpr std::array<std::string_view, 3> operation_names = {"read", "verify", "program"};

std::string_view operation_name(Operation op) {
    return operation_names[static_cast<std::size_t>(op)];
}

}  // namespace

// Counts the rest of this pass plus the passes that follow it. With 8 blocks, a programming at the
// start of its check has 8 * 438 + 8 * (438 + 402) = 10224 units to go; at write block 2, counted
// from 0, it has 6 * 402 + 8 * 438 = 5916. block must not exceed pager_blocks, or the unsigned
// result wraps.
std::uint64_t ShellView::units_left(Pass pass, int block) const {
    const auto blocks = static_cast<std::uint64_t>(pager_blocks - block);
    switch (pass) {
        case Pass::check:
            return blocks * read_block_units +
                   (op_ == Operation::program
                        ? pager_blocks * (read_block_units + write_block_units)
                        : 0);
        case Pass::write: return blocks * write_block_units + pager_blocks * read_block_units;
        case Pass::read_back:
        case Pass::verify: return blocks * read_block_units;
    }
    return 0;
}

// "program  write      block 3/8  [#########...........]  6 s left"
Progress ShellView::pass(Pass pass) {
    // The callback holds this, so the view must outlive it. block counts from 0 and is shown from
    // 1.
    return [this, pass](int block) {
        constexpr std::size_t bar = 20;
        const std::uint64_t left = units_left(pass, block);
        // A programming is measured from the start of its check, so the bar runs on through its
        // passes instead of starting over; a read or verify is measured against its own pass.
        const std::uint64_t all = units_left(op_ == Operation::program ? Pass::check : pass, 0);
        // Programming 8 blocks, the read back starts with 3504 of 10224 units left: 6720 * 20 /
        // 10224 gives 13 marks. left never exceeds all here, which keeps bar - done from wrapping.
        const auto done =
            static_cast<std::size_t>((all - left) * bar / std::max<std::uint64_t>(all, 1));
        // Rounds up, so a wait under a second still shows 1 s: 5916 units of 1000 us are 5.916 s
        // and show as 6.
        const std::uint64_t seconds = (left * unit_us_ + 999'999) / 1'000'000;
        std::string line = std::string(operation_name(op_)) + "  ";
        line += padded(pass_names[static_cast<std::size_t>(pass)], 10);
        line += " block " + std::to_string(block + 1) + "/" + std::to_string(pager_blocks);
        line += "  [" + std::string(done, '#') + std::string(bar - done, '.') + "]  ";
        report_.progress(cradle_, line + std::to_string(seconds) + " s left");
    };
}

// Why the pager was not programmed, and what to do; a duplicate has said so already, and under
// a watch the watch tells what to do with a pager.
void ShellView::refused(Refusal why, const std::optional<std::string>& fault) {
    if (fault) report_.trouble(cradle_, *fault);
    if (op_ != Operation::program) return;  // a read or verify says how it ended itself
    switch (why) {
        case Refusal::all_ff_image: return report_.trouble(cradle_, said(Outcome::all_ff_image));
        case Refusal::capcode_outside:
            return report_.trouble(cradle_, said(Outcome::capcode_outside));
        case Refusal::not_in_position:
            if (!report_.watched()) report_.trouble(cradle_, said(Outcome::not_in_position));
            return;
        case Refusal::wrong_agent:
            if (!report_.watched()) report_.trouble(cradle_, said(Outcome::wrong_agent));
            return;
        case Refusal::backup: return report_.trouble(cradle_, said(Outcome::backup_failure));
        case Refusal::log: return report_.trouble(cradle_, said(Outcome::log_failure));
        case Refusal::list_done: return report_.list_done(cradle_);
        case Refusal::duplicate:  // the question said why
        case Refusal::held: return;  // ... and what frees it
        case Refusal::capcode_past: return report_.trouble(cradle_, said(Outcome::capcode_past));
    }
}

// Nobody is there to look at the pager: a person frees the claim.
bool ShellView::take_over(const Unfinished& claim) {
    const std::string c = std::to_string(claim.capcode1);
    report_.trouble(cradle_, "capcode 1 " + c + " was claimed by this cradle " +
                                 shown_text(claim.time) +
                                 " and never recorded, and the pager in the cradle does not "
                                 "hold it: once the pager that got it is found, 'qtprog release " +
                                 c + "' frees it");
    return false;
}

void ShellView::result(Operation, Outcome, const std::optional<std::string>& fault) {
    if (fault) report_.trouble(cradle_, *fault);
}

// The pool's own reason went to stderr as it happened.
void ShellView::record_lost(const std::optional<std::string>& store_fault) {
    lost_ = true;
    report_.trouble(cradle_, store_fault ? "the pool did not take this transfer's outcome, so its "
                                           "row stays held: look at the pager, then 'qtprog pool "
                                           "release ROW' frees it"
                                         : "the transfer log cannot take this transfer's line; "
                                           "make qtprog-log.csv a writable file");
}

// A programming is a pager's line on stdout; reads and verifies answer in their own way.
void ShellView::ended(const TransferEnd& end) {
    end_ = end;
    if (end.op != Operation::program) return;
    // A pager the list had no capcode for got none.
    const bool none = end.outcome == Outcome::list_done;
    report_.pager(cradle_, {none ? "-" : std::to_string(end.capcode1),
                            std::string(outcome_text(end.outcome)), end.backup});
}

bool ShellView::program_again(std::uint32_t capcode1, const Programmed& earlier) {
    std::string line = "capcode 1 " + std::to_string(capcode1) + " was programmed ";
    line += earlier.time.empty() ? "in this run" : shown_text(earlier.time);
    if (!earlier.backup.empty()) line += " (backup " + shown_text(earlier.backup) + ")";
    report_.trouble(cradle_, line + ": refused; --allow-duplicates programs it again");
    return false;
}

}  // namespace qt
