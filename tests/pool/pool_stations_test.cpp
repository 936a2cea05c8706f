// SPDX-License-Identifier: GPL-3.0-or-later
// Stations as processes of their own sharing one pool through qtprog program: four of two
// cradles each on one list of 400 rows, killed at random and started again, the server
// restarted with an immediate shutdown in the middle. Afterwards every row is complete exactly
// once, each complete record's backup is at its station, and each pager written had its claim.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "app/shell.h"
#include "core/agent_file.h"
#include "pool/admin.h"
#include "pool/pg.h"
#include "pool/schema.h"
#include "sim/cradle_file.h"
#include "support/cradle_slot.h"
#include "support/pg_server.h"
#include "support/record_log.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr std::uint32_t first_capcode = 500000;
constexpr int stations = 4;
constexpr int rows = 400;

fs::path quick_folder() {
    std::error_code ec;
    return fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// A hand at one cradle: a fresh pager in whenever the last one was written, after a moment
// for its read-back, or when one lay there a while unwritten (refused).
void hand(const std::string& file, const std::atomic<bool>& over) {
    const sim::Memory fresh = pager_with_code(0);
    const auto swap = [&] {
        ::unlink(file.c_str());
        std::this_thread::sleep_for(milliseconds(5));
        (void)sim::save_pager_file(file, fresh);
    };
    int idle = 0;
    while (!over) {
        std::this_thread::sleep_for(milliseconds(10));
        std::error_code ec;
        if (!fs::exists(file, ec)) (void)sim::save_pager_file(file, fresh);
        std::vector<std::uint8_t> bytes;
        try {
            bytes = read_bytes(file);
        } catch (const std::runtime_error&) {
            continue;  // between the sim's own rename and the next look
        }
        const bool written =
            bytes.size() == fresh.size() && !std::equal(bytes.begin(), bytes.end(), fresh.begin());
        if (written) {
            std::this_thread::sleep_for(milliseconds(30));
            swap();
            idle = 0;
        } else if (++idle > 50) {
            swap();
            idle = 0;
        }
    }
}

// One station: its folder, its two cradles under watch with a hand each, until the pool's
// list is done.
[[noreturn]] void station(const fs::path& folder, const std::string& name,
                          const std::string& conninfo) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    fs::current_path(folder);
    int fds[2];
    if (::pipe(fds) != 0 || ::write(fds[1], "123456\n", 7) != 7) std::_Exit(3);
    ::close(fds[1]);
    std::atomic<bool> over = false;
    std::vector<std::thread> hands;
    Args args = {"image.bin", "--watch", "--pool", conninfo, "--station", name,
                 "--link-delay-us", "0", "--password-fd", std::to_string(fds[0])};
    for (const char* cradle : {"c0.bin", "c1.bin"}) {
        if (!fs::exists(cradle)) (void)sim::save_pager_file(cradle, pager_with_code(0));
        args.insert(args.end(), {"--cradle", std::string("sim:") + cradle});
        hands.emplace_back(hand, cradle, std::cref(over));
    }
    std::ostringstream out, err;
    TestClock clock;
    Shell shell{out, err, clock};
    const int status = program_command(args, shell);
    over = true;
    for (auto& h : hands) h.join();
    std::_Exit(status == 0 || status == 1 ? 0 : 10 + status);
}

int count(pg::Connection& c, pg::Sql sql) { return static_cast<int>(c.exec(sql).number(0, 0)); }

