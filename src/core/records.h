// What the transfers leave behind besides the pager: a backup of each pager before it is
// written, and one record line per transfer. The files room keeps them; the link only reports.
#pragma once

#include <optional>

#include "core/state.h"

namespace qt {

enum class Operation { read, verify, program };

enum class Outcome {
    complete,         // the read, verify or programming went as it should
    verify_differs,   // the pager's bytes differ from the working image
    not_in_position,  // no pager answered
    wrong_agent,      // the pager is locked to another agent
    port_fault,       // the port failed
    all_ff_image,     // refused: a pager holding the image would read as an empty cradle
    stopped,          // a stop signal ended the program during the transfer
    backup_failure,   // a programming refused: its backup could not be kept
    ended_by_error,   // an error (an exception) ended the program during the transfer
};

// Why a programming was refused before its write pass.
enum class RecordFault { backup, log };

class Records {
public:
    virtual ~Records() = default;
    // Before a write pass: a first line for the programming, which proves the record takes its
    // lines, then the pager kept as the check pass read it (the read buffer, with the rest of
    // the image and the tail). A fault refuses the programming.
    virtual std::optional<RecordFault> keep_backup(const State& st) = 0;
    // One line for one transfer, describing the working image as it stands; a programming's
    // line names the backup kept for it. False when the line could not be written.
    virtual bool record(Operation op, Outcome outcome, const State& st) = 0;
};

}  // namespace qt
