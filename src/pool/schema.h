// SPDX-License-Identifier: GPL-3.0-or-later
// The pool's tables in their own schema, "qtprog", with the version they are at, and the role
// "qtprog_station" that a station's login is given: it may claim rows and add records, never
// change a record, a finished claim or a complete row, and never delete anything.
#pragma once

#include <optional>
#include <string>

#include "pool/pg.h"

namespace qt::pool {

// The version of the tables this program reads and writes.
inline constexpr int schema_version = 1;

// Creates the tables, or brings older ones up to schema_version, in one transaction; refuses
// tables newer than this program knows. What it did, on one line. Throws pg::Error.
std::string init_schema(pg::Connection& c);
// Why a station cannot use this pool (no tables, or of another version), or nothing.
std::optional<std::string> schema_fault(pg::Connection& c);

}  // namespace qt::pool
