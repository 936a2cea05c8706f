// SPDX-License-Identifier: GPL-3.0-or-later
#include "pool/schema.h"

#include <array>
#include <span>

namespace qt::pool {

namespace {

// The statements of one step, from the version before it to its own.
using Step = std::span<const pg::Sql>;

// Version 1: the lists and their rows, the claims, every transfer's record, the releases.
// A row is free, held by one claim, or complete; a claim is unfinished until its programming's
// outcome (or a person's release) finishes it, and at most one unfinished claim holds a
// capcode 1, lists or not.
constexpr std::array<pg::Sql, 22> version_1 = {{
    "CREATE SCHEMA qtprog",
    "CREATE TABLE qtprog.schema_version (version integer NOT NULL)",
    "CREATE TABLE qtprog.lists (id serial PRIMARY KEY, name text NOT NULL UNIQUE,"
    " file text NOT NULL, imported timestamptz NOT NULL DEFAULT now(),"
    " imported_by text NOT NULL DEFAULT current_user)",
    "CREATE TABLE qtprog.rows (id bigserial PRIMARY KEY,"
    " list_id integer NOT NULL REFERENCES qtprog.lists, line integer NOT NULL,"
    " capcode1 integer NOT NULL UNIQUE, capcode2 integer, label text NOT NULL DEFAULT '',"
    " state text NOT NULL DEFAULT 'free' CHECK (state IN ('free', 'held', 'complete')),"
    " claim_id bigint, station text, cradle text, held_since timestamptz)",
    "CREATE INDEX rows_claim ON qtprog.rows (claim_id)",
    "CREATE INDEX rows_free ON qtprog.rows (id) WHERE state = 'free'",
    "CREATE TABLE qtprog.claims (id bigserial PRIMARY KEY, capcode1 integer NOT NULL,"
    " capcode2 integer, row_id bigint REFERENCES qtprog.rows, label text NOT NULL DEFAULT '',"
    " group_start integer, station text NOT NULL, cradle text NOT NULL,"
    " taken timestamptz NOT NULL DEFAULT now(), outcome text, finished timestamptz)",
    "CREATE UNIQUE INDEX claims_unfinished ON qtprog.claims (capcode1) WHERE outcome IS NULL",
    "CREATE TABLE qtprog.records (id bigserial PRIMARY KEY,"
    " time timestamptz NOT NULL DEFAULT now(), station text NOT NULL, cradle text NOT NULL,"
    " claim_id bigint UNIQUE REFERENCES qtprog.claims, operation text NOT NULL,"
    " outcome text NOT NULL, capcode1 integer NOT NULL, capcode1_enable text NOT NULL,"
    " capcode2 integer NOT NULL, capcode2_enable text NOT NULL,"
    " capcode3 integer NOT NULL, capcode3_enable text NOT NULL,"
    " capcode4 integer NOT NULL, capcode4_enable text NOT NULL,"
    " capcode5 integer NOT NULL, capcode5_enable text NOT NULL,"
    " capcode6 integer NOT NULL, capcode6_enable text NOT NULL,"
    " frequency text NOT NULL, baud_rate text NOT NULL, agent_code text NOT NULL,"
    " backup text NOT NULL, list_row bigint, label text NOT NULL, group_start integer)",
    // The duplicate guard's question: has this capcode 1 gone out complete?
    "CREATE INDEX records_programmed ON qtprog.records (capcode1)"
    " WHERE operation = 'program' AND outcome = 'complete'",
    "CREATE TABLE qtprog.releases (id bigserial PRIMARY KEY, claim_id bigint NOT NULL"
    " REFERENCES qtprog.claims, capcode1 integer NOT NULL, row_id bigint,"
    " held_by_station text NOT NULL, held_by_cradle text NOT NULL,"
    " released_by text NOT NULL DEFAULT session_user, operator text NOT NULL,"
    " released timestamptz NOT NULL DEFAULT now())",
    // What is done stays done, whoever holds the rights to the tables.
    "CREATE FUNCTION qtprog.keep_finished_claim() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN"
    "  IF OLD.outcome IS NOT NULL THEN RAISE EXCEPTION 'claim % is finished', OLD.id; END IF;"
    "  RETURN NEW;"
    " END $$",
    "CREATE FUNCTION qtprog.keep_complete_row() RETURNS trigger LANGUAGE plpgsql AS $$"
    " BEGIN"
    "  IF OLD.state = 'complete' THEN RAISE EXCEPTION 'row % is complete', OLD.id; END IF;"
    "  RETURN NEW;"
    " END $$",
    "CREATE TRIGGER claims_keep_finished BEFORE UPDATE ON qtprog.claims"
    " FOR EACH ROW EXECUTE FUNCTION qtprog.keep_finished_claim()",
    "CREATE TRIGGER rows_keep_complete BEFORE UPDATE ON qtprog.rows"
    " FOR EACH ROW EXECUTE FUNCTION qtprog.keep_complete_row()",
    "DO $$ BEGIN"
    " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'qtprog_station') THEN"
    "  CREATE ROLE qtprog_station NOLOGIN;"
    " END IF; END $$",
    "GRANT USAGE ON SCHEMA qtprog TO qtprog_station",
    "GRANT SELECT ON ALL TABLES IN SCHEMA qtprog TO qtprog_station",
    "GRANT INSERT ON qtprog.claims, qtprog.records, qtprog.releases TO qtprog_station",
    "GRANT UPDATE (state, claim_id, station, cradle, held_since) ON qtprog.rows"
    " TO qtprog_station",
    "GRANT UPDATE (outcome, finished) ON qtprog.claims TO qtprog_station",
    "GRANT USAGE ON ALL SEQUENCES IN SCHEMA qtprog TO qtprog_station",
}};

// steps[k] brings version k to k + 1.
constexpr std::array<Step, schema_version> steps = {Step(version_1)};

// The version the pool's tables are at; 0 when there are none.
int version_of(pg::Connection& c) {
    // to_regclass gives null for a name that does not exist, where selecting from a missing table
    // is an error. init_schema asks this inside its transaction, and after an error PostgreSQL
    // refuses every further statement there until a rollback.
    const pg::Result there = c.exec("SELECT to_regclass('qtprog.schema_version') IS NOT NULL");
    if (there.text(0, 0) != "t") return 0;
    const pg::Result v = c.exec("SELECT max(version) FROM qtprog.schema_version");
    // max over an empty table still returns one row, holding null, so there is a row to read and
    // the null is tested before the number is taken.
    return v.null(0, 0) ? 0 : static_cast<int>(v.number(0, 0));
}

}  // namespace

// Running this again on a pool already at schema_version changes no table. The first step creates
// a schema and, where qtprog_station does not exist yet, a role, so the login used here needs the
// rights for both.
std::string init_schema(pg::Connection& c) {
    // The lambda's return type is deduced, so each of its returns must be a std::string; a bare
    // literal beside the others would not compile.
    return pg::transaction(c, [&c] {
        // Two inits at once: the second waits and then finds the work done.
        c.exec("SELECT pg_advisory_xact_lock(hashtext('qtprog pool init'))");
        // Read only once the lock is held. Two inits that both read 0 before locking would both go
        // on to CREATE SCHEMA, and the second would fail on it.
        const int from = version_of(c);
        // Without this test a newer pool would pass through the loop below with no step run, and
        // the delete and insert after it would then write the lower number over the newer one.
        if (from > schema_version)
            throw pg::Error("the pool's tables are at version " + std::to_string(from) +
                                ", newer than this qtprog knows (" +
                                std::to_string(schema_version) + "): nothing changed",
                            "", false);
        if (from == schema_version)
            return "the pool is at version " + std::to_string(from) + ": nothing to do";
        // From 0 to version 1 this runs steps[0] alone, its statements in array order: a table
        // comes before those that reference it, and the grants on all tables and sequences come
        // last because they reach only what exists by then. A later step that adds a table needs
        // grants of its own. Raising schema_version without adding a step still compiles, since
        // the array fills up with an empty span, and the pool would be marked as upgraded with
        // nothing run.
        for (int v = from; v < schema_version; ++v)
            for (const pg::Sql& statement : steps[static_cast<std::size_t>(v)]) c.exec(statement);
        // The steps create this table but put no number in it. Deleting first keeps it to one row,
        // and on a new pool there is nothing to delete. Being in the same transaction as the
        // steps, the number and the tables it describes are committed together.
        c.exec("DELETE FROM qtprog.schema_version");
        c.exec("INSERT INTO qtprog.schema_version VALUES ($1)", {std::to_string(schema_version)});
        return from == 0 ? "the pool's tables made, version " + std::to_string(schema_version)
                         : "the pool's tables brought from version " + std::to_string(from) +
                               " to " + std::to_string(schema_version);
    });
}

// Only reads, and takes no lock. The version must match exactly: an older pool and a newer one are
// both refused, each with its own reason.
std::optional<std::string> schema_fault(pg::Connection& c) {
    const int v = version_of(c);
    if (v == schema_version) return std::nullopt;
    // Tested before the older versions, because 0 is below schema_version too and would otherwise
    // be reported as a pool at version 0.
    if (v == 0) return "the database holds no pool: run qtprog pool init";
    if (v < schema_version)
        return "the pool's tables are at version " + std::to_string(v) + ", older than " +
               std::to_string(schema_version) + ": run qtprog pool init";
    // Only a version above schema_version gets this far. The text does not suggest pool init,
    // since init_schema throws on such a pool.
    return "the pool's tables are at version " + std::to_string(v) +
           ", newer than this qtprog knows (" + std::to_string(schema_version) + ")";
}

}  // namespace qt::pool
