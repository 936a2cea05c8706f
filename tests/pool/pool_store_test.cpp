// SPDX-License-Identifier: GPL-3.0-or-later
// The pool against a real server: its tables and their rights, the claim contract between
// stations, and the faults a network and a server give.
#include <gtest/gtest.h>

#include <mutex>
#include <numeric>
#include <thread>

#include "pool/admin.h"
#include "pool/pool_store.h"
#include "pool/schema.h"
#include "support/memory_store.h"
#include "support/pg_server.h"
#include "support/tcp_proxy.h"

namespace qt::test {
namespace {

// The two numbers are read from rows.size() before the push, so they start at 1 and 2:
// list_of({1000, 1001}) gives 1, 2, 1000, "label 1000" and then 2, 3, 1001, "label 1001".
std::vector<ListRow> list_of(std::initializer_list<std::uint32_t> capcodes) {
    std::vector<ListRow> rows;
    for (const std::uint32_t c : capcodes)
        rows.push_back({static_cast<int>(rows.size()) + 1, static_cast<int>(rows.size()) + 2, c,
                        std::nullopt, "label " + std::to_string(c)});
    return rows;
}

// Sets nothing but capcode 1. A ClaimRequest points at such an image, so the caller has to keep it
// alive over the claim.
State image_with(std::uint32_t capcode1) {
    State st(0x7095);
    capcode_set(st.old_12, 1, capcode1);
    return st;
}

// A server with the pool's tables made. The server is a member with no initializer in the
// constructor, so it is already up when the constructor's body connects to it.
struct Pool {
    Pool() {
        pg::Connection admin(server.conninfo());
        pool::init_schema(admin);
    }
    // Must return void for the ASSERT to compile, and a failed ASSERT leaves this function but not
    // the test, which goes on without the list.
    void import(const std::vector<ListRow>& rows, const std::string& name = "order") {
        pg::Connection admin(server.conninfo());
        ASSERT_TRUE(std::holds_alternative<int>(pool::import_list(admin, name, "order.csv", rows)));
    }
    // Asks through psql, so a check does not lean on the classes under test. -X skips the user's
    // psqlrc and -qAt prints bare values, so a single value comes back as plain text to compare. A
    // query that fails throws with psql's output.
    std::string one(const std::string& query) {
        std::string out;
        if (run_program({"psql", "-X", "-qAt", "-d", server.conninfo(), "-c", query}, out,
                        std::chrono::seconds(30)) != 0)
            throw std::runtime_error(out);
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    PgServer server;
};

// One station's store with what it said. The order of members matters: local, said_mutex and said
// come before store, so they exist before it can call back and are destroyed after it. The
// callback keeps this, so a Station has to stay where it was built.
struct Station {
    Station(const std::string& conninfo, std::string station)
        : store(conninfo, local,
                [this](const std::string& line) {
                    const std::lock_guard lock(said_mutex);
                    said.push_back(line);
                }),
          name(std::move(station)) {}
    // Row and label stay at their defaults here; a test that needs them fills its own
    // ClaimRequest. The request points at st, which lives until the store has answered.
    std::variant<Claim, ClaimRefusal> claim(std::uint32_t capcode1, const std::string& cradle = "1",
                                            bool take_over = false) {
        const State st = image_with(capcode1);
        ClaimRequest request;
        request.by = {name, cradle};
        request.st = &st;
        request.take_over = take_over;
        return store.claim(request);
    }
    // What the store said, one line each; cradles may say at once.
    std::string told() {
        const std::lock_guard lock(said_mutex);
        std::string all;
        for (const std::string& line : said) all += line + "\n";
        return all;
    }
    MemoryStore local;
    std::mutex said_mutex;
    std::vector<std::string> said;
    PoolStore store;
    std::string name;
};

// How a claim was refused; none when it was taken.
std::optional<ClaimRefusal> refusal(const std::variant<Claim, ClaimRefusal>& v) {
    // Because a taken claim gives nullopt, comparing with ClaimRefusal::held fails both for
    // another refusal and for a claim that went through.
    if (const auto* r = std::get_if<ClaimRefusal>(&v)) return *r;
    return std::nullopt;
}

// A function that returns a value cannot use ASSERT, so a refusal is noted as a failure and the
// test goes on with an empty Claim.
Claim claimed(const std::variant<Claim, ClaimRefusal>& v) {
    if (const auto* c = std::get_if<Claim>(&v)) return *c;
    ADD_FAILURE() << "refused: " << static_cast<int>(std::get<ClaimRefusal>(v));
    return {};
}

TEST(PoolSchema, InitMakesUpgradesNothingAndRefusesANewerOne) {
    QT_NEED_PG();
    // A bare server and not a Pool, whose constructor would have made the tables before the first
    // check.
    PgServer server;
    pg::Connection c(server.conninfo());
    EXPECT_EQ(pool::schema_fault(c), "the database holds no pool: run qtprog pool init");
    EXPECT_EQ(pool::init_schema(c), "the pool's tables made, version 1");
    EXPECT_EQ(pool::init_schema(c), "the pool is at version 1: nothing to do");
    EXPECT_EQ(pool::schema_fault(c), std::nullopt);
    // One above the version init_schema just wrote, as a later program would leave it.
    c.exec("UPDATE qtprog.schema_version SET version = 2");
    try {
        pool::init_schema(c);
        ADD_FAILURE() << "a newer schema was taken";
    } catch (const pg::Error& e) {
        EXPECT_STREQ(e.what(),
                     "the pool's tables are at version 2, newer than this qtprog knows (1): "
                     "nothing changed");
    }
    // The refusal came before any write: the 2 set by hand is still there.
    EXPECT_EQ(c.exec("SELECT version FROM qtprog.schema_version").text(0, 0), "2");
}

// A station's login may claim and record, and may change or delete no record.
TEST(PoolSchema, TheStationRoleClaimsAndRecordsButChangesNothingDone) {
    QT_NEED_PG();
    Pool pool;
    pool.import(list_of({1000, 1001}));
    // IN ROLE gives bench1 the rights of qtprog_station, a role that has to exist by now.
    pool.server.sql("CREATE ROLE bench1 LOGIN IN ROLE qtprog_station");
    // Adding a keyword works because the string is in keyword=value form; the rest of the test
    // then connects as bench1.
    const std::string as_station = pool.server.conninfo() + " user=bench1";
    Station station(as_station, "bench1");
    const Claim c = claimed(station.claim(1000));
    // Finished before the forbidden statements run, so that the two which expect P0001 meet a
    // complete row and a claim with its outcome.
    EXPECT_TRUE(station.store.finish(c, Outcome::complete, image_with(1000), {}));

    // A plain connection with the station's login goes round PoolStore, so what refuses is the
    // server itself.
    pg::Connection login(as_station);
    struct Forbidden {
        pg::Sql sql;
        const char* sqlstate;  // 42501: no right; P0001: the trigger that keeps it
    };
    // The code tells which guard answered. A missing right gives 42501 before a trigger could run,
    // so P0001 also shows that the role does hold the right to make that update, as it must to
    // claim and finish.
    const Forbidden forbidden[] = {
        {"UPDATE qtprog.records SET outcome = 'port fault'", "42501"},
        {"DELETE FROM qtprog.records", "42501"},
        {"DELETE FROM qtprog.rows", "42501"},
        {"DELETE FROM qtprog.claims", "42501"},
        {"UPDATE qtprog.rows SET capcode1 = 9999", "42501"},
        {"INSERT INTO qtprog.lists (name, file) VALUES ('x', 'y')", "42501"},
        {"UPDATE qtprog.rows SET state = 'free' WHERE capcode1 = 1000", "P0001"},
        {"UPDATE qtprog.claims SET outcome = NULL", "P0001"},
        {"DROP TABLE qtprog.records", "42501"},
    };
    for (const auto& [sql, state] : forbidden) {
        SCOPED_TRACE(sql.text());
        try {
            login.exec(sql);
            ADD_FAILURE() << "allowed";
        } catch (const pg::Error& e) {
            EXPECT_EQ(e.sqlstate(), state) << e.what();
        }
    }
    // Asked with the server's own login: the record made above was neither changed nor deleted.
    EXPECT_EQ(pool.one("SELECT count(*) FROM qtprog.records WHERE outcome = 'complete'"), "1");
}

// password_in gives a text when the string has to be refused and nullopt when it may be used. Both
// forms, keywords and URI, are tried with and without a password, and naming a passfile is no
// password. A string that does not parse gives a text too, and of that one just the start is
// compared.
TEST(PoolConninfo, APasswordOnTheCommandLineIsRefused) {
    EXPECT_NE(pg::password_in("host=db password=secret"), std::nullopt);
    EXPECT_NE(pg::password_in("postgresql://station:secret@db/pool"), std::nullopt);
    EXPECT_EQ(pg::password_in("host=db user=station passfile=/etc/qtprog/pgpass"), std::nullopt);
    EXPECT_EQ(pg::password_in("postgresql://station@db/pool?sslmode=verify-full"), std::nullopt);
    const auto bad = pg::password_in("host=db nonsense=1");
    ASSERT_NE(bad, std::nullopt);
    EXPECT_EQ(bad->rfind("bad connection string: ", 0), 0u) << *bad;
}

// Two stations at one capcode: one claim, the other held off; complete, it is programmed for
// both, and no other station ever takes a row held by one that stopped.
TEST(PoolClaims, OneClaimPerCapcodeAcrossStations) {
    QT_NEED_PG();
    Pool pool;
    pool.import(list_of({1000, 1001}));
    Station a(pool.server.conninfo(), "a");
    Station b(pool.server.conninfo(), "b");
    const Claim first = claimed(a.claim(1000));
    EXPECT_EQ(pool.one("SELECT state || ' ' || station || ' ' || cradle FROM qtprog.rows"
                       " WHERE capcode1 = 1000"),
              "held a 1");
    EXPECT_EQ(refusal(b.claim(1000)), ClaimRefusal::held);
    // A take-over is for the claimant's own claim only.
    EXPECT_EQ(refusal(b.claim(1000, "1", true)), ClaimRefusal::held);
    const std::array<std::uint32_t, 2> both{1000, 1001};
    // first_free answers with an index into the span, not a capcode: 1000 at index 0 is held by a,
    // so 1 stands for 1001.
    EXPECT_EQ(b.store.first_free(both), 1u);
    ASSERT_EQ(b.store.unfinished().size(), 1u);
    // Asked of b, although the claim is a's: unfinished claims are seen across stations.
    EXPECT_EQ(b.store.unfinished()[0].by, (Claimant{"a", "1"}));

    EXPECT_TRUE(a.store.finish(first, Outcome::complete, image_with(1000), {}));
    EXPECT_EQ(refusal(b.claim(1000)), ClaimRefusal::programmed);
    EXPECT_TRUE(b.store.look_up(1000).programmed.has_value());
    EXPECT_EQ(pool.one("SELECT state FROM qtprog.rows WHERE capcode1 = 1000"), "complete");

    // A failure frees the row for anyone.
    const Claim second = claimed(b.claim(1001));
    // True says the failure was recorded, not that the pager is good; the next claim, by the other
    // station, shows the row is free.
    EXPECT_TRUE(b.store.finish(second, Outcome::verify_differs, image_with(1001), {}));
    const Claim third = claimed(a.claim(1001));
    EXPECT_EQ(pool.one("SELECT state FROM qtprog.rows WHERE capcode1 = 1001"), "held");
    // The same station and cradle take their own claim over, as after a restart.
    const Claim again = claimed(a.claim(1001, "1", true));
    // Taking over makes a new claim with its own id, so the id in third is no longer the one that
    // holds the row.
    EXPECT_NE(again.id, third.id);
    EXPECT_EQ(a.store.release(1001, {"operator", "looked"}), true);
    EXPECT_EQ(pool.one("SELECT count(*) FROM qtprog.releases"), "1");
    // The row is free after the first release, so a second finds nothing to release and answers
    // nullopt.
    EXPECT_EQ(a.store.release(1001, {"operator", "looked"}), std::nullopt);
}

// Every value a label may hold goes to the server as a parameter and comes back as it was.
TEST(PoolClaims, ALabelOfQuotesSemicolonsAndSqlIsKeptVerbatim) {
    QT_NEED_PG();
    Pool pool;
    // Quotes, a semicolon, a comment mark, a placeholder and a backslash: pasted into a statement
    // as text, these would end it early or change it. The list's name, the station and the cradle
    // below carry such characters as well.
    const std::string label = R"(O'Brien "B"; DROP TABLE qtprog.records; -- $1 \x)";
    auto rows = list_of({2000});
    rows[0].label = label;
    pool.import(rows, "it's; a \"list\"");
    Station a(pool.server.conninfo(), "a'; DELETE FROM qtprog.rows; --");
    const State st = image_with(2000);
    ClaimRequest request;
    request.by = {a.name, "sim:x'y"};
    request.st = &st;
    request.row = 1;
    request.label = label;
    const Claim c = claimed(a.store.claim(request));
    RecordNotes notes;
    notes.row = 1;
    notes.label = label;
    notes.backup = "backups/1";
    EXPECT_TRUE(a.store.finish(c, Outcome::complete, st, notes));
    pg::Connection admin(pool.server.conninfo());
    const pool::Table t = pool::records(admin, std::nullopt, 2000);
    ASSERT_EQ(t.rows.size(), 1u);
    // Columns 20 to 22 are the label, station and cradle, counted from 0; a column put in before
    // them moves these indexes.
    EXPECT_EQ(t.rows[0][20], label);
    EXPECT_EQ(t.rows[0][21], a.name);
    EXPECT_EQ(t.rows[0][22], "sim:x'y");
    EXPECT_EQ(pool.one("SELECT label FROM qtprog.rows"), label);
    EXPECT_EQ(pool.one("SELECT name FROM qtprog.lists"), "it's; a \"list\"");
}

// Many cradles claiming at once, under serializable transactions that the server aborts when
// they cross: each capcode goes to exactly one of them.
TEST(PoolClaims, CradlesRacingTakeEachRowOnce) {
    QT_NEED_PG();
    Pool pool;
    std::vector<std::uint32_t> capcodes(100);
    // 3000 to 3099 in rising order, so the sorted winners can be compared with this vector as a
    // whole.
    std::iota(capcodes.begin(), capcodes.end(), 3000u);
    std::vector<ListRow> rows;
    rows.reserve(capcodes.size());
    for (std::uint32_t c : capcodes) rows.push_back({static_cast<int>(c), 1, c, std::nullopt, ""});
    pool.import(rows);
    // Makes serializable the default for the stores' sessions, so crossing claims end in aborted
    // transactions that the store has to get over by itself: a fault fails the test.
    const std::string serial =
        pool.server.conninfo() + " options='-c default_transaction_isolation=serializable'";
    Station a(serial, "a");
    Station b(serial, "b");
    std::vector<std::thread> cradles;
    cradles.reserve(8);
    std::mutex mutex;
    std::vector<std::uint32_t> won;
    for (int k = 0; k < 8; ++k)
        cradles.emplace_back([&, k] {
            // Even k use a and odd k use b, so four threads share each store while the two stores
            // compete at the server.
            Station& s = k % 2 == 0 ? a : b;
            for (;;) {
                // The answer can be out of date by the next line, when another cradle has taken
                // that row. A refusal therefore just goes round again. A thread leaves when
                // nothing is free, even while others still hold their last rows, since each
                // finishes what it claimed.
                const auto n = s.store.first_free(capcodes);
                if (!n) return;
                const auto got = s.claim(capcodes[*n], std::to_string(k));
                if (const auto* c = std::get_if<Claim>(&got)) {
                    ASSERT_TRUE(s.store.finish(*c, Outcome::complete, image_with(c->capcode1), {}))
                        << "the store said:\n"
                        << s.told();
                    const std::lock_guard lock(mutex);
                    won.push_back(c->capcode1);
                } else {
                    // Held or programmed is the normal end of a lost race; a fault is not.
                    ASSERT_NE(std::get<ClaimRefusal>(got), ClaimRefusal::fault)
                        << "the store said:\n"
                        << s.told();
                }
            }
        });
    // After the joins won has no more writers and can be read without the mutex.
    for (auto& t : cradles) t.join();
    std::sort(won.begin(), won.end());
    // One comparison finds both errors: a capcode won twice makes the list too long, and one never
    // won leaves a gap.
    EXPECT_EQ(won, capcodes);
    // Neither store said a line, so aborted transactions that were tried again stay unreported.
    EXPECT_EQ(a.told() + b.told(), "");
    EXPECT_EQ(pool.one("SELECT count(*) FROM qtprog.rows WHERE state = 'complete'"), "100");
}

}  // namespace
}  // namespace qt::test
