// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer log as several instances and odd folders leave it: every line whole and on a line
// of its own, one header, no line of one instance cut by another, and nothing but a regular file
// taking lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>

#include "files/records.h"
#include "get/lines.h"
#include "support/child.h"
#include "support/cradle_slot.h"
#include "support/record_log.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;

std::string log_text() {
    const auto bytes = read_bytes(log_name);
    return {bytes.begin(), bytes.end()};
}

bool record_a_read() {
    FileRecords records;
    const State st(0x7095);
    return records.record(Operation::read, Outcome::complete, st, {});
}

// A log whose last line lost its line end, to a crash or an editor, keeps that line apart.
TEST(LogLines, EveryRecordStartsOnALineOfItsOwn) {
    for (const std::size_t lost : {2u, 1u}) {  // CRLF, or the LF only
        SCOPED_TRACE(lost);
        TempFolder folder;
        ASSERT_TRUE(record_a_read());
        fs::resize_file(log_name, fs::file_size(log_name) - lost);
        ASSERT_TRUE(record_a_read());
        std::vector<LogRow> rows;
        ASSERT_NO_THROW(rows = log_rows()) << log_text();
        ASSERT_EQ(rows.size(), 2u);
        for (const LogRow& row : rows) EXPECT_EQ(row[col::outcome], "complete");
    }
}

// A FIFO, a terminal or a device named qtprog-log.csv: F3 neither hangs nor writes into it, the
// line is reported lost, and a programming is refused before the pager is touched.
TEST(LogLines, OnlyARegularFileIsTheLog) {
    struct Case {
        const char* name;
        // A descriptor to read what the log name was given, or -1; the other end to close.
        std::function<std::pair<int, int>()> make;
    };
    const Case cases[] = {
        {"a FIFO with a reader",
         [] {
             EXPECT_EQ(::mkfifo(log_name, 0644), 0);
             return std::pair(::open(log_name, O_RDONLY | O_NONBLOCK | O_CLOEXEC), -1);
         }},
        {"a terminal",
         [] {
             int master = -1;
             int slave = -1;
             EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
             fs::create_symlink(::ttyname(slave), log_name);
             ::fcntl(master, F_SETFL, O_NONBLOCK);
             return std::pair(master, slave);  // the slave open, its output waits on the master
         }},
        {"a device",
         [] {
             fs::create_symlink("/dev/null", log_name);
             return std::pair(-1, -1);
         }},
    };
    const std::pair<std::uint16_t, const char*> transfers[] = {
        {key::f3, "Log file failure , transfer not recorded  !"},
        {key::space, "Log file failure , pager not programmed  !"},
    };
    for (const Case& k : cases) {
        for (const auto& [transfer, message] : transfers) {
            SCOPED_TRACE(std::string(k.name) + ": " + message);
            Slot slot;
            Scenario s(&slot);
            slot.pager = std::make_unique<sim::Pager>(s.clock, 1000, pager_with_code(0));
            const sim::Memory before = slot.pager->memory();
            const auto [reader, other_end] = k.make();
            s.login().keys.add(transfer);
            EXPECT_EQ(s.run(), -1);
            EXPECT_EQ(s.text(9, 18, 64), padded(message, 64, 16));
            if (transfer == key::space) {
                EXPECT_EQ(slot.pager->memory(), before);
                EXPECT_FALSE(fs::exists(backup_folder));
            }
            if (reader >= 0) {
                char byte = 0;
                EXPECT_LT(::read(reader, &byte, 1), 1) << "the log's lines went out";
                ::close(reader);
            }
            if (other_end >= 0) ::close(other_end);
        }
    }
}

// A backup that cannot be kept refuses the programming with a line of its own.
TEST(LogLines, ABackupThatCannotBeKeptIsLogged) {
    TempFolder folder;
    write_bytes(backup_folder, {});  // a file where the folder should be
    FileRecords records;
    const State st(0x7095);
    RecordNotes notes;
    EXPECT_EQ(records.keep_backup(st, notes), RecordFault::backup);
    EXPECT_TRUE(records.record(Operation::program, Outcome::backup_failure, st, {}));
    const auto rows = log_rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][col::outcome], "started");
    EXPECT_EQ(rows[1][col::outcome], "backup failure");
    EXPECT_EQ(rows[1][col::backup], "");
}

// Whether process pid waits for a flock, as /proc/locks shows it ("-> FLOCK ... pid ...").
bool waits_for_a_lock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") == std::string::npos || line.find("FLOCK") == std::string::npos)
            continue;
        if (line.find(" " + std::to_string(pid) + " ") != std::string::npos) return true;
    }
    return false;
}

// Another instance has just made the log and holds its lock: this one waits, writes no second
// header, and the line it takes back when its write is cut short (a file size limit here) is
// its own, not the other's that came meanwhile.
TEST(LogLines, AnotherInstanceHoldingTheLogIsWaitedFor) {
    TempFolder folder;
    fs::create_directory("other");
    fs::current_path("other");
    ASSERT_TRUE(record_a_read());
    const std::string others = log_text();  // the header and a line, as the other writes them
    fs::current_path("..");

    const int fd = ::open(log_name, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    Child child([fd, &others] {
        ::close(fd);  // the lock is the parent's, not this copy's
        (void)std::signal(SIGXFSZ, SIG_IGN);
        const auto limit = static_cast<rlim_t>(others.size() + 20);
        const rlimit r{limit, limit};
        if (::setrlimit(RLIMIT_FSIZE, &r) != 0) return 2;
        return record_a_read() ? 1 : 0;
    });
    ASSERT_TRUE(child.started());
    bool exited = false;
    for (int tries = 0; tries < 30000 && !waits_for_a_lock(child.pid()); ++tries) {
        if ((exited = child.ended())) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(exited) << "wrote while another instance held the log";
    ASSERT_EQ(::write(fd, others.data(), others.size()), static_cast<ssize_t>(others.size()));
    ::close(fd);  // the lock goes with it
    const int status = child.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "its cut line was kept";
    EXPECT_EQ(log_text(), others);
}

// ---- backup names ----

// Names left by hand or by another program never stop a backup: past the last number that
// fits in a name F5 takes, the count goes on from the lowest number free.
TEST(BackupNames, StrayNamesNeverStopABackup) {
    struct Case {
        std::vector<const char*> there;
        std::vector<const char*> kept;  // by two programmings
    };
    const Case cases[] = {
        {{"99999999"}, {"backups/1", "backups/2"}},
        {{"1", "2", "4", "99999999"}, {"backups/3", "backups/5"}},
        {{"99999998"}, {"backups/99999999", "backups/1"}},
        {{"123456789", "00000041"}, {"backups/42", "backups/43"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.there.back());
        TempFolder folder;
        fs::create_directory(backup_folder);
        for (const char* name : k.there) write_bytes(fs::path(backup_folder) / name, {'x'});
        FileRecords records;
        const State st(0x7095);
        for (int i = 0; i < 2; ++i) {
            RecordNotes notes;
            ASSERT_EQ(records.keep_backup(st, notes), std::nullopt);
            ASSERT_TRUE(records.record(Operation::program, Outcome::complete, st, notes));
        }
        const auto rows = finished(log_rows());
        ASSERT_EQ(rows.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(rows[i][col::backup], k.kept[i]);
            EXPECT_EQ(fs::file_size(rows[i][col::backup]), 128u);
        }
        for (const char* name : k.there)
            EXPECT_EQ(fs::file_size(fs::path(backup_folder) / name), 1u) << name;
    }
}

}  // namespace
}  // namespace qt::test
