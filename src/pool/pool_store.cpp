// SPDX-License-Identifier: GPL-3.0-or-later
#include "pool/pool_store.h"

#include <algorithm>
#include <utility>

#include "core/image_texts.h"
#include "pool/schema.h"

namespace qt {

namespace {

// How a claim ended that no transfer's outcome ended.
constexpr const char* taken_over = "taken over";

std::string number(long long n) { return std::to_string(n); }

// A list of capcodes as a PostgreSQL array of integers: numbers only, bound as one parameter.
std::string int_array(std::span<const std::uint32_t> values) {
    std::string out = "{";
    // A size over 1 means that a number stands after the brace already: 7 and 9 give {7,9}, and no
    // values give {}, an empty array.
    for (const std::uint32_t v : values) out += (out.size() > 1 ? "," : "") + std::to_string(v);
    return out + "}";
}


pg::Param maybe(std::optional<std::uint32_t> value) {
    if (!value) return std::nullopt;
    return std::to_string(*value);
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text;
}

// The record's columns after its claim: those of the log's line, in the log's order.
std::vector<pg::Param> record_columns(const Claim& claim, Outcome outcome, const State& st,
                                      const RecordNotes& notes) {
    const Image& image = st.old_12;
    // The order is that of $1 to $22 in finish's INSERT: four values here, twelve from the loop,
    // six after it. A value added or moved here must be matched there.
    std::vector<pg::Param> out{claim.by.station, claim.by.cradle, number(static_cast<long long>(claim.id)),
                               std::string(outcome_text(outcome))};
    for (int n = 1; n <= 6; ++n) {
        out.emplace_back(std::to_string(capcode_get(image, n)));
        out.emplace_back(std::string(on_off(capcode_enabled(image, n))));
    }
    out.emplace_back(frequency_text(image, st.MUTL));
    out.emplace_back(std::string(trim(rate_text(image))));
    constexpr std::string_view hex = "0123456789ABCDEF";
    const unsigned agent = image[field::agent_code.byte];
    // The byte as two hex digits, high half first: 0x4B gives hex[4] and hex[11], "4B".
    out.emplace_back(std::string{hex[agent >> 4], hex[agent & 15]});
    out.emplace_back(notes.backup);
    out.emplace_back(notes.label);
    out.push_back(maybe(notes.group));
    return out;
}

// Reads columns by position, so look_up and unfinished must both select capcode1, capcode2,
// row_id, label, station, cradle, taken, id in that order.
Unfinished unfinished_of(const pg::Result& r, int i) {
    Unfinished u;
    u.id = static_cast<std::uint64_t>(r.number(i, 7));
    u.capcode1 = static_cast<std::uint32_t>(r.number(i, 0));
    if (auto c2 = r.maybe_number(i, 1)) u.capcode2 = static_cast<std::uint32_t>(*c2);
    // A claim on a capcode that is in no list has a NULL row_id and gets row 0.
    u.row = static_cast<int>(r.maybe_number(i, 2).value_or(0));
    u.label = r.text(i, 3);
    u.by = {r.text(i, 4), r.text(i, 5)};
    u.time = r.text(i, 6);
    return u;
}

}  // namespace

PoolStore::PoolStore(std::string conninfo, BatchStore& local, Say say)
    : conninfo_(std::move(conninfo)), local_(local), say_(std::move(say)) {
    // Connecting here makes a server out of reach, or a schema that does not fit, throw from the
    // constructor and not at the first claim.
    idle_.push_back(connect());
}

PoolStore::~PoolStore() = default;

std::unique_ptr<pg::Connection> PoolStore::connect() {
    auto c = std::make_unique<pg::Connection>(conninfo_);
    // Checked on every new connection, so one made after the server came back is held to the same
    // schema as the first.
    if (auto fault = pool::schema_fault(*c)) throw pg::Error(*fault, "", false);
    return c;
}

// Lends body one connection for the length of a call: an idle one, or a new one when none is idle.
// Calls that overlap thus never share a connection, nor a transaction. After a lost connection
// body runs a second time from its start, so it must not build on what the first run left behind.
// An error that remains is noted, said and thrown on to the calling method.
template <typename Body>
auto PoolStore::on_connection(Body&& body) {
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<pg::Connection> c;
        try {
            {
                // Held only while a connection is taken out: connecting and body both wait on the
                // server, and other calls must not wait with them.
                const std::lock_guard lock(idle_mutex_);
                if (!idle_.empty()) {
                    c = std::move(idle_.back());
                    idle_.pop_back();
                }
            }
            if (!c) c = connect();
            // The result is kept in a variable, so body must return something; those with nothing
            // to tell return 0.
            auto result = body(*c);
            const std::lock_guard lock(idle_mutex_);
            idle_.push_back(std::move(c));
            return result;
        } catch (const pg::Error& e) {
            // A connection the server dropped (a restart, the network) is worth one more try
            // on a fresh one; every statement here can run again without harm.
            const bool lost = c == nullptr || c->lost();
            // c is null when connect() itself threw, so a failed connect gets its second try as
            // well. A lost connection is not put back: it is closed as c goes out of scope.
            if (lost && attempt == 1) continue;
            // The server refused something but the connection still works, so it goes back for the
            // next call.
            if (!lost) {
                const std::lock_guard lock(idle_mutex_);
                idle_.push_back(std::move(c));
            }
            const std::string said = "pool: " + std::string(e.what());
            {
                const std::lock_guard lock(fault_mutex_);
                fault_ = said;
            }
            if (say_) say_(said);
            throw;
        }
    }
}

