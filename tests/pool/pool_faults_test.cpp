// SPDX-License-Identifier: GPL-3.0-or-later
// What a station does when the server goes away: no claim, no programming; an outcome that
// cannot be recorded keeps its row held and says why; the next pager finds a new connection;
// the station's own log has every outcome all the same.
#include <gtest/gtest.h>

#include "pool/admin.h"
#include "pool/pool_store.h"
#include "pool/schema.h"
#include "support/memory_store.h"
#include "support/mounts.h"
#include "support/pg_server.h"
#include "support/tcp_proxy.h"

namespace qt::test {
namespace {

State image_with(std::uint32_t capcode1) {
    State st(0x7095);
    capcode_set(st.old_12, 1, capcode1);
    return st;
}

class PoolFaults : public ::testing::Test {
protected:
    void SetUp() override {
        QT_NEED_PG();
        server = std::make_unique<PgServer>();
        pg::Connection admin(server->conninfo());
        pool::init_schema(admin);
        std::vector<ListRow> rows;
        for (std::uint32_t c = 1000; c < 1004; ++c)
            rows.push_back({static_cast<int>(c - 999), static_cast<int>(c - 999), c, std::nullopt, ""});
        ASSERT_TRUE(std::holds_alternative<int>(pool::import_list(admin, "order", "order.csv", rows)));
    }
    std::optional<Claim> claim(PoolStore& store, std::uint32_t capcode1) {
        const State st = image_with(capcode1);
        ClaimRequest request;
        request.by = {"bench", "1"};
        request.st = &st;
        const auto got = store.claim(request);
        if (const auto* c = std::get_if<Claim>(&got)) return *c;
        return std::nullopt;
    }
    std::string state_of(std::uint32_t capcode1) {
        pg::Connection c(server->conninfo());
        return c.exec("SELECT state FROM qtprog.rows WHERE capcode1 = $1", {std::to_string(capcode1)})
            .text(0, 0);
    }
    bool said_with(const std::string& what) const {
        for (const std::string& line : said)
            if (line.rfind("pool: ", 0) == 0 && line.find(what) != std::string::npos) return true;
        return false;
    }
    std::unique_ptr<PgServer> server;
    MemoryStore local;
    std::vector<std::string> said;
    PoolStore::Say say = [this](const std::string& line) { said.push_back(line); };
};

TEST_F(PoolFaults, AnUnreachableServerIsOneLineWithLibpqsReason) {
    try {
        PoolStore store("host=" + server->folder().string() + "/none connect_timeout=5", local, say);
        ADD_FAILURE() << "connected";
    } catch (const pg::Error& e) {
        const std::string why = e.what();
        EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

// The connection cut while the pager is written: one fresh connection records the outcome.
// Cut and kept down, the outcome stays unrecorded, the row held, and the station says so; the
// next pager finds the server again.
TEST_F(PoolFaults, ACutConnectionDuringAProgramming) {
    TcpProxy proxy(server->socket());
    const std::string through = "host=127.0.0.1 port=" + std::to_string(proxy.port()) +
                                " user=postgres dbname=qtprog connect_timeout=5";
    PoolStore store(through, local, say);
    const auto first = claim(store, 1000);
    ASSERT_TRUE(first);
    proxy.drop();
    EXPECT_TRUE(store.finish(*first, Outcome::complete, image_with(1000), {}));
    EXPECT_EQ(state_of(1000), "complete");

    const auto second = claim(store, 1001);
    ASSERT_TRUE(second);
    proxy.drop(true);
    EXPECT_FALSE(store.finish(*second, Outcome::complete, image_with(1001), {}));
    EXPECT_EQ(state_of(1001), "held");
    EXPECT_TRUE(said_with("server")) << (said.empty() ? "" : said.back());
    // No programming starts without its claim.
    EXPECT_FALSE(claim(store, 1002));
    proxy.up();
    const auto third = claim(store, 1002);
    ASSERT_TRUE(third);
    EXPECT_TRUE(store.finish(*third, Outcome::complete, image_with(1002), {}));
    EXPECT_EQ(state_of(1001), "held");  // until its station takes it up or a person frees it
}

TEST_F(PoolFaults, TheServerRestartedWithAnImmediateShutdown) {
    PoolStore store(server->conninfo(), local, say);
    const auto first = claim(store, 1000);
    ASSERT_TRUE(first);
    server->restart_immediately();
    EXPECT_TRUE(store.finish(*first, Outcome::complete, image_with(1000), {}))
        << (said.empty() ? "" : said.back());
    EXPECT_EQ(state_of(1000), "complete");
    server->stop_immediately();
    EXPECT_FALSE(claim(store, 1001));
    EXPECT_TRUE(said_with("")) << "nothing said";
    server->start();
    EXPECT_TRUE(claim(store, 1001));
}

// A statement that waits past the station's statement timeout gives up with the server's
// reason; the claim is not taken, and the next one is once the lock is gone.
TEST_F(PoolFaults, AStatementTimeout) {
    PoolStore store(server->conninfo() + " options='-c statement_timeout=300'", local, say);
    {
        pg::Connection other(server->conninfo());
        other.exec("BEGIN");
        other.exec("LOCK TABLE qtprog.claims IN ACCESS EXCLUSIVE MODE");
        EXPECT_FALSE(claim(store, 1000));
        EXPECT_TRUE(said_with("statement timeout")) << (said.empty() ? "" : said.back());
    }
    EXPECT_TRUE(claim(store, 1000));
}

// The records' table on a small file system that is full: the outcome is not recorded, its row
// stays held, the reason said; with room again, the next pager's outcome is.
TEST(PoolDiskFull, AnOutcomeThatFindsTheDiskFull) {
    QT_NEED_PG();
    const std::string owner = ::geteuid() == 0 ? ",uid=65534,gid=65534" : "";
    auto mounted = Mount::tmpfs("size=512k,mode=0700" + owner);
    if (const auto* why = std::get_if<std::string>(&mounted)) GTEST_SKIP() << *why;
    const Mount& small = *std::get<std::unique_ptr<Mount>>(mounted);
    PgServer server;  // started in this test's own mount namespace, so it sees the mount
    pg::Connection admin(server.conninfo());
    pool::init_schema(admin);
    std::vector<ListRow> rows{{1, 1, 1000, std::nullopt, ""}, {2, 2, 1001, std::nullopt, ""}};
    ASSERT_TRUE(std::holds_alternative<int>(pool::import_list(admin, "order", "o.csv", rows)));
    server.sql("CREATE TABLESPACE small LOCATION '" + small.path().string() + "'");
    server.sql("ALTER TABLE qtprog.records SET TABLESPACE small");
    server.sql("CREATE TABLE filler (x text) TABLESPACE small");
    try {
        server.sql("INSERT INTO filler SELECT repeat(md5(n::text), 100)"
                   " FROM generate_series(1, 100000) AS n");
    } catch (const std::runtime_error& e) {
        ASSERT_NE(std::string(e.what()).find("No space left on device"), std::string::npos)
            << e.what();
    }
    MemoryStore local;
    std::vector<std::string> said;
    PoolStore store(server.conninfo(), local, [&](const std::string& line) { said.push_back(line); });
    const auto take = [&](std::uint32_t capcode1) {
        const State st = image_with(capcode1);
        ClaimRequest request;
        request.by = {"bench", "1"};
        request.st = &st;
        return std::get<Claim>(store.claim(request));
    };
    const Claim first = take(1000);
    EXPECT_FALSE(store.finish(first, Outcome::complete, image_with(1000), {}));
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("No space left on device"), std::string::npos) << said.back();
    EXPECT_EQ(admin.exec("SELECT state FROM qtprog.rows WHERE capcode1 = 1000").text(0, 0), "held");

    server.sql("DROP TABLE filler");
    const Claim second = take(1001);
    EXPECT_TRUE(store.finish(second, Outcome::complete, image_with(1001), {}));
    EXPECT_EQ(admin.exec("SELECT state FROM qtprog.rows WHERE capcode1 = 1001").text(0, 0),
              "complete");
}

}  // namespace
}  // namespace qt::test
