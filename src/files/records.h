// The records in the working folder: backups/N image files (F5 loads them), and the CSV log
// of every transfer, one whole synced line each.
#pragma once

#include <string>

#include "core/records.h"
#include "files/locked_log.h"

namespace qt {

inline constexpr const char* backup_folder = "backups";

class FileRecords final : public Records {
public:
    std::optional<RecordFault> keep_backup(const State& st) override;
    bool record(Operation op, Outcome outcome, const State& st) override;

private:
    std::string backup_;      // kept for the programming under way, named in its line
    unsigned long next_ = 0;  // the next backup number to try; 0: not looked for yet
};

}  // namespace qt
