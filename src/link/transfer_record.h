// SPDX-License-Identifier: GPL-3.0-or-later
// What a transfer holds while it runs, so that it leaves exactly one record line and the
// batch hears how its programming ended.
#pragma once

#include <exception>
#include <optional>

#include "link/transfer.h"
#include "platform/program_end.h"

namespace qt {

// The record of one transfer: written once with its outcome, or, when the transfer unwinds
// before it has one, as stopped (the program end a stop signal asks for) or as ended by an
// error (any other exception).
class TransferRecord {
public:
    TransferRecord(TransferContext& cx, Operation op, TransferView& view)
        : cx_(cx), op_(op), view_(view) {
        notes_.cradle = cx.cradle_name;
    }
    TransferRecord(const TransferRecord&) = delete;
    TransferRecord& operator=(const TransferRecord&) = delete;
    ~TransferRecord() {
        if (done_ || std::uncaught_exceptions() <= unwinding_) return;
        try {
            // The program is ending: a line it could not write has nobody to tell.
            (void)write(ProgramEnd::unwinding() ? Outcome::stopped : Outcome::ended_by_error);
        } catch (...) {  // nothing may leave a destructor during unwinding
        }
    }

    // The programming's capcodes, taken from the batch: it hears the end.
    void took(const BatchTake& taken) {
        taken_ = taken;
        notes_.row = taken.row;
        const ListRow* row = cx_.batch->row(taken.row);
        notes_.label = row != nullptr ? row->label : std::string();
        notes_.group = taken.group;
    }
    // Its claim, before the write pass: none when taken. What it took goes back to the batch
    // when the claim was lost to another.
    std::optional<ClaimRefusal> claim(bool again) {
        const auto refused = cx_.batch->claim(*taken_, cx_.st, cx_.cradle_name, notes_, again);
        if (refused && *refused != ClaimRefusal::fault) {
            cx_.batch->lost(*taken_);
            taken_.reset();
        }
        return refused;
    }
    // The log takes no line: the programming is refused without one.
    void log_refused() { (void)end(Outcome::log_failure, false); }
    // An unfinished claim of this cradle ended complete with no write: its pager holds it.
    bool settled(const Unfinished& claim) {
        done_ = true;
        notes_.claim = claim.id;
        const bool recorded = line(Outcome::complete) &&
                              cx_.batch->settle(claim, cx_.st, cx_.clock.wall_time());
        view_.ended({op_, Outcome::complete, claim.capcode1, ""});
        return recorded;
    }
    // The write pass starts: from now on an end that is not complete is a failure.
    void writing() { written_ = true; }

    // False when the program keeps records and this line could not be written.
    bool write(Outcome outcome) { return end(outcome, true); }
    // A line on the way that does not end the transfer.
    bool note(Outcome outcome) { return line(outcome); }
    // After a record that could not be written: why the batch's store failed, if it says.
    std::optional<std::string> store_fault() const {
        return cx_.batch != nullptr ? cx_.batch->store().take_fault() : std::nullopt;
    }
    // Before the write pass. A log that takes no line refuses the programming without one; a
    // backup that could not be kept refuses it with its own.
    std::optional<RecordFault> keep_backup() {
        if (cx_.records == nullptr) return std::nullopt;
        auto fault = cx_.records->keep_backup(cx_.st, notes_);
        if (fault == RecordFault::backup)
            (void)write(Outcome::backup_failure);  // the refusal shows whether or not it goes
        else if (fault)
            (void)end(Outcome::log_failure, false);
        return fault;
    }

private:
    // The batch and the view hear every end; the log takes it when it can, then the batch's
    // store hears the end of the claim.
    bool end(Outcome outcome, bool logged) {
        done_ = true;
        bool written = !logged || line(outcome);
        if (taken_ && cx_.batch != nullptr) {
            BatchTake taken = *taken_;
            if (!logged) taken.claim.reset();  // it stays held
            written = cx_.batch->done(taken, outcome, written_, cx_.clock.wall_time(),
                                       cx_.st, notes_) &&
                      written;
        }
        view_.ended({op_, outcome, capcode_get(cx_.st.old_12, 1), notes_.backup});
        return written;
    }

    bool line(Outcome outcome) {
        return cx_.records == nullptr || cx_.records->record(op_, outcome, cx_.st, notes_);
    }

    TransferContext& cx_;
    Operation op_;
    TransferView& view_;
    RecordNotes notes_;
    int unwinding_ = std::uncaught_exceptions();
    bool done_ = false;
    bool written_ = false;
    std::optional<BatchTake> taken_;
};

}  // namespace qt
