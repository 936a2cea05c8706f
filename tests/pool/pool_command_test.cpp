// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog pool against a real server: set up, lists imported whole or not at all, the tallies
// and records as a person and a spreadsheet read them, held rows released with a record.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/shell.h"
#include "pool/pool_store.h"
#include "support/doubles.h"
#include "support/memory_store.h"
#include "support/pg_server.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

// The tests run the pool command in-process against a live database server and compare its exit
// status and both output streams with exact text. A fixture starts a server and initialises the
// pool before each test; its helper adds the connection option to the arguments and returns the
// three results as one value. Later steps in a test build on the rows that earlier ones left, so
// their order matters. Where the command line alone can't set up or show a state, a test goes to
// the store or to SQL directly.
struct Ran {
    int status;
    std::string out;
    std::string err;
};

class PoolCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because everything after it needs a PostgreSQL installation. A failed
        // assertion here keeps the test body from running.
        QT_NEED_PG();
        server = std::make_unique<PgServer>();
        ASSERT_EQ(pool({"init"}).status, 0);
    }
    Ran pool(std::vector<std::string> args) {
        // The option goes in right after the subcommand, so args must hold at least one word:
        // {"status", "--csv"} becomes status --pool <conninfo> --csv.
        args.insert(args.begin() + 1, {"--pool", server->conninfo()});
        std::ostringstream out, err;
        TestClock clock;
        Shell shell{out, err, clock};
        const int status = pool_command(args, shell);
        return {status, out.str(), err.str()};
    }
    static void write(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    TempFolder folder;
    std::unique_ptr<PgServer> server;
};

