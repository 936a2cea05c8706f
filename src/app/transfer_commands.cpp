// SPDX-License-Identifier: GPL-3.0-or-later
// qtprog read and verify: the screen's F3 and F9 from the shell, with the same passes, checks
// and records, and statuses scripts can test.
#include "app/image_args.h"
#include "app/shell_report.h"
#include "app/shell_texts.h"
#include "app/shell_view.h"
#include "app/transfer_start.h"
#include "core/shown_text.h"
#include "files/image_files.h"
#include "files/records.h"
#include "files/safe_write.h"
#include "link/passes.h"
#include "platform/program_end.h"

namespace qt {

// Runs a read or a verify on one cradle and turns its outcome into the exit status. Both commands
// get arguments, agent data and open rigs from start_transfer, set the rig's run state with
// log_in, and only then run the transfer, with a ShellView that reports through ShellReport. The
// results are printed, saved or compared from rig.st(). A ProgramEnd thrown during the transfer is
// told as Outcome::stopped and ends with the status trouble.
int read_command(const Args& args, Shell& shell) {
    constexpr std::string_view name = "read";
    auto started = start_transfer(args, shell, name);
    if (const int* status = std::get_if<int>(&started)) return *status;
    TransferStart& s = std::get<TransferStart>(started);
    // front() has an element: start_transfer falls back to the single default cradle when none is
    // named, and returns a status if a rig does not open.
    CradleRig& rig = *s.rigs.front();
    log_in(rig, s, std::nullopt);
    FileRecords records;
    TransferContext cx = rig.context(s.args.records ? &records : nullptr, nullptr);
    ShellReport report(name, shell.out, shell.err, {rig.name()}, false, progress_shown());
    ShellView view(report, 0, Operation::read, s.args.link_delay_us);
    try {
        if (const Outcome outcome = read_pager(cx, view); outcome != Outcome::complete) {
            report.trouble(0, shell_text::said(outcome));
            return trouble;
        }
    } catch (const ProgramEnd&) {
        report.trouble(0, shell_text::said(Outcome::stopped));
        return trouble;
    }
    if (s.args.output.empty()) {
        print_settings(shell, rig.st().old_12, s.args.band);
        report.success("the pager is read; its settings are on stdout");
        return all_complete;
    }
    // A failed write ends with trouble although the read itself completed, so status 0 with -o
    // means that the file was written too.
    if (!safe_write(s.args.output, image_file_bytes(rig.st()), rig.run_files())) {
        report.trouble(0, s.args.output +
                              ": the image file could not be written; the pager is unchanged, "
                              "name a writable file with -o and try again");
        return trouble;
    }
    report.success("the pager is read; its image file is written to " + s.args.output);
    return all_complete;
}

// The status is 0 for a match, 1 for a pager that differs and 2 for any other outcome, so a script
// can tell a differing pager from a transfer that did not get through.
int verify_command(const Args& args, Shell& shell) {
    constexpr std::string_view name = "verify";
    auto started = start_transfer(args, shell, name);
    if (const int* status = std::get_if<int>(&started)) return *status;
    TransferStart& s = std::get<TransferStart>(started);
    CradleRig& rig = *s.rigs.front();
    log_in(rig, s, s.file);
    FileRecords records;
    TransferContext cx = rig.context(s.args.records ? &records : nullptr, nullptr);
    ShellReport report(name, shell.out, shell.err, {rig.name()}, false, progress_shown());
    ShellView view(report, 0, Operation::verify, s.args.link_delay_us);
    // Preset because a ProgramEnd skips the assignment below: the empty catch then leaves stopped
    // to be told like the other outcomes.
    Outcome outcome = Outcome::stopped;
    try {
        outcome = verify_checked_pager(cx, view);
    } catch (const ProgramEnd&) {
    }
    if (outcome == Outcome::complete) {
        report.success("the pager matches " + shown_text(s.args.file));
        return all_complete;
    }
    if (outcome != Outcome::verify_differs) {
        report.trouble(0, shell_text::said(outcome));
        return trouble;
    }
    // The pager's bytes where the file has its transferred ones, the rest as the file has it.
    const State& st = rig.st();
    // Starting from a copy of the file's image makes the bytes outside the transferred blocks
    // equal on both sides, so they cannot turn up as differences.
    Image pager = st.old_12;
    for (std::size_t n = 0; n < pager_bytes; ++n)
        if (n % block_stride < block_bytes) pager[n] = st.old_16[n];
    print_differences(shell, st.old_12, pager, s.args.band);
    report.trouble(0, "the pager differs from " + shown_text(s.args.file) +
                          " in the settings on stdout (file -> pager)");
    return not_complete;
}

}  // namespace qt
