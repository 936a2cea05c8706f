// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/csv.h"

namespace qt {

bool CsvReader::next(std::vector<std::string>& fields) {
    if (pos_ >= text_.size()) {
        fields.clear();
        return false;
    }
    record_line_ = next_line_;
    // Fields are filled in place, so that a reader of many records reuses their storage.
    std::size_t count = 0;
    const auto field = [&]() -> std::string& {
        if (count == fields.size()) fields.emplace_back();
        return fields[count];
    };
    field().clear();
    std::size_t at = pos_;
    int lines = 0;
    bool quoted = false;
    bool was_quoted = false;
    while (at < text_.size()) {
        const char c = text_[at];
        if (quoted) {
            if (c != '"') {
                if (c == '\n') ++lines;
                field() += c;
            } else if (at + 1 < text_.size() && text_[at + 1] == '"') {
                field() += '"';
                ++at;
            } else {
                quoted = false;
            }
            ++at;
        } else if (c == '"' && field().empty() && !was_quoted) {
            quoted = was_quoted = true;
            ++at;
        } else if (c == ',') {
            ++count;
            field().clear();
            was_quoted = false;
            ++at;
        } else if (c == '\n') {
            break;
        } else {
            // A plain run up to the next comma, quote or line end, in one piece.
            std::size_t end = text_.find_first_of(",\"\n", at + 1);
            if (end == std::string_view::npos) end = text_.size();
            std::size_t stop = end;
            if (end < text_.size() && text_[end] == '\n' && text_[end - 1] == '\r') --stop;
            field().append(text_.substr(at, stop - at));
            at = end;
        }
    }
    const bool ended = at < text_.size();
    if (!ended && (!whole_ || quoted)) {
        // A record still being written, or quotes that never close.
        unterminated_ = quoted && whole_;
        fields.clear();
        return false;
    }
    fields.resize(count + 1);
    next_line_ += lines + 1;
    pos_ = ended ? at + 1 : at;
    return true;
}

}  // namespace qt
