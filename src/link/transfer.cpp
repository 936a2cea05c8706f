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
    if (!rec.write(outcome)) view.record_lost(rec.store_fault());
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
// is done or stepping is past 2097151.
std::optional<Outcome> take_from_batch(TransferContext& cx, TransferView& view, TransferRecord& rec) {
    const auto taken = cx.batch->take(cx.st);
    if (taken) {
        rec.took(*taken);
        return std::nullopt;
    }
    const bool past = cx.batch->past(cx.st);
    const Outcome outcome = past ? Outcome::capcode_past : Outcome::list_done;
    record(view, rec, outcome);
    view.refused(past ? Refusal::capcode_past : Refusal::list_done, std::nullopt);
    return outcome;
}

// The guard's question where capcode 1 went out before: none when the programming goes on,
// `again` set when the operator said it goes out again.
std::optional<Outcome> guard(TransferContext& cx, TransferView& view, TransferRecord& rec, bool& again) {
    const std::uint32_t capcode1 = capcode_get(cx.st.old_12, 1);
    const auto earlier = cx.batch->earlier(cx.st, capcode1);
    if (!earlier) return std::nullopt;
    if (view.program_again(capcode1, *earlier)) {
        if (!rec.note(Outcome::duplicate_confirmed)) view.record_lost(rec.store_fault());
        again = true;
        return std::nullopt;
    }
    record(view, rec, Outcome::duplicate_cancelled);
    view.refused(Refusal::duplicate, std::nullopt);
    return Outcome::duplicate_cancelled;
}

std::optional<Outcome> refuse_held(TransferView& view, TransferRecord& rec) {
    record(view, rec, Outcome::held);
    view.refused(Refusal::held, std::nullopt);
    return Outcome::held;
}

// An unfinished claim this cradle left in an earlier run (the program was killed, or its
// outcome never recorded): the pager in the cradle that holds its settings ends it complete
// with no write; otherwise a person says whether it goes on in this pager. None when the
// programming goes on, with the claim's capcodes.
std::optional<Outcome> left_over(TransferContext& cx, TransferView& view, TransferRecord& rec,
                                 const Unfinished& claim) {
    const Outcome checked = agent_code_check(cx, view, rec);
    if (checked != Outcome::complete) return checked;
    rec.took(*cx.batch->take_over(claim, cx.st));
    if (differing_bytes(working_image(cx), read_buffer(cx)) == 0) {
        if (!rec.settled(claim)) view.record_lost(rec.store_fault());
        view.result(Operation::program, Outcome::complete, std::nullopt);
        return Outcome::complete;
    }
    if (view.take_over(claim)) return std::nullopt;
    return refuse_held(view, rec);
}

// After a complete programming the screen's stepping goes on, unless it would take a capcode
// past 2097151: the batch ends there.
Outcome step_on(TransferContext& cx, TransferView& view) {
    const Stepping stepping{.capcode1 = cx.st.flagc == 0, .capcode2 = cx.st.flagm == 0};
    if (!stepping.capcode1 && !stepping.capcode2) return Outcome::complete;
    if (!step_capcodes(cx.st, stepping, 1).in_range()) {
        if (cx.batch != nullptr) cx.batch->stepped_past(cx.st);
        return Outcome::complete;
    }
    if (stepping.capcode1) view.stepped(increase_capcode1(cx.st));
    if (stepping.capcode2) view.stepped(increase_capcode2(cx.st));
    return Outcome::complete;
}

// The capcodes of the programming, claimed before its write pass: the batch's (taken again
// when another programming claimed them first), the image checked, the guard asked and the
// pager's agent code checked once. None when the programming goes on.
std::optional<Outcome> claimed(TransferContext& cx, TransferView& view, TransferRecord& rec) {
    bool checked = false;
    bool again = false;
    if (cx.batch != nullptr) {
        if (const auto claim = cx.batch->left_over(cx.cradle_name)) {
            if (const auto ended = left_over(cx, view, rec, *claim)) {
                if (*ended == Outcome::complete) return step_on(cx, view);
                return ended;
            }
            checked = again = true;
        } else if (const auto stopped = take_from_batch(cx, view, rec)) {
            return stopped;
        }
    }
    for (;;) {
        // Written, the pager could never be told from an empty cradle again, nor its backup put
        // back.
        if (nothing_answered(working_image(cx))) {
            record(view, rec, Outcome::all_ff_image);
            view.refused(Refusal::all_ff_image, std::nullopt);
            return Outcome::all_ff_image;
        }
        // No pager can be paged on it: an image of zeros, or a file that is no image file.
        if (const std::uint32_t capcode1 = capcode_get(cx.st.old_12, 1);
            capcode1 < capcode_min || capcode1 > capcode_max) {
            record(view, rec, Outcome::capcode_outside);
            view.refused(Refusal::capcode_outside, std::nullopt);
            return Outcome::capcode_outside;
        }
        if (cx.batch != nullptr && !again && cx.batch->has_list()) {
            // A list row that another instance or station completed since this programming
            // took it as free: the next row, not the guard's question, which no one asked for.
            if (cx.batch->earlier(cx.st, capcode_get(cx.st.old_12, 1))) {
                if (const auto stopped = take_from_batch(cx, view, rec)) return stopped;
                continue;
            }
        } else if (cx.batch != nullptr && !again) {
            if (const auto stopped = guard(cx, view, rec, again)) return stopped;
        }
        if (!checked) {
            const Outcome outcome = agent_code_check(cx, view, rec);
            if (outcome != Outcome::complete) return outcome;
            checked = true;
        }
        if (cx.batch == nullptr) return std::nullopt;
        const auto refused = rec.claim(again);
        if (!refused) return std::nullopt;
        if (*refused == ClaimRefusal::fault) {
            rec.log_refused();
            view.refused(Refusal::log, std::nullopt);
            return Outcome::log_failure;
        }
        const std::uint32_t lost = capcode_get(cx.st.old_12, 1);
        if (const auto stopped = take_from_batch(cx, view, rec)) return stopped;
        // The same capcode again: this programming has no other to take.
        if (*refused == ClaimRefusal::held && capcode_get(cx.st.old_12, 1) == lost)
            return refuse_held(view, rec);
        again = false;
    }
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

// The check pass reads the whole pager: once it passed, the buffer holds what to compare.
Outcome verify_checked_pager(TransferContext& cx, TransferView& view) {
    TransferRecord rec(cx, Operation::verify, view);
    const Outcome checked = agent_code_check(cx, view, rec);
    if (checked != Outcome::complete) return checked;
    const Outcome outcome = compared(cx, {true, std::nullopt});
    record(view, rec, outcome);
    view.result(Operation::verify, outcome, std::nullopt);
    return outcome;
}

Outcome program_pager(TransferContext& cx, TransferView& view) {
    TransferRecord rec(cx, Operation::program, view);
    if (const auto ended = claimed(cx, view, rec)) return *ended;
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
    return step_on(cx, view);
}

}  // namespace qt