// Taking the fault clears it, so each is handed out once. Of several since the last call only the
// latest is left, as each overwrites the one before.
std::optional<std::string> PoolStore::take_fault() {
    const std::lock_guard lock(fault_mutex_);
    return std::exchange(fault_, std::nullopt);
}

// Rows that a station holds are listed along with the free ones; only complete rows are left out.
// pg::Error is not caught here as it is in the other queries, so an empty list means that the pool
// has no open row, not that the server was away.
std::vector<ListRow> PoolStore::list() {
    return on_connection([](pg::Connection& c) {
        const pg::Result r =
            c.exec("SELECT id, line, capcode1, capcode2, label FROM qtprog.rows"
                   " WHERE state <> 'complete' ORDER BY id");
        std::vector<ListRow> rows;
        for (int i = 0; i < r.rows(); ++i) {
            ListRow row;
            // The batch names its rows by their places in its list; the pool knows its own
            // rows by their capcodes 1.
            row.row = i + 1;
            row.line = static_cast<int>(r.number(i, 1));
            row.capcode1 = static_cast<std::uint32_t>(r.number(i, 2));
            if (auto c2 = r.maybe_number(i, 3)) row.capcode2 = static_cast<std::uint32_t>(*c2);
            row.label = r.text(i, 4);
            rows.push_back(std::move(row));
        }
        return rows;
    });
}