TEST_F(PoolCommand, InitTwiceAndNewerTablesRefused) {
    const Ran again = pool({"init"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "the pool is at version 1: nothing to do\n");
    // Version 7 stands for tables made by a newer program. Both init and status must then refuse
    // with 2.
    server->sql("UPDATE qtprog.schema_version SET version = 7");
    const Ran newer = pool({"init"});
    EXPECT_EQ(newer.status, 2);
    EXPECT_EQ(newer.err, "qtprog pool init: the pool's tables are at version 7, newer than this "
                         "qtprog knows (1): nothing changed\n");
    EXPECT_EQ(pool({"status"}).status, 2);
}

// A file is taken whole or not at all: a bad row as --capcodes reports it, a capcode 1 the
// pool holds with the file's line.
TEST_F(PoolCommand, ImportTakesAFileWholeOrNotAtAll) {
    write("a.csv", "capcode 1,capcode 2,label\n1000,,first\n1001,2000,second\n");
    const Ran first = pool({"import", "a.csv"});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "2 rows imported as list a.csv\n");

    write("b.csv", "1500\n\n1001\n1600\n");
    const Ran clash = pool({"import", "--list", "second", "b.csv"});
    EXPECT_EQ(clash.status, 1);
    EXPECT_EQ(clash.err, "qtprog pool import: b.csv:3: capcode 1 1001 is in the pool already "
                         "(list a.csv, row 2): nothing imported\n");
    write("c.csv", "1700\nabc\n");
    const Ran bad = pool({"import", "c.csv"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "qtprog pool import: c.csv:2: capcode 1 is not a number: 'abc'\n");

    // Still two free rows: neither 1500 nor 1700, the good rows of the two refused files, got in.
    // The station table is a bare header, since no station has claimed anything yet.
    const Ran status = pool({"status", "--csv"});
    EXPECT_EQ(status.status, 0);
    EXPECT_EQ(status.out, "list,free,held,complete\na.csv,2,0,0\n\nstation,today,failures,last seen\n");
    write("d.csv", "1800\n");
    // 1800 is new to the pool, so the list's name is the only ground for refusal.
    const Ran same_name = pool({"import", "--list", "a.csv", "d.csv"});
    EXPECT_EQ(same_name.status, 1);
    EXPECT_EQ(same_name.err, "qtprog pool import: a list named a.csv is in the pool already: "
                             "nothing imported\n");

    // A list's name is outside text: what it holds is shown, nothing of it reaches the terminal.
    write("e.csv", "1900\n");
    // ESC [2J would clear a terminal; the command must print the ESC byte as the four characters
    // \x1B.
    const Ran odd = pool({"import", "--list", "box\x1b[2J", "e.csv"});
    EXPECT_EQ(odd.out, "1 rows imported as list box\\x1B[2J\n");
    write("f.csv", "1900\n");
    const Ran odd_clash = pool({"import", "f.csv"});
    // Row numbers run through the whole pool: 1900 is the first row of its own list but row 3
    // after the two of a.csv. The three refused imports in between used up no numbers.
    EXPECT_EQ(odd_clash.err, "qtprog pool import: f.csv:1: capcode 1 1900 is in the pool already "
                             "(list box\\x1B[2J, row 3): nothing imported\n");
}

// A row held by a station that went away: the tally shows it, release frees it and keeps who
// did it; a row not held is no release.
TEST_F(PoolCommand, StatusRecordsAndRelease) {
    const std::string label = R"(it's "x"; DROP TABLE qtprog.rows; --)";
    // The same label as above in CSV form, its inner quotes doubled. It must come back unchanged,
    // and its SQL must stay plain text.
    write("a.csv", "1000,,\"it's \"\"x\"\"; DROP TABLE qtprog.rows; --\"\n1001\n");
    ASSERT_EQ(pool({"import", "--list", "order 7", "a.csv"}).status, 0);
    MemoryStore local;
    PoolStore store(server->conninfo(), local, nullptr);
    State st(0x7095);
    // Both rows are claimed but only 1000 is finished, which leaves 1001 held as if its station
    // had gone away.
    for (std::uint32_t c : {1000u, 1001u}) {
        capcode_set(st.old_12, 1, c);
        ClaimRequest request;
        request.by = {"bench-2", "sim:a.bin"};
        request.st = &st;
        // Capcode 1000 gives row 1 and 1001 gives row 2, the order of the file.
        request.row = static_cast<int>(c) - 999;
        const auto claim = std::get<Claim>(store.claim(request));
        if (c == 1000) {
            RecordNotes notes;
            notes.backup = "backups/1";
            notes.row = 1;
            notes.label = label;
            ASSERT_TRUE(store.finish(claim, Outcome::complete, st, notes));
        }
    }
    const Ran status = pool({"status"});
    EXPECT_EQ(status.status, 0);
    // The text up to the first blank line is the list table alone: none free, 1001 held, 1000
    // complete.
    EXPECT_EQ(status.out.substr(0, status.out.find("\n\n")),
              "list     free  held  complete\norder 7  0     1     1");
    // One outcome today and no failures; the held row isn't counted. Only the leading 20 of the
    // last-seen time is compared, as the rest changes with each run.
    EXPECT_NE(status.out.find("\nbench-2  1      0         20"), std::string::npos) << status.out;

    const Ran records = pool({"records", "--csv", "--capcode", "1000"});
    EXPECT_EQ(records.status, 0);
    // In CSV the label's quotes are doubled again; the readable table further down prints it as it
    // is.
    EXPECT_NE(records.out.find(",backups/1,1,\"it's \"\"x\"\"; DROP TABLE qtprog.rows; --\","
                               "bench-2,sim:a.bin\n"),
              std::string::npos)
        << records.out;
    const Ran readable = pool({"records", "--since", "2000-01-01"});
    EXPECT_NE(readable.out.find(" 1000       complete  1         " + label + "\n"), std::string::npos)
        << readable.out;
    EXPECT_EQ(pool({"records", "--since", "not a time"}).status, 2);

    // One held row, one complete and one unknown in a single call: each is judged by itself, so
    // row 2 is released although the other two make the status 1.
    const Ran released = pool({"release", "2", "1", "99"});
    EXPECT_EQ(released.status, 1);
    EXPECT_EQ(released.out.rfind("row 2 (capcode 1 1001) released: held by bench-2 cradle sim:a.bin since ", 0), 0u)
        << released.out;
    EXPECT_EQ(released.err, "qtprog pool release: row 1: complete, not held\n"
                            "qtprog pool release: row 99: no such row\n");
    std::string who;
    // Read straight from the table, without headers or alignment. A single line also shows that
    // the refused rows 1 and 99 left no release record.
    ASSERT_EQ(run_program({"psql", "-X", "-qAt", "-d", server->conninfo(), "-c",
                           "SELECT released_by || ' ' || held_by_station FROM qtprog.releases"},
                          who, std::chrono::seconds(30)),
              0);
    EXPECT_EQ(who, "postgres bench-2\n");
}

// These cases call the command directly, because the fixture's helper can't take an empty argument
// list and would add a second --pool to the cases that bring their own.
TEST_F(PoolCommand, UsageAndAnUnreachableServer) {
    struct Case {
        // Only the start of the error text is compared, since what follows can vary, such as the
        // socket path in the connection error.
        std::vector<std::string> args;
        int status;
        std::string err_start;
    };
    const Case cases[] = {
        {{}, 2, "qtprog pool: no pool subcommand named\n"},
        {{"drop"}, 2, "qtprog pool: no such subcommand: drop\n"},
        {{"status", "--list", "x"}, 2, "qtprog pool status: unknown option '--list'\n"},
        {{"import"}, 2, "qtprog pool import: one capcode list file, please\n"},
        {{"release"}, 2, "qtprog pool release: no row named\n"},
        {{"status", "--pool", "host=db password=secret"}, 2,
         "qtprog pool status: no password on the command line"},
        {{"status", "--pool", "host=" + server->folder().string() + "/away"}, 2,
         "qtprog pool status: cannot reach the pool: connection to server on socket"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        TestClock clock;
        Shell shell{out, err, clock};
        EXPECT_EQ(pool_command(c.args, shell), c.status);
        const std::string said = err.str();
        EXPECT_EQ(said.rfind(c.err_start, 0), 0u) << said;
        // Checked for every case, but it matters for the one with a password: the refusal must not
        // repeat it.
        EXPECT_EQ(said.find("secret"), std::string::npos);
        EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 2) << said;
    }
}

}  // namespace
}  // namespace qt::test
