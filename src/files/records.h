// SPDX-License-Identifier: GPL-3.0-or-later
// The records in the working folder: backups/N image files (F5 loads them), and the CSV log
// of every transfer, one whole synced line each.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>

#include "core/records.h"
#include "files/locked_log.h"

namespace qt {

inline constexpr const char* backup_folder = "backups";

class FileRecords final : public Records {
public:
    std::optional<RecordFault> keep_backup(const State& st, RecordNotes& notes) override;
    bool record(Operation op, Outcome outcome, const State& st,
                const RecordNotes& notes) override;
    const ProgrammedIndex& programmed() override;

private:
    // The log as the index has read it: which file, and how far.
    ProgrammedIndex index_;
    dev_t log_dev_ = 0;
    ino_t log_ino_ = 0;
    off_t log_read_ = 0;

    std::mutex next_mutex_;   // cradles keep backups at once
    unsigned long next_ = 0;  // the next backup number to try; 0: not looked for yet
};

}  // namespace qt
