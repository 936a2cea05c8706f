// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/transfer.h"

#include <algorithm>

#include "core/capcode_step.h"
#include "link/passes.h"
#include "link/transfer_record.h"

namespace qt {

namespace {

PagerBytes read_buffer(TransferContext& cx) { return PagerBytes(cx.st.old_16.data(), pager_bytes); }
ConstPagerBytes working_image(const TransferContext& cx) {
    return ConstPagerBytes(cx.st.old_12.data(), pager_bytes);
}

// The view shows the pass first. The read and the programming take the port bases afresh for
// their check and write passes; the verify and the read-back use them as they stand.
PassEnd read_into_buffer(TransferContext& cx, TransferView& view, Pass pass) {
    const Progress progress = view.pass(pass);
    if (pass == Pass::check) cx.cradle.take_bases();
    return read_pass(cx.cradle, read_buffer(cx), progress);
}

// A verify or read-back: complete only when someone answered with the working image's bytes.
Outcome compared(TransferContext& cx, const PassEnd& end) {
    const Outcome answer = heard(end, read_buffer(cx));
    if (answer == Outcome::complete && differing_bytes(working_image(cx), read_buffer(cx)) != 0)
        return Outcome::verify_differs;
    return answer;
}

void record(TransferView& view, TransferRecord& rec, Outcome outcome) {
    if (!rec.write(outcome)) view.record_lost();
}

// What a failed transfer tells besides its outcome: the port's fault, or why no pager can be
// reached through this port at all.
std::optional<std::string> why_failed(const TransferContext& cx,
                                      const std::optional<std::string>& fault) {
    return fault ? fault : cx.cradle.unreachable();
}

// The pager in the cradle must be blank or carry this agent's code. A read in which nothing
// answered is refused whatever the agent's own code is. A refusal is recorded before it shows.
Outcome agent_code_check(TransferContext& cx, TransferView& view, TransferRecord& rec) {
    const PassEnd end = read_into_buffer(cx, view, Pass::check);
    const std::uint8_t code = cx.st.old_16[pager_agent_code];
    Outcome outcome = heard(end, read_buffer(cx));
    if (outcome == Outcome::complete) {
        if (code == cx.st.old_13[pw::password2] || code == 0) return Outcome::complete;
        outcome =
            agent_code_unread(read_buffer(cx)) ? Outcome::not_in_position : Outcome::wrong_agent;
    }
    record(view, rec, outcome);
    view.refused(outcome == Outcome::wrong_agent ? Refusal::wrong_agent : Refusal::not_in_position,
                 why_failed(cx, end.port_fault));
    return outcome;
}

// The batch's capcodes for this programming, set in the working image: none when the list
// is done.
std::optional<Outcome> take_from_batch(TransferContext& cx, TransferView& view,
                                       TransferRecord& rec) {
    const auto taken = cx.batch->take(cx.st);
    if (taken) {
        rec.took(*taken);
        return std::nullopt;
    }
    record(view, rec, Outcome::list_done);
    view.refused(Refusal::list_done, std::nullopt);
    return Outcome::list_done;
}

// The guard's question where capcode 1 went out before: none when the programming goes on.
std::optional<Outcome> guard(TransferContext& cx, TransferView& view, TransferRecord& rec) {
    const std::uint32_t capcode1 = capcode_get(cx.st.old_12, 1);
    const auto earlier = cx.batch->earlier(cx.st, capcode1);
    if (!earlier) return std::nullopt;
    if (view.program_again(capcode1, *earlier)) {
        if (!rec.note(Outcome::duplicate_confirmed)) view.record_lost();
        return std::nullopt;
    }
    record(view, rec, Outcome::duplicate_cancelled);
    view.refused(Refusal::duplicate, std::nullopt);
    return Outcome::duplicate_cancelled;
}

}  // namespace

Outcome read_pager(TransferContext& cx, TransferView& view) {
    TransferRecord rec(cx, Operation::read, view);
    const Outcome checked = agent_code_check(cx, view, rec);
    if (checked != Outcome::complete) return checked;
    std::copy_n(cx.st.old_16.begin(), pager_bytes, cx.st.old_12.begin());
    cx.st.flag1 = 1;
    record(view, rec, Outcome::complete);
    return Outcome::complete;
}

Outcome verify_pager(TransferContext& cx, TransferView& view) {
    TransferRecord rec(cx, Operation::verify, view);
    const PassEnd end = read_into_buffer(cx, view, Pass::verify);
    const Outcome outcome = compared(cx, end);
    record(view, rec, outcome);
    view.result(Operation::verify, outcome,
                outcome == Outcome::complete ? std::nullopt : why_failed(cx, end.port_fault));
    return outcome;
}

Outcome program_pager(TransferContext& cx, TransferView& view) {
    TransferRecord rec(cx, Operation::program, view);
    if (cx.batch != nullptr) {
        if (const auto stopped = take_from_batch(cx, view, rec)) return *stopped;
    }
    // Written, the pager could never be told from an empty cradle again, nor its backup put back.
    if (nothing_answered(working_image(cx))) {
        record(view, rec, Outcome::all_ff_image);
        view.refused(Refusal::all_ff_image, std::nullopt);
        return Outcome::all_ff_image;
    }
    if (cx.batch != nullptr) {
        if (const auto stopped = guard(cx, view, rec)) return *stopped;
    }
    const Outcome checked = agent_code_check(cx, view, rec);
    if (checked != Outcome::complete) return checked;
    if (const auto fault = rec.keep_backup()) {
        const bool backup = *fault == RecordFault::backup;
        view.refused(backup ? Refusal::backup : Refusal::log, std::nullopt);
        return backup ? Outcome::backup_failure : Outcome::log_failure;
    }

    rec.writing();
    const Progress progress = view.pass(Pass::write);
    cx.cradle.take_bases();
    const PassEnd wrote = write_pass(cx.cradle, working_image(cx), progress);
    const PassEnd back = read_into_buffer(cx, view, Pass::read_back);

    // A write that nobody could hear or that the port broke fails whatever the read-back shows.
    const std::optional<std::string> fault = wrote.port_fault ? wrote.port_fault : back.port_fault;
    const Outcome outcome = compared(cx, {wrote.line_free && back.line_free, fault});
    record(view, rec, outcome);
    view.result(Operation::program, outcome,
                outcome == Outcome::complete ? std::nullopt : why_failed(cx, fault));
    if (outcome != Outcome::complete) return outcome;
    if (cx.st.flagc == 0) view.stepped(increase_capcode1(cx.st));
    if (cx.st.flagm == 0) view.stepped(increase_capcode2(cx.st));
    return outcome;
}

}  // namespace qt