// Reserves the image's capcode 1 for one cradle before it is programmed. In one transaction it
// locks the list row, looks for an open claim (one whose outcome is NULL), looks for an earlier
// complete programming, then inserts the claim and marks the row held. A claim that cannot be had
// is a ClaimRefusal; a server error becomes ClaimRefusal::fault.
std::variant<Claim, ClaimRefusal> PoolStore::claim(const ClaimRequest& request) {
    // Both capcodes come from the image, not from separate fields of the request, so request.st
    // must point to a State.
    const std::uint32_t capcode1 = capcode_get(request.st->old_12, 1);
    const std::string c1 = std::to_string(capcode1);
    const std::optional<std::uint32_t> capcode2 = capcode_get(request.st->old_12, 2);
    std::variant<Claim, ClaimRefusal> taken = ClaimRefusal::fault;
    try {
        taken = on_connection([&](pg::Connection& c) {
            return pg::transaction(c, [&]() -> std::variant<Claim, ClaimRefusal> {
                // The list row, locked; one another station is claiming now is held by it.
                std::optional<long long> row_id;
                // Two queries, because SKIP LOCKED alone gives no row both for a capcode in no
                // list and for one that another transaction has locked. The first look waits for
                // no lock and settles which it is. A capcode in no list goes on with row_id empty
                // and can still be claimed.
                if (c.exec("SELECT 1 FROM qtprog.rows WHERE capcode1 = $1", {c1}).rows() == 1) {
                    const pg::Result row = c.exec(
                        "SELECT id FROM qtprog.rows WHERE capcode1 = $1"
                        " FOR UPDATE SKIP LOCKED LIMIT 1",
                        {c1});
                    if (row.rows() == 0) return ClaimRefusal::held;
                    row_id = row.number(0, 0);
                }
                const pg::Result held = c.exec(
                    "SELECT id, station, cradle FROM qtprog.claims"
                    " WHERE capcode1 = $1 AND outcome IS NULL FOR UPDATE",
                    {c1});
                if (held.rows() == 1) {
                    const Claimant by{held.text(0, 1), held.text(0, 2)};
                    // Only the cradle that made the open claim may take it over, and only when it
                    // asks to: station and cradle must both match, so cradle 2 cannot take what
                    // cradle 1 of the same station holds. The old claim is closed before the
                    // INSERT below, which allows one open claim for a capcode 1.
                    if (!request.take_over || by != request.by) return ClaimRefusal::held;
                    c.exec("UPDATE qtprog.claims SET outcome = $2, finished = now() WHERE id = $1",
                           {held.text(0, 0), std::string(taken_over)});
                }
                // With again set, a capcode 1 that was programmed before may be claimed once more.
                if (!request.again &&
                    c.exec("SELECT 1 FROM qtprog.records WHERE capcode1 = $1"
                           " AND operation = 'program' AND outcome = 'complete' LIMIT 1",
                           {c1})
                            .rows() == 1)
                    return ClaimRefusal::programmed;
                // The unique index on open claims has the last word. For a capcode in no list
                // there is no row to lock, so two stations can both pass the looks above; the
                // later INSERT then waits for the earlier transaction and, if that one commits,
                // adds nothing and returns no id.
                const pg::Result id = c.exec(
                    "INSERT INTO qtprog.claims (capcode1, capcode2, row_id, label, group_start,"
                    " station, cradle) VALUES ($1, $2, $3, $4, $5, $6, $7)"
                    " ON CONFLICT (capcode1) WHERE outcome IS NULL DO NOTHING RETURNING id",
                    {c1, maybe(capcode2), row_id ? pg::Param(number(*row_id)) : std::nullopt,
                     request.label, maybe(request.group), request.by.station, request.by.cradle});
                // Another station's claim of the same capcode 1 came first.
                if (id.rows() == 0) return ClaimRefusal::held;
                // The holder is copied into the row, where the administrator's release reads it;
                // claim_id is how finish and release find the row again.
                if (row_id)
                    c.exec("UPDATE qtprog.rows SET state = 'held', claim_id = $2, station = $3,"
                           " cradle = $4, held_since = now() WHERE id = $1",
                           {number(*row_id), id.text(0, 0), request.by.station, request.by.cradle});
                return Claim{static_cast<std::uint64_t>(id.number(0, 0)), capcode1, request.by};
            });
        });
    } catch (const pg::Error&) {
        return ClaimRefusal::fault;  // said; no programming starts without its claim
    }
    return taken;
}

