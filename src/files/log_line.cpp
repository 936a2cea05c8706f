// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/log_line.h"


namespace qt {

std::string log_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte of 0x80 or above would be negative and count as below 0x20;
        // as unsigned it is copied through, so UTF-8 text stays readable.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            constexpr std::string_view hex = "0123456789ABCDEF";
            out += "\\x";
            // High digit first: 0x1B gives 1 and then B.
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string log_label(std::string_view text) {
    constexpr std::string_view formula_starts = "=+-@\t\r";
    // Tested on the raw text: once escaped, a leading TAB or CR would begin with a backslash and
    // be missed.
    const bool formula = !text.empty() && formula_starts.find(text.front()) != std::string_view::npos;
    return (formula ? "'" : "") + log_text(text);
}

LogFields split_log_line(std::string_view line) {
    LogFields out;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                // Two quotes inside a quoted field stand for one.
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.fields.push_back(std::move(field));
            field.clear();
        } else {
            field += c;
        }
    }
    // No comma follows the last field, so even an empty line yields one field, and LogReader::line
    // can take f[0] unchecked.
    out.fields.push_back(std::move(field));
    out.open_quote = quoted;
    return out;
}

}  // namespace qt
