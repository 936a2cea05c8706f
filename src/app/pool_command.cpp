// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog pool: the shared capcode pool's set-up and reports, on a PostgreSQL server.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "app/capcode_list_file.h"
#include "app/options.h"
#include "app/pool_texts.h"
#include "app/shell.h"
#include "app/station.h"
#include "core/shown_text.h"
#include "get/lines.h"
#include "pool/admin.h"
#include "pool/pg.h"
#include "pool/schema.h"

namespace qt {

namespace {

// Carries out `qtprog pool`. The arguments are parsed and checked first, so a request for help or
// a wrong word ends the command before a connection is opened. One connection then serves the
// whole command, and run() picks the work by the subcommand's name, after a schema check for all
// but init. Status 1 means that the pool or the row check refused something; status 2 means that
// the file, the connection, a query or the schema stood in the way.
constexpr std::string_view name = "pool";

// The pointer leads into the constant table, so it stays good for the whole run; null means that
// no name matches exactly.
const pool_text::Sub* find_sub(std::string_view sub) {
    for (const auto& s : pool_text::subs)
        if (s.name == sub) return &s;
    return nullptr;
}

std::optional<long long> row_number(std::string_view text) {
    long long n = 0;
    // from_chars stops at the first character that doesn't fit, so end must reach the end of the
    // text: "12" gives 12, while "12x" stops after the 2 and is refused. "0" and "-3" parse but
    // fail n < 1, and a number too large for long long sets ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || n < 1)
        return std::nullopt;
    return n;
}

struct PoolArgs {
    std::string sub;
    Options o;
};

// The arguments, or the status of a usage error or of the help given.
std::variant<PoolArgs, int> parse(const Args& args, Shell& shell) {
    if (args.empty()) return usage_error(shell, name, "no pool subcommand named");
    if (args[0] == "--help") {
        shell.out << command_usage(name);
        for (const auto& sub : pool_text::subs)
            shell.out << "qtprog pool " << sub.synopsis << "\n" << sub.about;
        return 0;
    }
    const pool_text::Sub* sub = find_sub(args[0]);
    if (sub == nullptr) return usage_error(shell, name, "no such subcommand: " + args[0]);
    const std::string command = "pool " + std::string(sub->name);
    const Args rest(args.begin() + 1, args.end());
    // Looked for before the options are parsed, so --help wins wherever it stands, even beside an
    // option that would be refused.
    if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
        shell.out << "usage: qtprog pool " << sub->synopsis << "\n"
                  << sub->about << option_help(command);
        return 0;
    }
    auto parsed = parse_subcommand(rest, shell, command);
    if (const int* answered = std::get_if<int>(&parsed)) return *answered;
    PoolArgs a{std::string(sub->name), std::get<Options>(std::move(parsed))};
    const auto& words = a.o.files;
    // Words that are no option have a meaning for these two only; the other subcommands refuse the
    // first one they find.
    const bool wants_words = a.sub == "import" || a.sub == "release";
    if (!wants_words && !words.empty())
        return usage_error(shell, command, "unexpected argument '" + words.front() + "'");
    if (a.sub == "import" && words.size() != 1)
        return usage_error(shell, command, "one capcode list file, please");
    if (a.sub == "release" && words.empty()) return usage_error(shell, command, "no row named");
    return a;
}

void print_table(Shell& shell, const pool::Table& t, bool csv) {
    if (csv) {
        for (std::size_t k = 0; k < t.header.size(); ++k)
            shell.out << (k ? "," : "") << csv_field(t.header[k]);
        shell.out << "\n";
        for (const auto& row : t.rows) {
            for (std::size_t k = 0; k < row.size(); ++k)
                shell.out << (k ? "," : "") << csv_field(row[k]);
            shell.out << "\n";
        }
        return;
    }
    std::vector<std::size_t> width;
    for (const auto& h : t.header) width.push_back(h.size());
    // width has one entry per header cell, so a row must not have more cells than the header.
    // Sizes are counted in bytes.
    for (const auto& row : t.rows)
        for (std::size_t k = 0; k < row.size(); ++k) width[k] = std::max(width[k], row[k].size());
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string out;
        // Every cell but the last is padded to its column's width plus two: if the longest cell
        // has 5 bytes, the column takes 7. The last stays bare, so lines don't end in blanks.
        for (std::size_t k = 0; k < cells.size(); ++k)
            out += k + 1 < cells.size() ? padded(cells[k], width[k] + 2) : cells[k];
        shell.out << out << "\n";
    };
    line(t.header);
    for (const auto& row : t.rows) line(row);
}

