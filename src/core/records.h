// SPDX-License-Identifier: GPL-3.0-or-later
// What the transfers leave behind besides the pager: a backup of each pager before it is
// written, and one record line per transfer. The files room keeps them; the link only reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/state.h"

namespace qt {

enum class Operation { read, verify, program };

enum class Outcome {
    complete,             // the read, verify or programming went as it should
    verify_differs,       // the pager's bytes differ from the working image
    not_in_position,      // no pager answered
    wrong_agent,          // the pager is locked to another agent
    port_fault,           // the port failed
    all_ff_image,         // refused: a pager holding the image would read as an empty cradle
    capcode_outside,      // refused: capcode 1 of the image lies outside 8..2097151
    stopped,              // a stop signal ended the program during the transfer
    duplicate_cancelled,  // capcode 1 went out before, and the operator stopped it going again
    duplicate_confirmed,  // capcode 1 went out before, and the operator sent it again
    list_done,            // every capcode of the list went out: nothing left to program
    backup_failure,       // a programming refused: its backup could not be kept
    log_failure,          // a programming refused: the log takes no line (so it has none)
    ended_by_error,       // an error (an exception) ended the program during the transfer
    capcode_past,         // stepping would take a capcode past 2097151: the batch is over
    held,                 // an unfinished claim holds capcode 1: it goes to no other pager
    released,             // a person freed an unfinished claim (the line of the release)
};

// As the log and the shell name them.
std::string_view operation_text(Operation op);
std::string_view outcome_text(Outcome outcome);

// Why a programming was refused before its write pass.
enum class RecordFault { backup, log };

// What a transfer's lines say besides the transfer and the working image.
struct RecordNotes {
    std::string backup;  // kept before a programming's write pass
    int row = 0;         // the capcode list row (ListRow::row) the programming took; 0: none
    std::string label;   // that row's label
    std::string cradle;  // the cradle as named on the command line
    // The batch store's claim of the programming (Claim::id), once it took one; 0: none. The
    // lines name it, so that a store reading the record knows the claim ended.
    std::uint64_t claim = 0;
    // Where the group of eight of a stepped capcode 2 starts: what a later run steps on from.
    std::optional<std::uint32_t> group;
};

class Records {
public:
    virtual ~Records() = default;
    // Before a write pass: a first line for the programming unless its claim was that line
    // (the file store's claim is), which proves the record takes its lines, then the pager kept as the check pass read it
    // (the read buffer, with the rest of the image and the tail). A fault refuses the
    // programming.
    // The backup's name goes in the notes. Records shared by several cradles take calls from
    // each at once.
    virtual std::optional<RecordFault> keep_backup(const State& st, RecordNotes& notes) = 0;
    // One line for one transfer, describing the working image as it stands; a programming's
    // line names the backup kept for it. False when the line could not be written.
    virtual bool record(Operation op, Outcome outcome, const State& st,
                        const RecordNotes& notes) = 0;
};

}  // namespace qt
