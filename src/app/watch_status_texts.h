// SPDX-License-Identifier: GPL-3.0-or-later
// What a watched cradle waits for, in the words of the shop's own screen, and the tally's.
#pragma once

#include <string_view>

namespace qt::watch_text {

inline constexpr std::string_view waiting = "waiting for a pager";
// The pagers in the other cradles may still reach the count: this one waits for their end.
inline constexpr std::string_view held = "pager in, waiting for the other cradles";
// The passes of a programming, before their "3/8".
inline constexpr std::string_view checking = "checking ";
inline constexpr std::string_view programming = "programming ";
inline constexpr std::string_view reading_back = "reading back ";
inline constexpr std::string_view take_out = "take the pager out";
inline constexpr std::string_view refused = "refused: ";
inline constexpr std::string_view failed = "failed: ";
inline constexpr std::string_view take_it_out = ", take it out";

// Why a pager was refused before its write pass, or why its programming failed.
inline constexpr std::string_view wrong_agent = "another agent's pager";
inline constexpr std::string_view not_in_position = "pager is not in proper position";
inline constexpr std::string_view all_ff_image = "the image is all 0xFF";
inline constexpr std::string_view capcode_outside = "capcode 1 of the image is out of range";
inline constexpr std::string_view duplicate = "its capcode 1 was programmed before";
inline constexpr std::string_view list_done = "the capcode list is done";
inline constexpr std::string_view capcode_past = "stepping is past capcode 2097151";
inline constexpr std::string_view claim_held = "an unfinished claim holds its capcode 1";
inline constexpr std::string_view backup_failure = "its backup cannot be kept";
inline constexpr std::string_view log_failure = "the transfer log cannot take a line";
inline constexpr std::string_view verify_differs = "the pager does not read back as written";
inline constexpr std::string_view port_fault = "the port failed";
inline constexpr std::string_view stopped = "stopped by a signal";
inline constexpr std::string_view ended_by_error = "ended by an error";

// "3 done, 1 failed, 2 refused"
inline constexpr std::string_view done_count = " done, ";
inline constexpr std::string_view failed_count = " failed, ";
inline constexpr std::string_view refused_count = " refused";
inline constexpr std::string_view in_all = "in all ";

}  // namespace qt::watch_text
