// SPDX-License-Identifier: GPL-3.0-or-later
#include "pool/admin.h"

namespace qt::pool {

namespace {

// Runs the pool's administrative SQL on a connection the caller owns and hands back tables of text
// or a one-line answer. Import and release write, so each puts its checks and its writes in one
// pg::transaction; the body may run more than once, and so builds its result afresh each time. The
// tallies and the record listing are plain queries, and their columns meet the header names given
// beside them by position alone.
Table table_of(const pg::Result& r, std::vector<std::string> header) {
    Table t{std::move(header), {}};
    for (int i = 0; i < r.rows(); ++i) {
        std::vector<std::string> row;
        // The header's size, not the result's, says how many columns are read, so the statement
        // must select at least that many. A NULL becomes an empty cell.
        for (std::size_t k = 0; k < t.header.size(); ++k)
            row.push_back(r.text(i, static_cast<int>(k)));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// An absent value is bound as NULL, a present one as its decimal text; 0 is a value like the
// others.
pg::Param maybe(const std::optional<std::uint32_t>& v) {
    if (!v) return std::nullopt;
    return std::to_string(*v);
}

}  // namespace

// A clash is returned, not thrown, so the transaction that found it ends with COMMIT. That writes
// nothing, because every check stands before the first INSERT; keep it so when adding one.
std::variant<int, Clash> import_list(pg::Connection& c, const std::string& list,
                                     const std::string& file, const std::vector<ListRow>& rows) {
    auto imported = pg::transaction(c, [&]() -> std::variant<int, Clash> {
        // One import at a time, so that two of the same capcodes cannot both pass the check.
        c.exec("LOCK TABLE qtprog.rows IN SHARE ROW EXCLUSIVE MODE");
        // Looked up after the lock is taken, so that another import cannot add the same name
        // between this look and the INSERT below.
        if (c.exec("SELECT 1 FROM qtprog.lists WHERE name = $1", {list}).rows() == 1)
            return Clash{0, 0, list};
        // The first row that clashes ends the import. Being in a list is asked before being
        // programmed, so a capcode 1 that is both is reported by its list and row. The comparison
        // is with the pool alone: none of the new rows is in the table yet.
        for (const ListRow& row : rows) {
            const std::string c1 = std::to_string(row.capcode1);
            const pg::Result listed = c.exec(
                "SELECT l.name, r.id FROM qtprog.rows r JOIN qtprog.lists l ON l.id = r.list_id"
                " WHERE r.capcode1 = $1",
                {c1});
            if (listed.rows() == 1)
                return Clash{row.line, row.capcode1,
                             "list " + listed.text(0, 0) + ", row " + listed.text(0, 1)};
            const pg::Result done = c.exec(
                "SELECT station FROM qtprog.records WHERE capcode1 = $1"
                " AND operation = 'program' AND outcome = 'complete' LIMIT 1",
                {c1});
            if (done.rows() == 1)
                return Clash{row.line, row.capcode1, "programmed at station " + done.text(0, 0)};
        }
        const pg::Result id = c.exec(
            "INSERT INTO qtprog.lists (name, file) VALUES ($1, $2) RETURNING id", {list, file});
        // The state is not named here, so each row starts with the column's default.
        for (const ListRow& row : rows)
            c.exec("INSERT INTO qtprog.rows (list_id, line, capcode1, capcode2, label)"
                   " VALUES ($1, $2, $3, $4, $5)",
                   {id.text(0, 0), std::to_string(row.line), std::to_string(row.capcode1),
                    maybe(row.capcode2), row.label});
        return static_cast<int>(rows.size());
    });
    // The planner's picture of the rows, so that the stations' first claims use the indexes.
    if (std::holds_alternative<int>(imported)) c.exec("ANALYZE qtprog.rows");
    return imported;
}

std::vector<Table> status(pg::Connection& c) {
    // The LEFT JOIN keeps a list that has no rows, and count(r.id) passes over the NULLs it fills
    // in, so such a list shows 0, 0, 0.
    const pg::Result lists = c.exec(
        "SELECT l.name, count(r.id) FILTER (WHERE r.state = 'free'),"
        " count(r.id) FILTER (WHERE r.state = 'held'),"
        " count(r.id) FILTER (WHERE r.state = 'complete')"
        " FROM qtprog.lists l LEFT JOIN qtprog.rows r ON r.list_id = l.id"
        " GROUP BY l.id, l.name ORDER BY l.id");
    // Claims join the records under the outcome 'claim', which neither count takes in: they only
    // move a station's last seen. A station with one claim and no record shows 0 and 0. Today
    // starts at midnight in the session's time zone.
    const pg::Result stations = c.exec(
        "SELECT station, count(*) FILTER (WHERE seen >= current_date AND outcome = 'complete'),"
        " count(*) FILTER (WHERE seen >= current_date AND outcome NOT IN ('complete', 'claim')),"
        " to_char(max(seen), 'YYYY-MM-DD\"T\"HH24:MI:SSOF')"
        " FROM (SELECT station, time AS seen, outcome FROM qtprog.records"
        "       UNION ALL SELECT station, taken, 'claim' FROM qtprog.claims) AS s"
        " GROUP BY station ORDER BY station");
    return {table_of(lists, {"list", "free", "held", "complete"}),
            table_of(stations, {"station", "today", "failures", "last seen"})};
}

// One fixed statement serves all four uses: a NULL parameter makes its half of the WHERE true. The
// casts give the server a type for a parameter that is only tested for NULL.
Table records(pg::Connection& c, const std::optional<std::string>& since,
              std::optional<std::uint32_t> capcode1) {
    const pg::Result r = c.exec(
        "SELECT to_char(time, 'YYYY-MM-DD\"T\"HH24:MI:SSOF'), operation, outcome,"
        " capcode1, capcode1_enable, capcode2, capcode2_enable, capcode3, capcode3_enable,"
        " capcode4, capcode4_enable, capcode5, capcode5_enable, capcode6, capcode6_enable,"
        " frequency, baud_rate, agent_code, backup, coalesce(list_row::text, ''), label,"
        " station, cradle FROM qtprog.records"
        " WHERE ($1::timestamptz IS NULL OR time >= $1::timestamptz)"
        " AND ($2::integer IS NULL OR capcode1 = $2::integer) ORDER BY id",
        {since, maybe(capcode1)});
    // 23 names for the 23 columns selected above; a column added or moved there needs the same
    // change here.
    return table_of(r, {"time",      "operation", "outcome",   "capcode 1", "capcode 1 enable",
                        "capcode 2", "capcode 2 enable",       "capcode 3", "capcode 3 enable",
                        "capcode 4", "capcode 4 enable",       "capcode 5", "capcode 5 enable",
                        "capcode 6", "capcode 6 enable",       "frequency", "baud rate",
                        "agent code", "backup",   "list row",  "label",     "station",
                        "cradle"});
}

std::pair<bool, std::string> release_row(pg::Connection& c, long long row,
                                         const std::string& operator_name) {
    return pg::transaction(c, [&]() -> std::pair<bool, std::string> {
        const std::string id = std::to_string(row);
        // The row is locked before its claim is touched, the order PoolStore keeps too, so that a
        // release and a station's finish do not wait on each other. The state read here holds
        // until the commit.
        const pg::Result held = c.exec(
            "SELECT r.claim_id, r.capcode1, r.station, r.cradle,"
            " to_char(r.held_since, 'YYYY-MM-DD\"T\"HH24:MI:SSOF'), r.state"
            " FROM qtprog.rows r WHERE r.id = $1 FOR UPDATE",
            {id});
        if (held.rows() == 0) return {false, "row " + id + ": no such row"};
        if (held.text(0, 5) != "held") return {false, "row " + id + ": " + held.text(0, 5) + ", not held"};
        c.exec("UPDATE qtprog.claims SET outcome = 'released', finished = now() WHERE id = $1",
               {held.text(0, 0)});
        c.exec("INSERT INTO qtprog.releases (claim_id, capcode1, row_id, held_by_station,"
               " held_by_cradle, operator) VALUES ($1, $2, $3, $4, $5, $6)",
               {held.text(0, 0), held.text(0, 1), id, held.text(0, 2), held.text(0, 3),
                operator_name});
        // The answer below can still name station, cradle and time, as they were read into held
        // before this clears them.
        c.exec("UPDATE qtprog.rows SET state = 'free', claim_id = NULL, station = NULL,"
               " cradle = NULL, held_since = NULL WHERE id = $1",
               {id});
        return {true, "row " + id + " (capcode 1 " + held.text(0, 1) + ") released: held by " +
                          held.text(0, 2) + " cradle " + held.text(0, 3) + " since " +
                          held.text(0, 4)};
    });
}

}  // namespace qt::pool