// Closes the claim, writes the record and settles the list row, all in one transaction. True means
// that the pool has the record, from this call or from an earlier run of it.
bool PoolStore::finish(const Claim& claim, Outcome outcome, const State& st,
                       const RecordNotes& notes) {
    const std::string id = number(static_cast<long long>(claim.id));
    try {
        on_connection([&](pg::Connection& c) {
            return pg::transaction(c, [&] {
                // Rows before claims, as a claim takes them, so that the two never wait on
                // each other.
                c.exec("SELECT 1 FROM qtprog.rows WHERE claim_id = $1 FOR UPDATE", {id});
                // Only an open claim is closed, so an outcome set earlier is never overwritten.
                // When no row comes back, the records tell the cases apart: with a record for this
                // claim nothing is left to do; without one the claim was ended some other way, and
                // the record is still added.
                const pg::Result done = c.exec(
                    "UPDATE qtprog.claims SET outcome = $2, finished = now()"
                    " WHERE id = $1 AND outcome IS NULL RETURNING id",
                    {id, std::string(outcome_text(outcome))});
                // Finished already: this outcome's first try was committed when the
                // connection broke, or a person released the claim. The record is still the
                // truth of what the pager got.
                if (done.rows() == 0 &&
                    c.exec("SELECT 1 FROM qtprog.records WHERE claim_id = $1", {id}).rows() == 1)
                    return 0;
                // The list row is read from the claim, since the row's own claim_id is cleared
                // when the claim is released.
                c.exec("INSERT INTO qtprog.records (station, cradle, claim_id, outcome,"
                       " operation, capcode1, capcode1_enable, capcode2, capcode2_enable,"
                       " capcode3, capcode3_enable, capcode4, capcode4_enable, capcode5,"
                       " capcode5_enable, capcode6, capcode6_enable, frequency, baud_rate,"
                       " agent_code, backup, list_row, label, group_start) VALUES ($1, $2, $3, $4,"
                       " 'program', $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17,"
                       " $18, $19, $20, (SELECT row_id FROM qtprog.claims WHERE id = $3::bigint),"
                       " $21, $22)",
                       record_columns(claim, outcome, st, notes));
                // Found by claim_id, so a row that has been released, or claimed anew since, is
                // left as it is. Any outcome other than complete makes the row free for another
                // try.
                c.exec("UPDATE qtprog.rows SET state = CASE WHEN $2 THEN 'complete' ELSE 'free'"
                       " END, claim_id = NULL, station = NULL, cradle = NULL, held_since = NULL"
                       " WHERE claim_id = $1",
                       {id, outcome == Outcome::complete ? "true" : "false"});
                return 0;
            });
        });
    } catch (const pg::Error&) {
        return false;  // said; the claim stays held in the pool
    }
    return true;
}

// Three answers: true when the open claim was released, nothing when there was none, false when
// the server failed.
std::optional<bool> PoolStore::release(std::uint32_t capcode1, const Claimant& by) {
    try {
        return on_connection([&](pg::Connection& c) {
            return pg::transaction(c, [&]() -> std::optional<bool> {
                // Locks the list row first, in the order finish keeps; for a capcode in no list it
                // locks nothing.
                c.exec("SELECT 1 FROM qtprog.rows WHERE capcode1 = $1 FOR UPDATE",
                       {std::to_string(capcode1)});
                const pg::Result held = c.exec(
                    "UPDATE qtprog.claims SET outcome = 'released', finished = now()"
                    " WHERE capcode1 = $1 AND outcome IS NULL"
                    " RETURNING id, row_id, station, cradle",
                    {std::to_string(capcode1)});
                if (held.rows() == 0) return std::nullopt;
                // Here the operator is the cradle that asked, so station "bench" and cradle "2"
                // are noted as "bench 2". A claim without a list row passes NULL for row_id, as
                // empty text would not convert to a number.
                c.exec("INSERT INTO qtprog.releases (claim_id, capcode1, row_id, held_by_station,"
                       " held_by_cradle, operator) VALUES ($1, $2, $3, $4, $5, $6)",
                       {held.text(0, 0), std::to_string(capcode1),
                        held.null(0, 1) ? std::nullopt : pg::Param(held.text(0, 1)),
                        held.text(0, 2), held.text(0, 3), by.station + " " + by.cradle});
                c.exec("UPDATE qtprog.rows SET state = 'free', claim_id = NULL, station = NULL,"
                       " cradle = NULL, held_since = NULL WHERE claim_id = $1",
                       {held.text(0, 0)});
                return true;
            });
        });
    } catch (const pg::Error&) {
        return false;
    }
}

