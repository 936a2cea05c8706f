// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capcode_list.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <unordered_map>

#include "core/csv.h"
#include "core/image.h"
#include "core/shown_text.h"

namespace qt {

namespace {

// Turns the text of a capcode list into numbered rows, or into the first fault found with its
// line. parse_capcode_list() draws records from the CSV reader, passes over blank lines and a
// header, and has capcode_field() check each number. A fault drops the rows read so far, so a
// caller never gets part of a list.
std::string_view without_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A capcode field, or the line that says what is wrong with it.
std::variant<std::uint32_t, std::string> capcode_field(std::string_view text,
                                                       std::string_view what) {
    const std::string_view digits = without_blanks(text);
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Each test stops something different: an empty field or a stray character such as in 12x, and
    // a number too long for 64 bits, which is also reported as not a number.
    if (!all_digits(digits) || ec != std::errc() || end != digits.data() + digits.size())
        return std::string(what) + " is not a number: " + in_quotes(text);
    // Compared while still 64 bits wide: cut to 32 bits first, 4294967304 would become 8 and pass.
    if (value < capcode_min || value > capcode_max)
        return std::string(what) + " " + std::string(digits) + " is outside 8..2097151";
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::variant<std::vector<ListRow>, ListError> parse_capcode_list(std::string_view text) {
    // A spreadsheet's "CSV UTF-8" starts with a byte order mark.
    if (constexpr std::string_view bom = "\xEF\xBB\xBF"; text.starts_with(bom))
        text.remove_prefix(bom.size());
    std::vector<ListRow> rows;
    std::unordered_map<std::uint32_t, int> line_of;  // capcode 1 -> its line
    CsvReader reader(text, true);
    std::vector<std::string> fields;
    bool first = true;
    while (reader.next(fields)) {
        const int line = reader.line();
        // Skipped before first is cleared, so blank lines may stand above the header.
        if (fields.size() == 1 && without_blanks(fields[0]).empty()) continue;
        // A header names its columns: its first field starts with a letter.
        const std::string_view lead = without_blanks(fields[0]);
        // Only the first line that is not blank can be a header; a later one starting with a
        // letter fails as a capcode. The cast is needed because isalpha() is undefined for
        // negative char values.
        const bool header =
            first && !lead.empty() && std::isalpha(static_cast<unsigned char>(lead[0])) != 0;
        first = false;
        if (header) continue;
        // An unquoted comma in a label ends up here: 100,200,ward 3, east has four fields.
        if (fields.size() > 3)
            return ListError{line, "more than three fields (capcode 1, capcode 2, label)"};
        ListRow row;
        row.row = static_cast<int>(rows.size()) + 1;
        row.line = line;
        auto c1 = capcode_field(fields[0], "capcode 1");
        if (auto* why = std::get_if<std::string>(&c1)) return ListError{line, *why};
        row.capcode1 = std::get<std::uint32_t>(c1);
        // A blank second field means no capcode 2, so 100,,east still carries a label.
        if (fields.size() > 1 && !without_blanks(fields[1]).empty()) {
            auto c2 = capcode_field(fields[1], "capcode 2");
            if (auto* why = std::get_if<std::string>(&c2)) return ListError{line, *why};
            row.capcode2 = std::get<std::uint32_t>(c2);
        }
        if (fields.size() > 2) row.label = fields[2];
        // emplace() leaves an existing entry alone, so seen gives the earlier line. Numbers are
        // compared, not text: 0100 repeats 100. Capcode 2 may repeat freely.
        const auto [seen, fresh] = line_of.emplace(row.capcode1, line);
        if (!fresh)
            return ListError{line, "capcode 1 " + std::to_string(row.capcode1) + " is on line " +
                                       std::to_string(seen->second) + " already"};
        rows.push_back(std::move(row));
    }
    // Known only once the reader has run out, so a row made from the open quote may be in rows
    // already; returning the error discards it.
    if (reader.unterminated()) return ListError{reader.line(), "a quoted field never ends"};
    if (rows.empty()) return ListError{0, "holds no capcodes"};
    return rows;
}

}  // namespace qt
