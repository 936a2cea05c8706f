// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/records.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <random>
#include <string_view>
#include <vector>

#include "core/image_texts.h"
#include "files/locked_log.h"
#include "files/log_line.h"
#include "get/lines.h"
#include "platform/host_name.h"
#include "platform/whole_file.h"

namespace qt {

namespace {

constexpr std::size_t backup_size = 128;           // an image file: the image, then the tail
constexpr std::size_t pager_memory = 64;           // what a read of the pager fills
constexpr unsigned long last_backup = 99'999'999;  // "backups/" and eight digits: F5's 16

// The outcome of a programming's first line, written before anything goes to the pager.
constexpr std::string_view started = "started";

void add_field(std::string& line, std::string_view value) {
    if (!line.empty()) line += ',';
    line += csv_field(value);
}

// ISO 8601 local time with the offset as +hh:mm.
std::string local_time() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::array<char, 32> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S%z", &tm);
    std::string out(text.data(), n);
    if (out.size() >= 2) out.insert(out.size() - 2, ":");
    return out;
}

std::string record_line(Operation op, std::string_view outcome, const State& st,
                        const RecordNotes& notes, const Claimant& by, std::uint64_t claim = 0) {
    const Image& image = st.old_12;
    std::string line;
    add_field(line, local_time());
    add_field(line, operation_text(op));
    add_field(line, outcome);
    for (int n = 1; n <= 6; ++n) {
        add_field(line, capcode_text(image, n));
        add_field(line, on_off(capcode_enabled(image, n)));
    }
    add_field(line, frequency_text(image, st.MUTL));
    add_field(line, trimmed(rate_text(image)));
    add_field(line, format("%02X", unsigned{image[field::agent_code.byte]}));
    add_field(line, notes.backup);
    add_field(line, notes.row != 0 ? std::to_string(notes.row) : "");
    add_field(line, log_label(notes.label));
    add_field(line, log_text(by.station));
    add_field(line, log_text(by.cradle));
    add_field(line, notes.group ? std::to_string(*notes.group) : "");
    // Twenty digits, so that a line torn inside the last field shows it.
    add_field(line, claim != 0 ? format("%020llu", static_cast<unsigned long long>(claim)) : "");
    return line + "\r\n";
}

// The number for the next backup: one past the highest kept, or where that would not fit in
// the name F5 takes, the lowest not taken, so that a stray name stops no backup.
unsigned long first_free_backup() {
    std::vector<unsigned long> taken;
    DIR* dir = ::opendir(backup_folder);
    if (dir == nullptr) return 1;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name.size() > 8 ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        taken.push_back(std::stoul(std::string(name)));
    }
    ::closedir(dir);
    if (taken.empty()) return 1;
    std::sort(taken.begin(), taken.end());
    if (taken.back() < last_backup) return taken.back() + 1;
    unsigned long free = 1;
    for (const unsigned long n : taken)
        if (n == free) ++free;
    return free;
}

bool make_backup_folder() {
    if (::mkdir(backup_folder, 0777) == 0) return sync_folder(".");
    struct stat st {};
    return errno == EEXIST && ::stat(backup_folder, &st) == 0 && S_ISDIR(st.st_mode);
}

std::uint64_t random_claim_start() {
    std::random_device random;
    const std::uint64_t high = random();
    return ((high << 32 | random()) >> 1) + 1;  // never 0: a line without a claim
}

}  // namespace

// Claim ids go on from a random start, so that no run names a claim an earlier one left.
FileRecords::FileRecords() : station_(host_name()), next_claim_(random_claim_start()) {}

std::optional<RecordFault> FileRecords::keep_backup(const State& st, RecordNotes& notes) {
    // The log proves it takes this programming's line before the pager is touched (its claim
    // did, or its first line does), and stays locked while the backup is added, so that no
    // other instance adds one meanwhile.
    auto log = LockedLog::open();
    bool claim_written = false;
    {
        const std::lock_guard lock(index_mutex_);
        claim_written = claims_made_.contains(notes.claim);
    }
    if (!log || (!claim_written &&
                 !log->append(record_line(Operation::program, started, st, notes,
                                          {station_, notes.cradle}, notes.claim))))
        return RecordFault::log;
    if (!make_backup_folder()) return RecordFault::backup;
    // What F4 saves right after an F3 read of this pager.
    std::array<std::uint8_t, backup_size> bytes{};
    const auto image_end = std::copy_n(st.old_16.begin(), pager_memory, bytes.begin());
    std::copy(st.old_12.begin() + pager_memory, st.old_12.end(), image_end);
    std::copy(st.tail.begin(), st.tail.end(), bytes.begin() + st.old_12.size());
    // The next number free, whoever else keeps backups in this folder: no earlier backup is
    // replaced, and a backup is there whole or not at all. Past the last number that fits, the
    // count starts again at 1, once.
    const std::lock_guard lock(next_mutex_);
    if (next_ == 0) next_ = first_free_backup();
    bool wrapped = false;
    const auto next_name = [this, &wrapped]() -> std::optional<std::string> {
        if (next_ > last_backup) {
            if (wrapped) return std::nullopt;
            wrapped = true;
            next_ = 1;
        }
        return std::string(backup_folder) + "/" + std::to_string(next_++);
    };
    const auto name = add_file(next_name, bytes);
    if (!name) return RecordFault::backup;
    notes.backup = *name;
    return std::nullopt;
}

