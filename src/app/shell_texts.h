// SPDX-License-Identifier: GPL-3.0-or-later
// What the shell's transfers tell the operator when a pager cannot be done: what was seen, in a
// shop's words, and what to do next. The log and the stdout lines keep the outcomes' own names.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/records.h"

namespace qt::shell_text {

struct OutcomeText {
    Outcome outcome;
    std::string_view seen;
    std::string_view next;  // empty: nothing the operator can do
};

inline constexpr std::array<OutcomeText, 10> outcomes = {{
    {Outcome::not_in_position, "no pager answered (not in proper position)",
     "put a pager in the cradle, pressed well home, and try again"},
    {Outcome::wrong_agent, "this pager belongs to another agent (agent's password error)",
     "this agent can neither read nor program it: take it out"},
    {Outcome::port_fault, "the port failed during the transfer",
     "check the cradle's cable and the port (qtprog probe), then try again"},
    {Outcome::all_ff_image, "the image file is all 0xFF, an erased image",
     "program from an image file that holds settings"},
    {Outcome::capcode_outside, "capcode 1 of the image file lies outside 8..2097151",
     "program from an image file of this agent's settings (F4 saves one)"},
    {Outcome::stopped, "stopped by a signal before the transfer was done", "try again"},
    {Outcome::backup_failure, "the backup of the pager cannot be kept",
     "make room in backups/ or make it writable, then try again"},
    {Outcome::log_failure, "the transfer log cannot take a line",
     "make qtprog-log.csv a writable file, then try again"},
    {Outcome::ended_by_error, "the transfer ended by an error", ""},
    {Outcome::capcode_past, "capcode past 2097151: stepping has no capcode left",
     "start the next batch from an image file with a lower capcode 1"},
}};

// "what was seen: what to do next" for an outcome that is no success.
inline std::string said(Outcome outcome) {
    for (const auto& text : outcomes)
        if (text.outcome == outcome)
            return std::string(text.seen) + (text.next.empty() ? "" : "; " + std::string(text.next));
    return std::string(outcome_text(outcome));
}

}  // namespace qt::shell_text
