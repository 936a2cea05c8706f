// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/record_log.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "support/scenario.h"

namespace qt::test {

namespace {

constexpr std::string_view header =
    "time,operation,outcome,capcode 1,capcode 1 enable,capcode 2,capcode 2 enable,"
    "capcode 3,capcode 3 enable,capcode 4,capcode 4 enable,capcode 5,capcode 5 enable,"
    "capcode 6,capcode 6 enable,frequency,baud rate,agent code,backup,list row,label,station,"
    "cradle,group,claim";

// The fields of one line without its CRLF.
LogRow fields_of(const std::string& line) {
    // Starting with one empty field makes n commas give n + 1 fields, empty ones at either end
    // included.
    LogRow row(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                row.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                // A doubled quote within quotes stands for one: "a""b" is read as a"b.
                row.back() += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"' && row.back().empty()) {
            // A quote opens a quoted field only at its start; in a"b it reaches the throw below.
            quoted = true;
        } else if (c == ',') {
            row.emplace_back();
        } else if (c == '\r' || c == '\n' || c == '"') {
            throw std::runtime_error("stray character in: " + line);
        } else {
            row.back() += c;
        }
    }
    if (quoted) throw std::runtime_error("open quote in: " + line);
    return row;
}

}  // namespace

std::vector<LogRow> log_rows(const std::filesystem::path& file, std::vector<std::string>* torn) {
    if (!std::filesystem::exists(file)) return {};
    const auto bytes = read_bytes(file);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<LogRow> rows;
    std::size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos && torn == nullptr)
            throw std::runtime_error("a partial last line");
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        if (first) {
            if (line != header) throw std::runtime_error("not the header: " + line);
            first = false;
            continue;
        }
        try {
            LogRow row = fields_of(line);
            if (row.size() != col::count) throw std::runtime_error("wrong field count: " + line);
            rows.push_back(std::move(row));
        } catch (const std::runtime_error&) {
            if (torn == nullptr) throw;
            torn->push_back(line);
        }
    }
    return rows;  // an empty file is whole too: created, killed before its header
}

std::vector<LogRow> finished(std::vector<LogRow> rows) {
    std::erase_if(rows, [](const LogRow& row) { return row[col::outcome] == "started"; });
    return rows;
}

}  // namespace qt::test
