// SPDX-License-Identifier: GPL-3.0-or-later
// A thin hold on libpq: a connection and its results owned once and freed once, and statements
// that take their values only as bound parameters. The text of a statement is a literal of this
// program (Sql's constructor runs at compile time), so no label, file or name ever becomes SQL.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace qt::pg {

// A statement's text, fixed when the program is built.
class Sql {
public:
    template <std::size_t n>
    consteval Sql(const char (&text)[n]) : text_(text) {}  // NOLINT(google-explicit-constructor)
    const char* text() const { return text_; }

private:
    const char* text_;
};

// What the server or libpq said, on one line, with the SQLSTATE when the server gave one.
class Error : public std::runtime_error {
public:
    Error(const std::string& reason, std::string sqlstate, bool connection_lost)
        : std::runtime_error(reason), sqlstate_(std::move(sqlstate)), lost_(connection_lost) {}
    const std::string& sqlstate() const { return sqlstate_; }
    // The connection is gone (the server stopped, the network cut): a new one may do.
    bool connection_lost() const { return lost_; }
    // A serialization failure or a deadlock: the transaction is worth running again.
    bool retry() const { return sqlstate_ == "40001" || sqlstate_ == "40P01"; }

private:
    std::string sqlstate_;
    bool lost_;
};

class Result {
public:
    explicit Result(pg_result* result) : result_(result) {}
    int rows() const;
    bool null(int row, int column) const;
    std::string text(int row, int column) const;
    long long number(int row, int column) const;
    std::optional<long long> maybe_number(int row, int column) const;

private:
    struct Free {
        void operator()(pg_result* r) const;
    };
    std::unique_ptr<pg_result, Free> result_;
};

using Param = std::optional<std::string>;  // nullopt: SQL NULL

class Connection {
public:
    // Connects as the conninfo says (a libpq string or URI, PG* variables, service and password
    // files as psql has them). Throws Error with libpq's reason.
    explicit Connection(const std::string& conninfo);
    Result exec(Sql sql, const std::vector<Param>& params = {});
    bool lost() const;
    bool in_transaction() const;

private:
    [[noreturn]] void fail(pg_result* result);
    struct Finish {
        void operator()(pg_conn* c) const;
    };
    std::unique_ptr<pg_conn, Finish> conn_;
    bool broken_ = false;  // an error said the connection is gone before libpq's status did
};

// Sleeps before the next attempt of a transaction the server aborted: a time drawn at random
// up to a bound that doubles with each attempt, so the transactions that crossed do not meet
// again in step (retried at once, the same few kept aborting one another under contention).
void pause_before_retry(int attempt);

// Runs `body` in one transaction, again while the server asks it to (a serialization failure,
// a deadlock), each time after a pause; its error otherwise, or when the attempts run out.
template <typename Body>
auto transaction(Connection& c, Body&& body) {
    constexpr int attempts = 30;
    for (int attempt = 1;; ++attempt) {
        try {
            c.exec("BEGIN");
            auto result = body();
            c.exec("COMMIT");
            return result;
        } catch (const Error& e) {
            if (c.in_transaction()) {
                try {
                    c.exec("ROLLBACK");
                } catch (const Error&) {
                }
            }
            if (!e.retry() || attempt == attempts) throw;
        }
        pause_before_retry(attempt);
    }
}

// A conninfo that names a password (password= or a URI's user:password@): refused, since a
// command line is seen by every user of the machine. The reason, or nothing.
std::optional<std::string> password_in(const std::string& conninfo);

// libpq's words on one line: its line ends and indents as blanks, the last line end dropped.
std::string one_line(std::string_view reason);

}  // namespace qt::pg
