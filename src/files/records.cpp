// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/records.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <string_view>
#include <vector>

#include "core/image_texts.h"
#include "files/locked_log.h"
#include "get/lines.h"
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
                        const RecordNotes& notes) {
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
    add_field(line, notes.row != nullptr ? std::to_string(notes.row->row) : "");
    add_field(line, notes.row != nullptr ? notes.row->label : "");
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

}  // namespace

std::optional<RecordFault> FileRecords::keep_backup(const State& st, RecordNotes& notes) {
    // The log proves it takes this programming's line before the pager is touched, and stays
    // locked while the backup is added, so that no other instance adds one meanwhile.
    auto log = LockedLog::open();
    if (!log || !log->append(record_line(Operation::program, started, st, notes)))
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
    return log && log->append(record_line(op, outcome_text(outcome), st, notes));
}

}  // namespace qt