// Starts from the station's own records and lets the pool overrule them part by part: a
// programming or an open claim found there replaces the local one, and what the pool does not know
// stays as the station has it.
CapcodeState PoolStore::look_up(std::uint32_t capcode1) {
    CapcodeState state = local_.look_up(capcode1);
    try {
        on_connection([&](pg::Connection& c) {
            const std::string c1 = std::to_string(capcode1);
            const pg::Result done = c.exec(
                "SELECT to_char(time, 'YYYY-MM-DD\"T\"HH24:MI:SSOF'), backup, station"
                " FROM qtprog.records WHERE capcode1 = $1 AND operation = 'program'"
                " AND outcome = 'complete' ORDER BY id DESC LIMIT 1",
                {c1});
            // The station is put before the backup, since the record may be another station's:
            // "bench" and "a.bin" give "bench:a.bin".
            if (done.rows() == 1)
                state.programmed = Programmed{done.text(0, 0), done.text(0, 2) + ":" + done.text(0, 1)};
            const pg::Result held = c.exec(
                "SELECT capcode1, capcode2, row_id, label, station, cradle, taken::text, id"
                " FROM qtprog.claims WHERE capcode1 = $1 AND outcome IS NULL",
                {c1});
            if (held.rows() == 1) state.claim = unfinished_of(held, 0);
            return 0;
        });
    } catch (const pg::Error&) {
        // Said; the station's own records answer meanwhile.
    }
    return state;
}

