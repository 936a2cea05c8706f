// SPDX-License-Identifier: GPL-3.0-or-later
// The batch line on the screen's bottom row, below every row the settings screen draws.
#pragma once

#include <array>
#include <string_view>

#include "core/records.h"

namespace qt::batch_line_text {

inline constexpr const char* tally = " %d done %d failed %d refused";
inline constexpr const char* held = " %d held";  // unfinished claims, when there are any
inline constexpr const char* last = "%s %u %s";  // time, capcode 1, outcome
inline constexpr std::string_view none_yet = "no pager programmed yet";
inline constexpr const char* next = "next %u";
inline constexpr const char* next_row = "next %u %d/%d";  // capcode 1, list row, rows
inline constexpr std::string_view list_done = "capcode list done";
inline constexpr std::string_view separator = " \xB3 ";  // a thin vertical line

// Each outcome in a word or two, so that the line keeps to its 80 cells.
struct OutcomeWord {
    Outcome outcome;
    std::string_view word;
};
inline constexpr std::array<OutcomeWord, 15> outcome_words = {{
    {Outcome::complete, "complete"},
    {Outcome::all_ff_image, "image all FF"},
    {Outcome::capcode_outside, "bad capcode"},
    {Outcome::verify_differs, "differs"},
    {Outcome::not_in_position, "no pager"},
    {Outcome::wrong_agent, "wrong agent"},
    {Outcome::port_fault, "port fault"},
    {Outcome::stopped, "stopped"},
    {Outcome::duplicate_cancelled, "not new"},
    {Outcome::list_done, "list done"},
    {Outcome::backup_failure, "no backup"},
    {Outcome::log_failure, "no log"},
    {Outcome::ended_by_error, "error"},
    {Outcome::capcode_past, "past 2097151"},
    {Outcome::held, "held"},
}};

}  // namespace qt::batch_line_text
