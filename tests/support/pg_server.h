// SPDX-License-Identifier: GPL-3.0-or-later
// A real PostgreSQL server for one test: a fresh cluster made by initdb in a temporary folder,
// run by pg_ctl with its Unix socket in that folder and no TCP port, as an unprivileged user
// when the test runs as root. Stopped and removed when it goes out of scope.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qt::test {

// Why a server cannot be had here (its binaries absent), or nothing.
std::optional<std::string> pg_absent();

// Skips the test, with the reason, where no server can be had.
#define QT_NEED_PG()                                              \
    do {                                                          \
        if (auto why_absent = ::qt::test::pg_absent())            \
            GTEST_SKIP() << "no PostgreSQL server: " << *why_absent; \
    } while (0)

class PgServer {
public:
    // Throws std::runtime_error, with the server's log, when it does not start. With `tcp`, it
    // also listens on a free port of the loopback, where the superuser signs in with a
    // password kept in a password file of the folder.
    explicit PgServer(bool tcp = false);
    ~PgServer();
    PgServer(const PgServer&) = delete;
    PgServer& operator=(const PgServer&) = delete;

    // A libpq connection string for the superuser to one database (created on first use).
    std::string conninfo(const std::string& database = "qtprog") const;
    // The same over TCP on the loopback (a server started with `tcp`).
    std::string tcp_conninfo(const std::string& database = "qtprog") const;
    const std::filesystem::path& folder() const { return folder_; }
    // The server's Unix socket, for a proxy in front of it.
    std::filesystem::path socket() const;

    // Ends the server as a crash would (pg_ctl stop -m immediate), and starts it again, which
    // recovers from its write-ahead log.
    void stop_immediately();
    void start();
    void restart_immediately() {
        stop_immediately();
        start();
    }
    // One SQL command as the superuser, through psql; throws with psql's error.
    void sql(const std::string& command, const std::string& database = "qtprog") const;

private:
    std::vector<std::string> as_server_user(std::vector<std::string> words) const;
    std::filesystem::path folder_;
    std::filesystem::path bin_;
    int port_ = 5432;  // the socket's name, and the TCP port when there is one
    bool tcp_ = false;
    std::optional<uid_t> uid_;
    std::optional<gid_t> gid_;
};

// Runs a program with its output in `output`; kills it at the deadline. Its exit status, -1 when
// it was killed or could not start.
int run_program(const std::vector<std::string>& words, std::string& output,
                std::chrono::seconds deadline);

}  // namespace qt::test
