// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog release: frees unfinished claims, once a person has looked at the pager that may hold
// each, with a line of its own in the log.
#include <charconv>

#include "app/options.h"
#include "app/shell.h"
#include "core/capcode_step.h"
#include "core/shown_text.h"
#include "files/records.h"
#include "platform/host_name.h"

namespace qt {

namespace {

// Frees claims in two passes: the arguments are all turned into capcodes first, then the records
// are asked to release them one by one. A bad argument thus ends the command with status 2 before
// any claim is touched. In the second pass a failure sets status 1, and the capcodes after it
// still get their turn.
constexpr std::string_view name = "release";

std::optional<std::uint32_t> capcode_of(const std::string& text) {
    std::uint32_t c = 0;
    // from_chars takes no blank or plus sign and stops at the first character that is no digit, so
    // "12x" leaves end short of the text and is refused instead of passing as 12. A number too big
    // for 32 bits comes back in ec.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), c);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || c < 8 ||
        c > last_capcode)
        return std::nullopt;
    return c;
}

}  // namespace

int release_command(const Args& args, Shell& shell) {
    const auto parsed = parse_subcommand(args, shell, name);
    if (const int* answered = std::get_if<int>(&parsed)) return *answered;
    std::vector<std::uint32_t> capcodes;
    for (const std::string& arg : std::get<Options>(parsed).files) {
        const auto capcode = capcode_of(arg);
        if (!capcode)
            return usage_error(shell, name, in_quotes(arg) + " is no capcode 1 (8..2097151)");
        capcodes.push_back(*capcode);
    }
    if (capcodes.empty()) return usage_error(shell, name, "which capcode 1? none given");
    FileRecords records;
    const Claimant by{host_name(), "release"};
    int status = 0;
    for (const std::uint32_t capcode : capcodes) {
        // Looked up before the release, so the answer can still tell who held the claim and since
        // when.
        const auto held = records.look_up(capcode).claim;
        const auto released = records.release(capcode, by);
        const std::string c = std::to_string(capcode);
        // Two levels: empty means no claim was there, false inside means the log took no line and
        // the claim stays.
        if (!released) {
            shell.err << "qtprog release: capcode 1 " << c << " is held by no unfinished claim\n";
            status = 1;
        } else if (!*released) {
            shell.err << "qtprog release: the transfer log cannot take a line: " << c
                      << " is still held\n";
            status = 1;
        } else {
            shell.out << c << " released";
            if (held)
                shell.out << " (claimed " << shown_text(held->time) << " by "
                          << shown_text(held->by.station) << " " << shown_text(held->by.cradle)
                          << ")";
            shell.out << "\n";
        }
    }
    return status;
}

}  // namespace qt