TEST(PoolStations, KilledStationsAndAnImmediateRestartLeaveEveryRowCompleteOnce) {
    QT_NEED_PG();
    TempFolder folder(quick_folder());
    PgServer server;
    {
        pg::Connection admin(server.conninfo());
        pool::init_schema(admin);
        std::vector<ListRow> list;
        list.reserve(rows);
        for (int n = 0; n < rows; ++n)
            list.push_back({n + 1, n + 1, first_capcode + static_cast<std::uint32_t>(n),
                            std::nullopt, "order; 'x' -- " + std::to_string(n)});
        ASSERT_TRUE(std::holds_alternative<int>(pool::import_list(admin, "order", "o.csv", list)));
    }
    std::vector<fs::path> folders;
    std::vector<pid_t> pids(stations, -1);
    const auto start = [&](int k) {
        const pid_t child = ::fork();
        if (child == 0) station(folders[static_cast<std::size_t>(k)], "s" + std::to_string(k),
                                server.conninfo());
        pids[static_cast<std::size_t>(k)] = child;
    };
    for (int k = 0; k < stations; ++k) {
        folders.push_back(folder.path() / ("s" + std::to_string(k)));
        fs::create_directory(folders.back());
        write_bytes(folders.back() / agent_file_name, default_agent_file());
        write_bytes(folders.back() / "image.bin", logged_in_image_file(first_capcode));
        start(k);
    }
    pg::Connection watch(server.conninfo());
    const auto complete = [&] {
        try {
            return count(watch, "SELECT count(*) FROM qtprog.rows WHERE state = 'complete'");
        } catch (const pg::Error&) {
            watch = pg::Connection(server.conninfo());
            return 0;
        }
    };
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pause_ms(20, 400);
    std::uniform_int_distribution<int> which(0, stations - 1);
    bool restarted = false;
    int kills = 0, quiet = 0, last = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (int done = 0; done < rows;) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << done << " rows complete";
        std::this_thread::sleep_for(milliseconds(pause_ms(random)));
        done = complete();
        if (!restarted && done > rows / 2) {
            server.restart_immediately();
            restarted = true;
        }
        if (done < rows * 3 / 4 && kills < 12) {
            const int k = which(random);
            ::kill(pids[static_cast<std::size_t>(k)], SIGKILL);
            int status = 0;
            ::waitpid(pids[static_cast<std::size_t>(k)], &status, 0);
            ++kills;
            start(k);
        }
        // A station whose list ran out while others still held rows is started again, as its
        // operator would when the pool shows rows free.
        for (int k = 0; k < stations; ++k) {
            int status = 0;
            if (::waitpid(pids[static_cast<std::size_t>(k)], &status, WNOHANG) == 0) continue;
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            if (done < rows) start(k);
        }
        // The operator: a row held while nothing moves is one whose pager a killed station
        // left half written; she has looked at it, and frees it.
        quiet = done == last ? quiet + 1 : 0;
        last = done;
        if (quiet >= 10) {
            pg::Connection admin(server.conninfo());
            const pg::Result held = admin.exec("SELECT id FROM qtprog.rows WHERE state = 'held'");
            for (int i = 0; i < held.rows(); ++i)
                (void)pool::release_row(admin, held.number(i, 0), "operator@test");
            quiet = 0;
        }
    }
    for (const pid_t pid : pids) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
    }
    EXPECT_TRUE(restarted);

    pg::Connection c(server.conninfo());
    // Every row complete, each by exactly one complete record.
    EXPECT_EQ(count(c, "SELECT count(*) FROM qtprog.rows WHERE state = 'complete'"), rows);
    EXPECT_EQ(count(c, "SELECT count(DISTINCT capcode1) FROM qtprog.records"
                       " WHERE operation = 'program' AND outcome = 'complete'"),
              rows);
    EXPECT_EQ(count(c, "SELECT count(*) FROM qtprog.records"
                       " WHERE operation = 'program' AND outcome = 'complete'"),
              rows);
    // Each record stands on a claim of its own capcode by its own station and cradle.
    EXPECT_EQ(count(c, "SELECT count(*) FROM qtprog.records r JOIN qtprog.claims k"
                       " ON k.id = r.claim_id WHERE k.capcode1 <> r.capcode1"
                       " OR k.station <> r.station OR k.cradle <> r.cradle"),
              0);
    const pg::Result done = c.exec(
        "SELECT station, backup, capcode1 FROM qtprog.records WHERE outcome = 'complete'");
    for (int i = 0; i < done.rows(); ++i) {
        const fs::path station_folder = folder.path() / done.text(i, 0);
        if (done.text(i, 1).empty()) continue;  // settled: the pager held it, nothing written
        EXPECT_EQ(fs::file_size(station_folder / done.text(i, 1)), 128u)
            << done.text(i, 0) << " " << done.text(i, 1);
    }
    // No pager was written without a claim: each backup a station kept before a write pass
    // belongs to a programming of a capcode that station claimed.
    std::set<std::pair<std::string, std::uint32_t>> claimed;
    const pg::Result claims = c.exec("SELECT station, capcode1 FROM qtprog.claims");
    for (int i = 0; i < claims.rows(); ++i)
        claimed.emplace(claims.text(i, 0), static_cast<std::uint32_t>(claims.number(i, 1)));
    for (int k = 0; k < stations; ++k) {
        const std::string name = "s" + std::to_string(k);
        std::vector<std::string> torn;
        for (const LogRow& row : log_rows(folders[static_cast<std::size_t>(k)] / "qtprog-log.csv", &torn)) {
            if (row[col::operation] != "program" || row[col::backup].empty()) continue;
            const auto capcode = static_cast<std::uint32_t>(std::stoul(row[col::capcode(1)]));
            EXPECT_TRUE(claimed.contains({name, capcode})) << name << " wrote " << capcode;
        }
    }
}

}  // namespace
}  // namespace qt::test
