// SPDX-License-Identifier: GPL-3.0-or-later
// The help box lines of reading, verifying and programming the pager, as the screen shows them.
#pragma once

#include <string_view>

namespace qt::transfer_text {

inline constexpr std::string_view check = "Check pager password now , Please wait ...";
inline constexpr std::string_view not_in_position = "Pager is not in proper position  !";
inline constexpr std::string_view wrong_agent = "AGENT'S PASS WORDS ERROR   !";

inline constexpr std::string_view verify_waiting =
    "       |  Get  data of pager now , Waiting a  moument ! |     ";
inline constexpr std::string_view verify_error = "Verify  data is error    !";
inline constexpr std::string_view verify_right = "Verify  data is right !";

inline constexpr std::string_view transfer = "Transfer data to pager now , Waiting a moument !";
inline constexpr std::string_view verify_after_write =
    "   Verify  data to pager now , Waiting a moument !";
inline constexpr std::string_view program_failure = "Program data is failure  !";
inline constexpr std::string_view program_complete = "Program data is complete  !";
// The records refuse a programming that would leave no backup or no log line.
inline constexpr std::string_view backup_failure = "Backup file failure , pager not programmed  !";
inline constexpr std::string_view log_failure = "Log file failure , pager not programmed  !";
inline constexpr std::string_view record_failure = "Log file failure , transfer not recorded  !";
inline constexpr std::string_view pool_failure = "Pool failure , transfer not recorded  !";
// A batch: every capcode of the list is out, or the operator kept a capcode from going twice.
inline constexpr std::string_view list_done = "Capcode list is done , pager not programmed  !";
inline constexpr std::string_view duplicate_cancelled =
    "Capcode is not new , pager not programmed  !";

// The guard's question before a capcode 1 that went out before.
inline constexpr const char* duplicate_when = "Capcode %s was programmed %s ,";
inline constexpr std::string_view duplicate_this_run = "in this run";
inline constexpr const char* duplicate_backup = "its old settings are in %s .";
inline constexpr std::string_view duplicate_no_backup = "no backup was kept of it .";
inline constexpr std::string_view duplicate_ask =
    "ENTER programs it again , any other key cancels  !";
// An unfinished claim of this cradle, left by an earlier run, whose pager does not hold it.
inline constexpr const char* claim_left = "Capcode %s claimed %s never ended ,";
inline constexpr std::string_view claim_pager = "the pager in this cradle does not hold it .";
inline constexpr std::string_view claim_ask = "ENTER programs it here , any other key keeps it held !";
inline constexpr std::string_view claim_held = "Capcode is held by a claim , not programmed  !";
inline constexpr std::string_view capcode_past = "Capcode past 2097151 , pager not programmed  !";
// A pager holding 48 bytes of 0xFF reads as an empty cradle: such an image is never written.
inline constexpr std::string_view all_ff_image = "Image data all 0xFF , pager not programmed  !";
// Capcode 1 outside 8..2097151 is no address a pager can be paged on.
inline constexpr std::string_view capcode_outside =
    "Capcode 1 out of range , pager not programmed  !";

// Progress marks: reading fills the box leftwards, writing grows rightwards.
inline constexpr char mark_check = '\x11';
inline constexpr char mark_write = '\xDD';
inline constexpr char mark_read_back = '\xDB';

}  // namespace qt::transfer_text
