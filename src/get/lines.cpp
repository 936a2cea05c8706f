// SPDX-License-Identifier: GPL-3.0-or-later
#include "get/lines.h"

namespace qt {

// Shapes text for fixed-width rows and CSV fields, and places text on the console by moving the
// cursor before the output.
std::string padded(std::string_view text, std::size_t width, std::size_t indent) {
    std::string line(indent, ' ');
    line += text;
    // Longer text is never cut: indent 3 and five characters at width 6 give 8.
    if (line.size() < width) line.resize(width, ' ');
    return line;
}

std::string_view trimmed(std::string_view text, std::string_view chars) {
    const auto first = text.find_first_not_of(chars);
    if (first == std::string_view::npos) return {};
    // The result points into text, which must outlive it. For "  ab " first is 2 and last 3, so
    // the length is 2.
    return text.substr(first, text.find_last_not_of(chars) - first + 1);
}

std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        // a"b comes out as "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string word_echo(std::uint32_t word) {
    return format("%8lx ", static_cast<unsigned long>(word));
}

void write_at(Console& con, int col, int row, std::string_view text) {
    con.go_to(col, row);
    con.write(text);
}

void put_at(Console& con, int col, int row, std::string_view text) {
    con.go_to(col, row);
    con.put(text);
}

}  // namespace qt
