// SPDX-License-Identifier: GPL-3.0-or-later
#include "pool/pg.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace qt::pg {

// Turns libpq's calls into objects that free themselves and its failures into Error with a
// one-line text. Statements go through Connection::exec, which returns a Result on success and
// passes any other status to fail; fail judges whether the connection is gone, notes it in broken_
// and throws. That note is never taken back, so lost() stays true from then on, and transaction
// sends no ROLLBACK on such a connection.
std::string one_line(std::string_view reason) {
    std::string out;
    bool blank = false;
    for (const char c : reason) {
        if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
            // A run of blanks is only remembered, then written as one before the next visible
            // character, so those at either end vanish: "ERROR:  no\n" gives "ERROR: no".
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

void Result::Free::operator()(pg_result* r) const { PQclear(r); }

int Result::rows() const { return PQntuples(result_.get()); }

bool Result::null(int row, int column) const {
    return PQgetisnull(result_.get(), row, column) != 0;
}

// A NULL reads as an empty string here; ask null() first where the two differ.
std::string Result::text(int row, int column) const {
    return {PQgetvalue(result_.get(), row, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

// Text that is no number, a NULL's empty text included, gives 0; maybe_number keeps NULL apart
// from 0.
long long Result::number(int row, int column) const {
    return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

std::optional<long long> Result::maybe_number(int row, int column) const {
    if (null(row, column)) return std::nullopt;
    return number(row, column);
}

void Connection::Finish::operator()(pg_conn* c) const { PQfinish(c); }

// libpq returns an object even for a failed connect, and null only when memory runs out. conn_
// owns it by now, so a throw below still frees it.
Connection::Connection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (!conn_) throw Error("out of memory", "", true);
    if (PQstatus(conn_.get()) != CONNECTION_OK)
        throw Error(one_line(PQerrorMessage(conn_.get())), "", true);
    // The server's notices (a warning, a hint) are no fault of a station's: not on stderr.
    PQsetNoticeProcessor(conn_.get(), [](void*, const char*) {}, nullptr);
}

bool Connection::lost() const { return broken_ || PQstatus(conn_.get()) != CONNECTION_OK; }

// A transaction that an error has aborted counts as well: it is not idle, and needs its ROLLBACK
// before the next BEGIN.
bool Connection::in_transaction() const {
    return !lost() && PQtransactionStatus(conn_.get()) != PQTRANS_IDLE;
}

void Connection::fail(pg_result* result) {
    // Frees the result when the throw leaves; state and message point into it, and Error takes
    // copies first.
    const Result owned(result);
    const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message =
        result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn_.get());
    if (message == nullptr || *message == '\0') message = PQerrorMessage(conn_.get());
    // No SQLSTATE: libpq's own error, the connection broken; class 08 and 57P01..57P03: the
    // server ended it (an administrator, a crash, a start).
    const std::string_view code = state != nullptr ? state : "";
    if (code.empty() || code.substr(0, 2) == "08" || code.substr(0, 4) == "57P0") broken_ = true;
    throw Error(one_line(message), std::string(code), lost());
}

Result Connection::exec(Sql sql, const std::vector<Param>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
    // The last 0 asks for text results, which text() and number() read. No types are given, so the
    // server infers each parameter's.
    pg_result* result = PQexecParams(conn_.get(), sql.text(), static_cast<int>(values.size()),
                                     nullptr, values.data(), nullptr, nullptr, 0);
    const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result);
    return Result(result);
}

void pause_before_retry(int attempt) {
    constexpr long long cap_us = 100'000;
    // Attempt 1 gives 2 ms, attempt 6 gives 64 ms, and attempt 7 would give 128 ms but is cut to
    // 100 ms. Holding the shift at 7 keeps a high attempt from overflowing.
    const long long bound_us = std::min(cap_us, 1000LL << std::min(attempt, 7));
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<long long> pick(bound_us / 4, bound_us);
    std::this_thread::sleep_for(std::chrono::microseconds(pick(random)));
}

std::optional<std::string> password_in(const std::string& conninfo) {
    char* error = nullptr;
    // Only what the string itself names gets a value here, so a password from the environment or a
    // password file does not count.
    PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
    if (options == nullptr) {
        std::string why = error != nullptr ? one_line(error) : "out of memory";
        PQfreemem(error);
        return "bad connection string: " + why;
    }
    bool password = false;
    for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o)
        if (std::string_view(o->keyword) == "password" && o->val != nullptr) password = true;
    PQconninfoFree(options);
    if (!password) return std::nullopt;
    return "no password on the command line (every user of the machine can read it): "
           "use PGPASSFILE, ~/.pgpass or a service file";
}

}  // namespace qt::pg
