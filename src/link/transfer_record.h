// What a transfer holds while it runs, so that it leaves exactly one record line.
#pragma once

#include <exception>
#include <optional>

#include "core/system.h"
#include "platform/program_end.h"

namespace qt {

// The record of one transfer: written once with its outcome, or, when the transfer unwinds
// before it has one, as stopped (the program end a stop signal asks for) or as ended by an
// error (any other exception).
class TransferRecord {
public:
    TransferRecord(System& sys, Operation op) : sys_(sys), op_(op) {}
    TransferRecord(const TransferRecord&) = delete;
    TransferRecord& operator=(const TransferRecord&) = delete;
    ~TransferRecord() {
        if (done_ || std::uncaught_exceptions() <= unwinding_) return;
        try {
            // The program is ending: nobody to tell.
            (void)write(ProgramEnd::unwinding() ? Outcome::stopped : Outcome::ended_by_error);
        } catch (...) {  // nothing may leave a destructor during unwinding
        }
    }

    // False when the program keeps records and this line could not be written.
    bool write(Outcome outcome) {
        done_ = true;
        return sys_.records == nullptr || sys_.records->record(op_, outcome, sys_.st);
    }
    // Before the write pass. A log that takes no line refuses the programming without one; a
    // backup that could not be kept refuses it with its own.
    std::optional<RecordFault> keep_backup() {
        if (sys_.records == nullptr) return std::nullopt;
        auto fault = sys_.records->keep_backup(sys_.st);
        if (fault == RecordFault::backup)
            (void)write(Outcome::backup_failure);  // the refusal shows whether or not it goes
        else if (fault)
            done_ = true;
        return fault;
    }

private:
    System& sys_;
    Operation op_;
    int unwinding_ = std::uncaught_exceptions();
    bool done_ = false;
};

}  // namespace qt
