// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/records.h"

namespace qt {

// Turns the operation and outcome enumerators into fixed texts through two switches without a
// default, so a compiler can warn when a new enumerator has no case. The views point at string
// literals and stay valid for the whole run.
std::string_view operation_text(Operation op) {
    switch (op) {
        case Operation::read: return "read";
        case Operation::verify: return "verify";
        case Operation::program: return "program";
    }
    // Reached only by a value that matches no case; without it the function would end with no
    // return value, which is undefined.
    return "";
}

std::string_view outcome_text(Outcome outcome) {
    switch (outcome) {
        case Outcome::complete: return "complete";
        case Outcome::verify_differs: return "verify differs";
        case Outcome::not_in_position: return "not in proper position";
        case Outcome::wrong_agent: return "agent's password error";
        case Outcome::port_fault: return "port fault";
        case Outcome::all_ff_image: return "image all 0xFF";
        case Outcome::capcode_outside: return "capcode 1 outside 8..2097151";
        case Outcome::stopped: return "stopped by a signal";
        case Outcome::duplicate_cancelled: return "duplicate cancelled";
        case Outcome::duplicate_confirmed: return "duplicate confirmed";
        case Outcome::list_done: return "capcode list done";
        case Outcome::backup_failure: return "backup failure";
        case Outcome::log_failure: return "log failure";
        case Outcome::ended_by_error: return "ended by an error";
        case Outcome::capcode_past: return "capcode past 2097151";
        case Outcome::held: return "held by an unfinished claim";
        case Outcome::released: return "released";
    }
    return "";
}

}  // namespace qt