// A record as one line a person reads: its time, station and cradle, capcode 1, outcome, list
// row and label.
pool::Table readable(const pool::Table& all) {
    // Positions in the table that pool::records() returns, in the order shown. The highest is 22
    // and the indexing is unchecked, so the header and each row need at least 23 cells; a change
    // of that table's column order must be followed here.
    static constexpr std::array<std::size_t, 7> columns = {0, 21, 22, 3, 2, 19, 20};
    pool::Table t;
    for (const std::size_t k : columns) t.header.push_back(all.header[k]);
    for (const auto& row : all.rows) {
        std::vector<std::string> cells;
        cells.reserve(columns.size());
        for (const std::size_t k : columns) cells.push_back(row[k]);
        t.rows.push_back(std::move(cells));
    }
    return t;
}

// Who releases a row: the login on this machine and its name, for the release's record.
std::string operator_name() {
    // getpwuid gives null for a user id without a passwd entry; the number then stands for the
    // login, as in "1000@" and the station's name.
    const passwd* user = ::getpwuid(::getuid());
    return std::string(user != nullptr ? user->pw_name : std::to_string(::getuid())) + "@" +
           station_name();
}

int import(const PoolArgs& a, pg::Connection& c, Shell& shell) {
    const std::string& file = a.o.files.front();
    auto rows = load_capcode_list(file);
    if (const auto* error = std::get_if<std::string>(&rows)) {
        shell.err << "qtprog pool import: " << *error << "\n";
        return 2;
    }
    const std::string list =
        a.o.list.empty() ? std::filesystem::path(file).filename().string() : a.o.list;
    const auto done = pool::import_list(c, list, file, std::get<std::vector<ListRow>>(rows));
    if (const auto* clash = std::get_if<pool::Clash>(&done); clash && clash->line == 0) {
        shell.err << "qtprog pool import: a list named " << shown_text(list)
                  << " is in the pool already: nothing imported\n";
        return 1;
    }
    if (const auto* clash = std::get_if<pool::Clash>(&done)) {
        shell.err << "qtprog pool import: " << shown_text(file) << ":" << clash->line
                  << ": capcode 1 " << clash->capcode1 << " is in the pool already ("
                  << shown_text(clash->where)
                  << "): nothing imported\n";
        return 1;
    }
    shell.out << std::get<int>(done) << " rows imported as list " << shown_text(list) << "\n";
    return 0;
}

int run(const PoolArgs& a, pg::Connection& c, Shell& shell) {
    // init comes before the schema check because it makes the tables that the check looks for.
    if (a.sub == "init") {
        shell.out << pool::init_schema(c) << "\n";
        return 0;
    }
    if (auto fault = pool::schema_fault(c)) {
        shell.err << "qtprog pool " << a.sub << ": " << *fault << "\n";
        return 2;
    }
    if (a.sub == "import") return import(a, c, shell);
    if (a.sub == "status") {
        const auto tables = pool::status(c);
        for (std::size_t k = 0; k < tables.size(); ++k) {
            if (k) shell.out << "\n";
            print_table(shell, tables[k], a.o.csv);
        }
        return 0;
    }
    if (a.sub == "records") {
        const pool::Table all = pool::records(c, a.o.since, a.o.capcode);
        // CSV output keeps all columns; the table for reading gets the shorter choice.
        print_table(shell, a.o.csv ? all : readable(all), a.o.csv);
        return 0;
    }
    // What is left is release. parse() lets only names from pool_text::subs through, so a name
    // added there without a branch above would run as a release.
    int status = 0;
    // Each word is handled by itself, and a refused one doesn't stop the rest: `release 4 x 9`
    // tries rows 4 and 9, reports x and ends with status 1. A pg::Error does end the loop, leaving
    // later words untried.
    for (const std::string& word : a.o.files) {
        const auto row = row_number(word);
        if (!row) {
            shell.err << "qtprog pool release: no such row: " << shown_text(word) << "\n";
            status = 1;
            continue;
        }
        const auto [freed, line] = pool::release_row(c, *row, operator_name());
        (freed ? shell.out : shell.err) << (freed ? "" : "qtprog pool release: ") << line << "\n";
        if (!freed) status = 1;
    }
    return status;
}

}  // namespace

int pool_command(const Args& args, Shell& shell) {
    const auto parsed = parse(args, shell);
    if (const int* answered = std::get_if<int>(&parsed)) return *answered;
    const PoolArgs& a = std::get<PoolArgs>(parsed);
    // Held by pointer so that it can be made inside the first try and used in the second. The two
    // are apart so that only a failed connection is reported as an unreachable pool.
    std::unique_ptr<pg::Connection> c;
    try {
        c = std::make_unique<pg::Connection>(a.o.pool);
    } catch (const pg::Error& e) {
        shell.err << "qtprog pool " << a.sub << ": " << pool_text::unreachable << e.what() << "\n";
        return 2;
    }
    try {
        return run(a, *c, shell);
    } catch (const pg::Error& e) {
        shell.err << "qtprog pool " << a.sub << ": " << e.what() << "\n";
        return 2;
    }
}

}  // namespace qt
