// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen/batch_line.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "get/colours.h"
#include "get/lines.h"
#include "platform/console.h"
#include "screen/batch_line_texts.h"

namespace qt {

namespace {

namespace text = batch_line_text;

// The patterns are passed as plain pointers, so the argument types must be matched to them by
// hand: %s needs a C string, not a std::string. Text beyond 95 characters is cut.
template <class... Values>
std::string printed(const char* pattern, Values... values) {
    std::array<char, 96> line{};
    (void)std::snprintf(line.data(), line.size(), pattern, values...);
    return line.data();
}

std::string_view word_of(Outcome outcome) {
    const auto* found = std::find_if(text::outcome_words.begin(), text::outcome_words.end(),
                                     [outcome](const auto& w) { return w.outcome == outcome; });
    // An outcome missing from the table gives an empty word, and the line then simply ends after
    // the capcode.
    return found != text::outcome_words.end() ? found->word : std::string_view();
}

std::string last_text(const std::optional<BatchResult>& last) {
    if (!last) return std::string(text::none_yet);
    std::tm local{};
    localtime_r(&last->when, &local);
    std::array<char, 16> when{};
    const std::size_t n = std::strftime(when.data(), when.size(), "%H:%M:%S", &local);
    // The temporary strings live until printed returns, so their c_str pointers hold for the whole
    // call.
    return printed(text::last, std::string(when.data(), n).c_str(), last->capcode1,
                   std::string(word_of(last->outcome)).c_str());
}

std::string next_text(const Batch& batch, const State& st) {
    const auto next = batch.next(st);
    if (!next) return std::string(text::list_done);
    // Row 0 means there is no list place to show. Row 3 of 50 with capcode 1234567 gives "next
    // 1234567 3/50".
    if (next->row == 0) return printed(text::next, next->capcode1);
    return printed(text::next_row, next->capcode1, next->row, batch.rows());
}

}  // namespace

std::string batch_line(const Batch& batch, const State& st) {
    const BatchTally tally = batch.tally();
    std::string line = printed(text::tally, tally.programmed, tally.failed, tally.refused);
    if (const int held = batch.unfinished(); held > 0) line += printed(text::held, held);
    line += text::separator;
    line += last_text(batch.last());
    line += text::separator;
    line += next_text(batch, st);
    // Cut, then padded, to exactly the screen's width, so a shorter line leaves nothing of a
    // longer one behind. What overflows is lost from the next capcode, which stands last.
    return padded(line.substr(0, Console::cols), Console::cols);
}

void draw_batch_line(System& sys) {
    if (!sys.batch_line || sys.batch == nullptr) return;
    Console& con = sys.pf.console;
    // The screen goes on as if the line were not there: the same attribute, the same cursor.
    const std::uint8_t attr = con.attr();
    const int col = con.col(), row = con.row();
    con.set_attr(colour::batch_line);
    write_at(con, 1, Console::rows, batch_line(*sys.batch, sys.st));
    con.set_attr(attr);
    con.go_to(col, row);
}

}  // namespace qt
