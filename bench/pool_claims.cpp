// SPDX-License-Identifier: GPL-3.0-or-later
// The pool on a server of this machine, over TCP on the loopback: one claim and the record of
// its outcome, as each programming makes them (goal: median 5 ms); and 32 cradles at link
// unit 0 drawing on one pool at once: claims a second, with no row handed out twice.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "min_max.h"
#include "pool/admin.h"
#include "pool/pool_store.h"
#include "pool/schema.h"
#include "support/memory_store.h"
#include "support/pg_server.h"

namespace {

using namespace qt;

// Starts a database server, imports a list of consecutive capcodes and times PoolStore claiming
// rows from it and recording their outcomes. Both benchmarks go through claim_and_record: one
// calls it from a single thread, once per iteration, the other from 32 threads sharing one store
// until no free row is left. The threaded run then checks the capcodes it collected against the
// size of the list.
constexpr std::uint32_t first_capcode = 100'000;

struct Pool {
    explicit Pool(std::uint32_t rows) {
        // The server member is initialised before this body runs, so it can already be asked for
        // its connection string.
        pg::Connection admin(server.tcp_conninfo());
        pool::init_schema(admin);
        std::vector<ListRow> list;
        // Rows count from 1 while capcodes start at first_capcode: n = 0 gives row 1 with 100,000,
        // and n = 3,199 gives row 3,200 with 103,199.
        for (std::uint32_t n = 0; n < rows; ++n)
            list.push_back({static_cast<int>(n) + 1, static_cast<int>(n) + 1, first_capcode + n,
                            std::nullopt, "bench"});
        if (!std::holds_alternative<int>(pool::import_list(admin, "bench", "bench.csv", list)))
            std::abort();
    }
    qt::test::PgServer server{true};
};

// One programming's traffic with the pool: the claim of the next free row, then its outcome.
bool claim_and_record(PoolStore& store, std::span<const std::uint32_t> capcodes,
                      const std::string& cradle, std::uint32_t& got) {
    // Finding a free row and claiming it are two calls, so another cradle may take the row in
    // between. A refusal other than a fault therefore starts the search again; the loop ends with
    // a recorded claim or when no row is free.
    for (;;) {
        const auto n = store.first_free(capcodes);
        if (!n) return false;
        State st(0x7095);
        capcode_set(st.old_12, 1, capcodes[*n]);
        ClaimRequest request;
        request.by = {"bench", cradle};
        request.st = &st;
        // first_free yields an index into capcodes, whereas list rows count from 1.
        request.row = static_cast<int>(*n) + 1;
        const auto taken = store.claim(request);
        if (const auto* claim = std::get_if<Claim>(&taken)) {
            if (!store.finish(*claim, Outcome::complete, st, {})) std::abort();
            // Reports the capcode in the granted claim, not the one requested, so the caller's
            // duplicate check tests what the store handed out.
            got = claim->capcode1;
            return true;
        }
        if (std::get<ClaimRefusal>(taken) == ClaimRefusal::fault) std::abort();
    }
}

std::vector<std::uint32_t> capcodes_of(std::uint32_t rows) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t n = 0; n < rows; ++n) out.push_back(first_capcode + n);
    return out;
}

void claim_plus_record(benchmark::State& state) {
    if (auto why = qt::test::pg_absent()) {
        state.SkipWithError(why->c_str());
        return;
    }
    constexpr std::uint32_t rows = 20'000;
    // Set up outside the timed loop; each iteration uses up one row, so a run can make at most
    // 20,000 claims.
    Pool pool(rows);
    qt::test::MemoryStore local;
    PoolStore store(pool.server.tcp_conninfo(), local, nullptr);
    const auto capcodes = capcodes_of(rows);
    std::uint32_t got = 0;
    for (auto _ : state)
        if (!claim_and_record(store, capcodes, "1", got)) state.SkipWithError("the list ran out");
}
BENCHMARK(claim_plus_record)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", most);

// 32 cradles of one station, each with a connection of its own, until the list is done.
void cradles_32(benchmark::State& state) {
    if (auto why = qt::test::pg_absent()) {
        state.SkipWithError(why->c_str());
        return;
    }
    constexpr std::uint32_t rows = 3'200;
    constexpr int cradles = 32;
    for (auto _ : state) {
        state.PauseTiming();
        Pool pool(rows);
        qt::test::MemoryStore local;
        // Declared after the pool and the local store, so it is destroyed before either of them.
        PoolStore store(pool.server.tcp_conninfo(), local, nullptr);
        const auto capcodes = capcodes_of(rows);
        std::mutex mutex;
        // A multiset keeps repeated capcodes, which a set would silently merge.
        std::multiset<std::uint32_t> handed;
        state.ResumeTiming();
        std::vector<std::thread> threads;
        threads.reserve(cradles);
        for (int k = 0; k < cradles; ++k)
            threads.emplace_back([&, k] {
                std::uint32_t got = 0;
                while (claim_and_record(store, capcodes, std::to_string(k), got)) {
                    // Guards handed alone; the claims themselves run outside the lock and so can
                    // overlap.
                    const std::lock_guard lock(mutex);
                    handed.insert(got);
                }
            });
        for (auto& t : threads) t.join();
        state.PauseTiming();
        // Both sizes matter: one row given twice in addition to a full list makes 3,201 entries,
        // while one given twice and another missed makes 3,200 entries but 3,199 distinct ones.
        if (handed.size() != rows || std::set(handed.begin(), handed.end()).size() != rows)
            state.SkipWithError("a row was handed out twice, or not at all");
        state.ResumeTiming();
    }
    // kIsRate divides the total by the elapsed time, wall time here: 3,200 claims in 2 s show as
    // 1,600 a second.
    state.counters["claims/s"] =
        benchmark::Counter(static_cast<double>(rows) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(cradles_32)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", least)
    ->ComputeStatistics("max", most);

}  // namespace

BENCHMARK_MAIN();
