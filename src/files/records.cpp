#include "files/records.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <string_view>

#include "core/agent_file.h"
#include "core/image_texts.h"
#include "get/lines.h"
#include "platform/whole_file.h"

namespace qt {

namespace {

constexpr std::size_t backup_size = 128;           // an image file: the image, then the tail
constexpr std::size_t pager_memory = 64;           // what a read of the pager fills
constexpr unsigned long last_backup = 99'999'999;  // "backups/" and eight digits: F5's 16

constexpr std::string_view header =
    "time,operation,outcome,capcode 1,capcode 1 enable,capcode 2,capcode 2 enable,"
    "capcode 3,capcode 3 enable,capcode 4,capcode 4 enable,capcode 5,capcode 5 enable,"
    "capcode 6,capcode 6 enable,frequency,baud rate,agent code,backup\r\n";

std::string_view operation_text(Operation op) {
    switch (op) {
        case Operation::read: return "read";
        case Operation::verify: return "verify";
        case Operation::program: return "program";
    }
    return "";
}

std::string_view outcome_text(Outcome outcome) {
    switch (outcome) {
        case Outcome::complete: return "complete";
        case Outcome::verify_differs: return "verify differs";
        case Outcome::not_in_position: return "not in proper position";
        case Outcome::wrong_agent: return "agent's password error";
        case Outcome::port_fault: return "port fault";
        case Outcome::stopped: return "stopped by a signal";
        case Outcome::ended_by_error: return "ended by an error";
    }
    return "";
}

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

std::string record_line(Operation op, Outcome outcome, const State& st, std::string_view backup) {
    const Image& image = st.old_12;
    std::string line;
    add_field(line, local_time());
    add_field(line, operation_text(op));
    add_field(line, outcome_text(outcome));
    for (int n = 1; n <= 6; ++n) {
        add_field(line, capcode_text(image, n));
        add_field(line, on_off(capcode_enabled(image, n)));
    }
    add_field(line, frequency_text(image, st.MUTL));
    add_field(line, trimmed(rate_text(image)));
    add_field(line, format("%02X", unsigned{image[field::agent_code.byte]}));
    add_field(line, backup);
    return line + "\r\n";
}

// Appends text with one write, synced; a write cut short is taken back, so the file only
// ever holds whole lines.
bool append_whole(int fd, std::string_view text) {
    struct stat before {};
    if (::fstat(fd, &before) != 0) return false;
    ssize_t n = -1;
    do {
        n = ::write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    if (n == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0) return true;
    if (n > 0 && ::ftruncate(fd, before.st_size) == 0) ::fsync(fd);
    return false;
}

// The log open for appending, its header written and synced when it is new; -1 when it
// cannot be, or when it is the agent password file under another name.
int open_log() {
    const int fd = ::open(log_name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    if (is_agent_file(log_name)) {
        ::close(fd);
        return -1;
    }
    struct stat st {};
    const bool ready =
        ::fstat(fd, &st) == 0 && (st.st_size > 0 || (append_whole(fd, header) && sync_folder(".")));
    if (ready) return fd;
    ::close(fd);
    return -1;
}

// The highest number among the backups already kept.
unsigned long highest_backup() {
    unsigned long highest = 0;
    DIR* dir = ::opendir(backup_folder);
    if (dir == nullptr) return 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name.size() > 8 ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        highest = std::max(highest, std::stoul(std::string(name)));
    }
    ::closedir(dir);
    return highest;
}

bool make_backup_folder() {
    if (::mkdir(backup_folder, 0777) == 0) return sync_folder(".");
    struct stat st {};
    return errno == EEXIST && ::stat(backup_folder, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<RecordFault> FileRecords::keep_backup(const State& st) {
    const int log = open_log();
    if (log < 0) return RecordFault::log;
    ::close(log);
    if (!make_backup_folder()) return RecordFault::backup;
    // What F4 saves right after an F3 read of this pager.
    std::array<std::uint8_t, backup_size> bytes{};
    const auto image_end = std::copy_n(st.old_16.begin(), pager_memory, bytes.begin());
    std::copy(st.old_12.begin() + pager_memory, st.old_12.end(), image_end);
    std::copy(st.tail.begin(), st.tail.end(), bytes.begin() + st.old_12.size());
    // The next number free, whoever else keeps backups in this folder: no earlier backup is
    // replaced, and a backup is there whole or not at all.
    if (next_ == 0) next_ = highest_backup() + 1;
    const auto next_name = [this]() -> std::optional<std::string> {
        if (next_ > last_backup) return std::nullopt;
        return std::string(backup_folder) + "/" + std::to_string(next_++);
    };
    const auto name = add_file(next_name, bytes);
    if (!name) return RecordFault::backup;
    backup_ = *name;
    return std::nullopt;
}

bool FileRecords::record(Operation op, Outcome outcome, const State& st) {
    std::string backup;
    if (op == Operation::program) backup.swap(backup_);
    const int log = open_log();
    if (log < 0) return false;
    const bool written = append_whole(log, record_line(op, outcome, st, backup));
    ::close(log);
    return written;
}

}  // namespace qt