// Gives a place in capcodes1, not a capcode: the first one found that neither the pool nor the
// station's own store has as programmed or claimed. It reserves nothing, so another station may
// still take that capcode before claim() is called.
std::optional<std::size_t> PoolStore::first_free(std::span<const std::uint32_t> capcodes1) {
    // A few candidates (a stepped capcode, the image's own) are asked about one by one; a
    // long list is the pool's own, whose free rows its index finds at once, in its order.
    constexpr std::size_t few = 64;
    // 64 candidates are still asked about directly; 65 take the way through the pool's free rows.
    const bool list = capcodes1.size() > few;
    // The places of the last long list, for this call throughout: cradles ask with lists of
    // their own.
    std::unique_lock lock(list_mutex_, std::defer_lock);
    if (list) {
        lock.lock();
        // The places are built again only when the list differs from the last one, so repeated
        // calls with the same list reuse them. For the list 100, 102, 105 the capcode 102 is at
        // place 1.
        if (!std::equal(capcodes1.begin(), capcodes1.end(), candidates_.begin(), candidates_.end())) {
            candidates_.assign(capcodes1.begin(), capcodes1.end());
            place_.clear();
            for (std::size_t n = 0; n < candidates_.size(); ++n) place_.emplace(candidates_[n], n);
        }
    }
    // The station's own store must agree as well, as it may know of a programming or a claim that
    // the pool does not. n must be a place in capcodes1; those from place_ are, because it was
    // built from an equal list.
    const auto usable = [&](std::size_t n) {
        const CapcodeState here = local_.look_up(capcodes1[n]);
        return !here.programmed && !here.claim;
    };
    try {
        return on_connection([&](pg::Connection& c) -> std::optional<std::size_t> {
            // Ordinality counts from 1, hence n - 1 for the place: of 500 and 501 with 500
            // claimed, the answer is 1. An empty list gives no rows, and so no place.
            if (!list) {
                const pg::Result r = c.exec(
                    "SELECT n - 1 FROM unnest($1::integer[]) WITH ORDINALITY AS c(capcode1, n)"
                    " WHERE NOT EXISTS (SELECT 1 FROM qtprog.claims k"
                    " WHERE k.capcode1 = c.capcode1 AND k.outcome IS NULL)"
                    " AND NOT EXISTS (SELECT 1 FROM qtprog.records d WHERE d.capcode1 = c.capcode1"
                    " AND d.operation = 'program' AND d.outcome = 'complete') ORDER BY n",
                    {int_array(capcodes1)});
                for (int i = 0; i < r.rows(); ++i)
                    if (const auto n = static_cast<std::size_t>(r.number(i, 0)); usable(n)) return n;
                return std::nullopt;
            }
            // The offset goes 0, 64, 128, so few must stay equal to the LIMIT written in the
            // statement. The walk ends at the first page with a usable row, or at an empty page.
            for (std::size_t page = 0;; page += few) {
                const pg::Result r = c.exec(
                    // A row is complete in the transaction that records its programming, so
                    // a free row is one that went out nowhere.
                    "SELECT capcode1 FROM qtprog.rows WHERE state = 'free'"
                    " ORDER BY id LIMIT 64 OFFSET $1",
                    {std::to_string(page)});
                if (r.rows() == 0) return std::nullopt;
                std::optional<std::size_t> first;
                for (int i = 0; i < r.rows(); ++i) {
                    const auto at = place_.find(static_cast<std::uint32_t>(r.number(i, 0)));
                    // A free row that is not among the caller's capcodes has no place and is
                    // passed over. Within a page the lowest place wins, whatever the order of the
                    // rows: places 9, 4 and 6 give 4. The local look-up comes last, so it is made
                    // only for a place that would improve on the one found.
                    if (at != place_.end() && (!first || at->second < *first) && usable(at->second))
                        first = at->second;
                }
                if (first) return first;
            }
        });
    } catch (const pg::Error&) {
        return std::nullopt;  // said; the claim that follows finds the server away too
    }
}

// The open claims of all stations, in the order of their ids. The station's own store answers only
// when the server fails; an empty answer from the pool stands.
std::vector<Unfinished> PoolStore::unfinished() {
    try {
        return on_connection([](pg::Connection& c) {
            const pg::Result r = c.exec(
                "SELECT capcode1, capcode2, row_id, label, station, cradle, taken::text, id"
                " FROM qtprog.claims WHERE outcome IS NULL ORDER BY id");
            std::vector<Unfinished> out;
            out.reserve(static_cast<std::size_t>(r.rows()));
            for (int i = 0; i < r.rows(); ++i) out.push_back(unfinished_of(r, i));
            return out;
        });
    } catch (const pg::Error&) {
        return local_.unfinished();
    }
}

// Finds the start of the group that capcode2 falls in, a group spanning eight capcodes: 1003 fits
// any start from 996 to 1003. Where several fit, the latest claim or record decides.
std::optional<std::uint32_t> PoolStore::group_start(std::uint32_t capcode2) {
    try {
        auto start = on_connection([&](pg::Connection& c) -> std::optional<std::uint32_t> {
            const pg::Result r = c.exec(
                "SELECT group_start FROM (SELECT group_start, taken AS time FROM qtprog.claims"
                " UNION ALL SELECT group_start, time FROM qtprog.records) AS g"
                " WHERE group_start IS NOT NULL AND $1::integer - group_start BETWEEN 0 AND 7"
                " ORDER BY time DESC LIMIT 1",
                {std::to_string(capcode2)});
            if (r.rows() == 0) return std::nullopt;
            return static_cast<std::uint32_t>(r.number(0, 0));
        });
        // A pool without a fitting start is treated like a failed query: the station's own store
        // is asked next.
        if (start) return start;
    } catch (const pg::Error&) {
    }
    return local_.group_start(capcode2);
}

}  // namespace qt
