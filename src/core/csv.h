// SPDX-License-Identifier: GPL-3.0-or-later
// Reading RFC 4180 text: the capcode lists people write and the transfer log qtprog writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qt {

// Records one at a time: fields split at commas, a record ended by CRLF or LF outside quotes;
// a quoted field may hold commas, doubled quotes and line breaks.
class CsvReader {
public:
    // With `whole`, the text is all there is: a last record without its line end counts.
    // Without, only records ended by a line break count (a log another program still writes).
    CsvReader(std::string_view text, bool whole) : text_(text), whole_(whole) {}

    // The next record's fields, or false at the end of what counts.
    bool next(std::vector<std::string>& fields);
    // The line the last record (or the unterminated one) started on, from 1.
    int line() const { return record_line_; }
    // Bytes taken by the records read so far, line ends included.
    std::size_t used() const { return pos_; }
    // The text ended inside quotes.
    bool unterminated() const { return unterminated_; }

private:
    std::string_view text_;
    bool whole_;
    std::size_t pos_ = 0;
    int next_line_ = 1;
    int record_line_ = 0;
    bool unterminated_ = false;
};

}  // namespace qt
