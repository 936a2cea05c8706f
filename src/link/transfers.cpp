#include "link/transfers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/capcode_step.h"
#include "get/colours.h"
#include "get/get.h"
#include "get/help_box.h"
#include "get/lines.h"
#include "link/passes.h"
#include "link/transfer_record.h"
#include "link/transfer_texts.h"

namespace qt {

namespace {

namespace tx = transfer_text;

constexpr std::size_t wide = help_box::wide_width;
constexpr int middle_row = help_box::top_row + 2;  // the waiting line and the progress marks

// The progress box beside the waiting line: eight marks between its frame columns.
namespace progress_box {
constexpr int left = 61;
constexpr int right = 70;
constexpr int first_mark = left + 1;
constexpr int last_mark = right - 1;
constexpr int marks = right - left - 1;
}  // namespace progress_box

// The waiting line in the help box and the progress box beside it, port bases taken afresh.
void progress_screen(System& sys, std::string_view text, std::size_t indent) {
    sys.pf.console.set_attr(colour::help_text);
    const BoxRow rows[] = {{"", wide}, {"", wide}, {text, wide, indent}, {"", wide}, {"", wide}};
    write_box(sys.pf.console, rows);
    draw_border(sys, progress_box::left, progress_box::right, middle_row - 1, middle_row + 1);
    sys.st.Lpt_addr = sys.pf.port.bios_bases();
}

// Each mark shows as its block starts, in the attribute the screen has in force.
Progress marks(System& sys, int first_col, int step, char mark) {
    return [&sys, first_col, step, mark](int block) {
        write_at(sys.pf.console, first_col + step * block, middle_row, std::string(1, mark));
        sys.pf.console.flush();
    };
}

PagerBytes read_buffer(System& sys) { return PagerBytes(sys.st.old_16.data(), pager_bytes); }
ConstPagerBytes read_buffer(const System& sys) {
    return ConstPagerBytes(sys.st.old_16.data(), pager_bytes);
}
ConstPagerBytes working_image(const System& sys) {
    return ConstPagerBytes(sys.st.old_12.data(), pager_bytes);
}

// A pass shows the screen as it stands before it starts. The check and read-back passes mark
// from the box's right end leftwards, the write pass from its left end rightwards.
PassEnd read_pager(System& sys, std::optional<char> mark) {
    Lines lines = cradle_lines(sys);
    sys.pf.console.flush();
    return read_pass(lines, read_buffer(sys),
                     mark ? marks(sys, progress_box::last_mark, -1, *mark) : Progress{});
}

PassEnd write_pager(System& sys, char mark) {
    Lines lines = cradle_lines(sys);
    sys.pf.console.flush();
    return write_pass(lines, working_image(sys), marks(sys, progress_box::first_mark, 1, mark));
}

// A verify or read-back: complete only when someone answered with the working image's bytes.
Outcome compared(const System& sys, const PassEnd& end) {
    const Outcome answer = heard(end, read_buffer(sys));
    if (answer == Outcome::complete && differing_bytes(working_image(sys), read_buffer(sys)) != 0)
        return Outcome::verify_differs;
    return answer;
}

// A message, then "Press any key"; a port fault goes in the blank row under the message, as
// far right as it fits.
std::array<BoxRow, 5> message_rows(const BoxRow& message, std::size_t width,
                                   const std::optional<std::string>& fault) {
    auto rows = press_key_rows(message, width);
    if (fault) {
        const std::string_view text = std::string_view(*fault).substr(0, width);
        rows[1] = {text, width, std::min<std::size_t>(16, width - text.size())};
    }
    return rows;
}

// What the row under a failed transfer's message says: the port's fault, or why no pager can
// be reached through this port at all.
std::optional<std::string> why_failed(const System& sys, const std::optional<std::string>& fault) {
    return fault ? fault : sys.pf.port.unreachable();
}

// A refusal in the help box: the error tone, the message, a key.
void refusal(System& sys, std::string_view message,
             const std::optional<std::string>& fault = std::nullopt) {
    err_sound(sys);
    message_box(sys, message_rows({message, wide, 16}, wide, fault));
}

// The transfer's record line, and a warning before its result when the line was lost.
void record(System& sys, TransferRecord& rec, Outcome outcome) {
    if (!rec.write(outcome)) refusal(sys, tx::record_failure);
}

// The pager in the cradle must be blank or carry this agent's code. A read in which nothing
// answered is refused whatever the agent's own code is. A refusal is recorded before its key.
Outcome agent_code_check(System& sys, const PassEnd& end, TransferRecord& rec) {
    const std::uint8_t code = sys.st.old_16[pager_agent_code];
    Outcome outcome = heard(end, read_buffer(sys));
    if (outcome == Outcome::complete) {
        if (code == sys.st.old_13[pw::password2] || code == 0) return Outcome::complete;
        outcome =
            agent_code_unread(read_buffer(sys)) ? Outcome::not_in_position : Outcome::wrong_agent;
    }
    record(sys, rec, outcome);
    refusal(sys, outcome == Outcome::wrong_agent ? tx::wrong_agent : tx::not_in_position,
            why_failed(sys, end.port_fault));
    return outcome;
}

// A result in red or green, acknowledged with a key after a pause; the red headline is one
// cell shorter, and a right one rings the bell.
void result_screen(System& sys, bool right, std::string_view headline, bool wipe_row22,
                   unsigned pause_ms, const std::optional<std::string>& fault = std::nullopt) {
    sys.pf.console.set_attr(right ? colour::success : colour::failure);
    const auto rows = message_rows({headline, right ? help_box::width : help_box::width - 1, 16},
                                   help_box::width, fault);
    message_box(sys, std::span(rows).first(wipe_row22 ? 5 : 4),
                {.bell = right, .pause_ms = pause_ms});
}

}  // namespace

void getepr(System& sys) {
    TransferRecord rec(sys, Operation::read);
    progress_screen(sys, tx::check, 5);
    const PassEnd end = read_pager(sys, tx::mark_check);
    if (agent_code_check(sys, end, rec) != Outcome::complete) return;
    std::copy_n(sys.st.old_16.begin(), pager_bytes, sys.st.old_12.begin());
    sys.st.flag1 = 1;
    record(sys, rec, Outcome::complete);
}

void getepr1(System& sys) {
    TransferRecord rec(sys, Operation::verify);
    Console& con = sys.pf.console;
    con.set_attr(colour::help_text);
    const std::string rule = std::string(8, ' ') + std::string(48, '-') + std::string(6, ' ');
    const BoxRow rows[] = {{}, {rule}, {tx::verify_waiting}, {rule}, {}};
    write_box(con, rows);
    const PassEnd end = read_pager(sys, std::nullopt);
    const Outcome outcome = compared(sys, end);
    record(sys, rec, outcome);
    if (outcome != Outcome::complete) {
        err_sound(sys);
        result_screen(sys, false, tx::verify_error, false, 1500, why_failed(sys, end.port_fault));
    } else {
        result_screen(sys, true, tx::verify_right, false, 1000);
    }
}

void outepr(System& sys) {
    TransferRecord rec(sys, Operation::program);
    Console& con = sys.pf.console;
    // Written, the pager could never be told from an empty cradle again, nor its backup put back.
    if (nothing_answered(working_image(sys))) {
        record(sys, rec, Outcome::all_ff_image);
        con.set_attr(colour::help_text);
        refusal(sys, tx::all_ff_image);
        return;
    }
    progress_screen(sys, tx::check, 5);
    const PassEnd checked = read_pager(sys, tx::mark_check);
    if (agent_code_check(sys, checked, rec) != Outcome::complete) return;
    if (const auto fault = rec.keep_backup()) {
        refusal(sys, *fault == RecordFault::backup ? tx::backup_failure : tx::log_failure);
        return;
    }

    progress_screen(sys, tx::transfer, 2);
    const PassEnd wrote = write_pager(sys, tx::mark_write);
    write_at(con, progress_box::first_mark, middle_row, std::string(progress_box::marks, ' '));
    con.set_attr(colour::help_text);
    write_at(con, help_box::col, middle_row, tx::verify_after_write);
    const PassEnd back = read_pager(sys, tx::mark_read_back);

    // A write that nobody could hear or that the port broke fails whatever the read-back shows.
    const std::optional<std::string> fault = wrote.port_fault ? wrote.port_fault : back.port_fault;
    const Outcome outcome = compared(sys, {wrote.line_free && back.line_free, fault});
    record(sys, rec, outcome);
    if (outcome != Outcome::complete) {
        err_sound(sys);
        result_screen(sys, false, tx::program_failure, true, 1500, why_failed(sys, fault));
        return;
    }
    result_screen(sys, true, tx::program_complete, true, 1500);
    // The cursor stands after the last line: the new words show there until the redraw.
    if (sys.st.flagc == 0) con.put(word_echo(increase_capcode1(sys.st)));
    if (sys.st.flagm == 0) con.put(word_echo(increase_capcode2(sys.st)));
}

}  // namespace qt
