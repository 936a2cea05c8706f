// SPDX-License-Identifier: GPL-3.0-or-later
// What whoever shows a transfer is told of it and asked: the passes' progress, the refusals, the
// results and the duplicate question. The screen and the shell each have a view.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/programmed_index.h"
#include "core/batch_store.h"
#include "core/records.h"

namespace qt {

// Told before each block k (0..7) of a pass, so that a screen can show how far it got: after
// the pass's first start for block 0, inside the ten-unit wait after block k - 1 for the
// others, so that showing them adds nothing to the link's timing.
using Progress = std::function<void(int block)>;

enum class Pass { check, write, read_back, verify };

// Why a programming stopped before its write pass.
enum class Refusal {
    all_ff_image,     // a pager holding the image would read as an empty cradle
    capcode_outside,  // capcode 1 of the image lies outside 8..2097151
    not_in_position,  // nothing answered the check pass
    wrong_agent,      // the pager is locked to another agent
    backup,           // its backup could not be kept
    log,              // the log cannot take its line
    list_done,        // every capcode of the list is programmed
    duplicate,        // the operator kept a capcode 1 programmed before from going out again
    held,             // an unfinished claim holds capcode 1
    capcode_past,     // stepping would take capcode 1 or 2 past 2097151
};

// A transfer's end as its record line gives it, whether or not the line could be written.
struct TransferEnd {
    Operation op = Operation::read;
    Outcome outcome = Outcome::complete;
    std::uint32_t capcode1 = 0;  // of the working image, as the line gives it
    std::string backup;          // kept before a programming's write pass
};

class TransferView {
public:
    virtual ~TransferView() = default;
    // A pass is about to start; it tells its progress per block.
    virtual Progress pass(Pass pass) = 0;
    // The transfer ends before its passes did: its record line is written already.
    virtual void refused(Refusal why, const std::optional<std::string>& fault) = 0;
    // The end of a verify or of a programming's passes, recorded already.
    virtual void result(Operation op, Outcome outcome, const std::optional<std::string>& fault) = 0;
    // The transfer's record could not be written, told before its end: the log's line, or the
    // store's record of the outcome where `store_fault` says why.
    virtual void record_lost(const std::optional<std::string>& store_fault) = 0;
    // Capcode 1 of the working image went out complete before: program it again?
    virtual bool program_again(std::uint32_t capcode1, const Programmed& earlier) = 0;
    // An unfinished claim of this cradle from an earlier run, which the pager in the cradle
    // does not hold (the pager that got it may be gone): program it into this pager? A
    // refusal leaves the claim held.
    virtual bool take_over(const Unfinished& claim) = 0;
    // After a complete programming in a batch: a capcode stepped on to its new word.
    virtual void stepped(std::uint32_t word) = 0;
    // The transfer has its outcome; also when a stop signal cuts it short.
    virtual void ended(const TransferEnd& end) = 0;
};

}  // namespace qt
