// SPDX-License-Identifier: GPL-3.0-or-later
// The records in the working folder: backups/N image files (F5 loads them), and the CSV log
// of every transfer, one whole synced line each. The log is the embedded batch store too: a
// programming's claim is its "started" line, written under the log's lock once the log,
// read to its end under that lock, shows the capcode free.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <unordered_set>

#include "core/batch_store.h"
#include "core/programmed_index.h"
#include "core/records.h"
#include "files/locked_log.h"
#include "files/log_reader.h"

namespace qt {

inline constexpr const char* backup_folder = "backups";

class FileRecords final : public Records, public BatchStore {
public:
    FileRecords();

    std::optional<RecordFault> keep_backup(const State& st, RecordNotes& notes) override;
    bool record(Operation op, Outcome outcome, const State& st,
                const RecordNotes& notes) override;

    std::variant<Claim, ClaimRefusal> claim(const ClaimRequest& request) override;
    bool finish(const Claim& claim, Outcome outcome, const State& st,
                const RecordNotes& notes) override;
    std::optional<bool> release(std::uint32_t capcode1, const Claimant& by) override;
    CapcodeState look_up(std::uint32_t capcode1) override;
    std::optional<std::size_t> first_free(std::span<const std::uint32_t> capcodes1) override;
    std::vector<Unfinished> unfinished() override;
    void count(Outcome outcome, bool written) override;
    BatchTally tally() const override;
    std::optional<std::uint32_t> group_start(std::uint32_t capcode2) override;

private:
    // The log read on from where the last look stopped; under index_mutex_.
    const ProgrammedIndex& brought_up_to_date();

    std::string station_;  // this host: the lines that name no claimant name it
    mutable std::mutex index_mutex_;
    LogReader reader_;
    dev_t log_dev_ = 0;
    ino_t log_ino_ = 0;
    off_t log_read_ = 0;
    std::uint64_t next_claim_ = 1;
    std::unordered_set<std::uint64_t> claims_made_;  // whose "started" line is written
    std::unordered_set<std::uint64_t> claims_ended_;  // whose record line is written
    BatchTally tally_;

    std::mutex next_mutex_;   // cradles keep backups at once
    unsigned long next_ = 0;  // the next backup number to try; 0: not looked for yet
};

}  // namespace qt