bool FileRecords::record(Operation op, Outcome outcome, const State& st,
                         const RecordNotes& notes) {
    auto log = LockedLog::open();
    const bool written = log && log->append(record_line(op, outcome_text(outcome), st, notes,
                                                        {station_, notes.cradle}, notes.claim));
    if (written && notes.claim != 0 && outcome != Outcome::duplicate_confirmed) {
        const std::lock_guard lock(index_mutex_);
        claims_made_.erase(notes.claim);
        claims_ended_.insert(notes.claim);
    }
    return written;
}

std::variant<Claim, ClaimRefusal> FileRecords::claim(const ClaimRequest& request) {
    // Read to its end under the lock, the log shows every claim taken before this one.
    auto log = LockedLog::open();
    if (!log) return ClaimRefusal::fault;
    const std::lock_guard lock(index_mutex_);
    if (const auto refused = brought_up_to_date().refusal(request)) return *refused;
    RecordNotes notes;
    notes.row = request.row;
    notes.label = request.label;
    notes.group = request.group;
    const std::uint64_t id = next_claim_++;
    if (!log->append(
            record_line(Operation::program, started, *request.st, notes, request.by, id)))
        return ClaimRefusal::fault;
    (void)brought_up_to_date();  // its own line
    claims_made_.insert(id);
    return Claim{id, capcode_get(request.st->old_12, 1), request.by};
}

bool FileRecords::finish(const Claim& claim, Outcome outcome, const State& st,
                         const RecordNotes& notes) {
    {
        // As the records of the transfer too, its line ended the claim already.
        const std::lock_guard lock(index_mutex_);
        claims_made_.erase(claim.id);
        if (claims_ended_.erase(claim.id) != 0) return true;
    }
    auto log = LockedLog::open();
    return log && log->append(record_line(Operation::program, outcome_text(outcome), st, notes,
                                          claim.by, claim.id));
}

std::optional<bool> FileRecords::release(std::uint32_t capcode1, const Claimant& by) {
    auto log = LockedLog::open();
    if (!log) return false;
    const std::lock_guard lock(index_mutex_);
    const Unfinished* held = brought_up_to_date().held(capcode1);
    if (held == nullptr) return std::nullopt;
    State st(0);
    capcode_set(st.old_12, 1, capcode1);
    if (held->capcode2) capcode_set(st.old_12, 2, *held->capcode2);
    RecordNotes notes;
    notes.row = held->row;
    notes.label = held->label;
    const bool written = log->append(
        record_line(Operation::program, outcome_text(Outcome::released), st, notes, by));
    (void)brought_up_to_date();
    return written;
}

CapcodeState FileRecords::look_up(std::uint32_t capcode1) {
    const std::lock_guard lock(index_mutex_);
    return brought_up_to_date().state(capcode1);
}

std::optional<std::size_t> FileRecords::first_free(std::span<const std::uint32_t> capcodes1) {
    const std::lock_guard lock(index_mutex_);
    return brought_up_to_date().first_free(capcodes1);
}

std::vector<Unfinished> FileRecords::unfinished() {
    const std::lock_guard lock(index_mutex_);
    return brought_up_to_date().unfinished();
}

void FileRecords::count(Outcome outcome, bool written) {
    const std::lock_guard lock(index_mutex_);
    count_into(tally_, outcome, written);
}

BatchTally FileRecords::tally() const {
    const std::lock_guard lock(index_mutex_);
    return tally_;
}

std::optional<std::uint32_t> FileRecords::group_start(std::uint32_t capcode2) {
    const std::lock_guard lock(index_mutex_);
    return brought_up_to_date().group_start(capcode2);
}

}  // namespace qt
