#include "link/transfers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/capcode_step.h"
#include "get/box_texts.h"
#include "get/get.h"
#include "get/lines.h"
#include "link/passes.h"
#include "link/transfer_texts.h"

namespace qt {

namespace {

namespace tx = transfer_text;

constexpr int text_col = 9;

void line(System& sys, int row, std::string_view text, std::size_t width, std::size_t indent = 0) {
    write_at(sys.pf.console, text_col, row, padded(text, width, indent));
}

void blank(System& sys, int row, std::size_t width) { line(sys, row, "", width); }

// The waiting line in the help box and the progress box beside it, port bases taken afresh.
void progress_screen(System& sys, std::string_view text, std::size_t indent) {
    sys.pf.console.set_attr(0x0E);
    for (int row : {18, 19, 21, 22}) blank(sys, row, 64);
    line(sys, 20, text, 64, indent);
    draw_border(sys, 61, 70, 19, 21);
    sys.st.Lpt_addr = sys.pf.port.bios_bases();
}

void wait_key(System& sys) { sys.pf.keyboard.read_key(); }

// Each mark shows as its block starts.
Progress marks(System& sys, int first_col, int step, char mark) {
    return [&sys, first_col, step, mark](int block) {
        write_at(sys.pf.console, first_col + step * block, 20, std::string(1, mark));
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
// from column 69 leftwards, the write pass from column 62 rightwards.
PassEnd read_pager(System& sys, std::optional<char> mark) {
    Lines lines = cradle_lines(sys);
    sys.pf.console.flush();
    return read_pass(lines, read_buffer(sys), mark ? marks(sys, 69, -1, *mark) : Progress{});
}

PassEnd write_pager(System& sys, char mark) {
    Lines lines = cradle_lines(sys);
    sys.pf.console.flush();
    return write_pass(lines, working_image(sys), marks(sys, 62, 1, mark));
}

// Whether anybody answered a read pass, before its bytes say more. A data line low with the bus
// free, or 48 bytes of 0xFF, is no pager: never a pager that happens to hold such bytes.
Outcome heard(const System& sys, const PassEnd& end) {
    if (end.port_fault) return Outcome::port_fault;
    if (!end.line_free || nothing_answered(read_buffer(sys))) return Outcome::not_in_position;
    return Outcome::complete;
}

// A port fault goes in a blank row under the headline, as far right as it fits.
void fault_row(System& sys, const std::optional<std::string>& fault, std::size_t width) {
    if (!fault) return blank(sys, 19, width);
    const std::string text = fault->substr(0, width);
    line(sys, 19, text, width, std::min<std::size_t>(16, width - text.size()));
}

// A verify or read-back: complete only when someone answered with the working image's bytes.
Outcome compared(const System& sys, const PassEnd& end) {
    const Outcome answer = heard(sys, end);
    if (answer == Outcome::complete && differing_bytes(working_image(sys), read_buffer(sys)) != 0)
        return Outcome::verify_differs;
    return answer;
}

// The pager in the cradle must be blank or carry this agent's code. A read in which nothing
// answered is refused whatever the agent's own code is.
Outcome agent_code_check(System& sys, const PassEnd& end) {
    const auto& got = sys.st.old_16;
    const std::uint8_t code = got[pager_agent_code];
    const Outcome answer = heard(sys, end);
    if (answer == Outcome::complete && (code == sys.st.old_13[pw::password2] || code == 0))
        return Outcome::complete;
    err_sound(sys);
    const bool nothing =
        answer != Outcome::complete || (code == 0xFF && got[pager_agent_code + 1] == 0xFF);
    line(sys, 18, nothing ? tx::not_in_position : tx::wrong_agent, 64, 16);
    fault_row(sys, end.port_fault, 64);
    line(sys, 20, box_text::press_any_key, 64, 16);
    blank(sys, 21, 64);
    blank(sys, 22, 64);
    wait_key(sys);
    if (answer != Outcome::complete) return answer;
    return nothing ? Outcome::not_in_position : Outcome::wrong_agent;
}

void record(System& sys, Operation op, Outcome outcome, const Image& image) {
    if (sys.records != nullptr) sys.records->record(op, outcome, image);
}

// A result in red (0x04) or green (0x02); the red headline is one cell shorter.
void result_screen(System& sys, bool right, std::string_view headline, bool wipe_row22,
                   const std::optional<std::string>& fault = std::nullopt) {
    sys.pf.console.set_attr(right ? 0x02 : 0x04);
    line(sys, 18, headline, right ? 62 : 61, 16);
    fault_row(sys, fault, 62);
    line(sys, 20, box_text::press_any_key, 62, 16);
    blank(sys, 21, 62);
    if (wipe_row22) blank(sys, 22, 62);
}

}  // namespace

void getepr(System& sys) {
    progress_screen(sys, tx::check, 5);
    const Outcome checked = agent_code_check(sys, read_pager(sys, tx::mark_check));
    if (checked == Outcome::complete) {
        std::copy_n(sys.st.old_16.begin(), pager_bytes, sys.st.old_12.begin());
        sys.st.flag1 = 1;
    }
    record(sys, Operation::read, checked, sys.st.old_12);
}

void getepr1(System& sys) {
    Console& con = sys.pf.console;
    con.set_attr(0x0E);
    blank(sys, 18, 62);
    const std::string rule = std::string(8, ' ') + std::string(48, '-') + std::string(6, ' ');
    line(sys, 19, rule, 62);
    line(sys, 20, tx::verify_waiting, 62);
    line(sys, 21, rule, 62);
    blank(sys, 22, 62);
    const PassEnd end = read_pager(sys, std::nullopt);
    const Outcome outcome = compared(sys, end);
    const bool right = outcome == Outcome::complete;
    record(sys, Operation::verify, outcome, sys.st.old_12);
    if (!right) {
        err_sound(sys);
        result_screen(sys, false, tx::verify_error, false, end.port_fault);
        sys.pf.wait_ms(1500);
    } else {
        result_screen(sys, true, tx::verify_right, false);
        con.bell();
        sys.pf.wait_ms(1000);
    }
    wait_key(sys);
}

void outepr(System& sys) {
    Console& con = sys.pf.console;
    progress_screen(sys, tx::check, 5);
    if (const Outcome checked = agent_code_check(sys, read_pager(sys, tx::mark_check));
        checked != Outcome::complete) {
        record(sys, Operation::program, checked, sys.st.old_12);
        return;
    }
    if (sys.records != nullptr) sys.records->keep_backup(sys.st);

    progress_screen(sys, tx::transfer, 2);
    const PassEnd wrote = write_pager(sys, tx::mark_write);
    write_at(con, 62, 20, std::string(8, ' '));
    con.set_attr(0x0E);
    write_at(con, text_col, 20, tx::verify_after_write);
    const PassEnd back = read_pager(sys, tx::mark_read_back);

    // A write that nobody could hear or that the port broke fails whatever the read-back shows.
    const std::optional<std::string> fault = wrote.port_fault ? wrote.port_fault : back.port_fault;
    const Outcome outcome = compared(sys, {wrote.line_free && back.line_free, fault});
    const bool complete = outcome == Outcome::complete;
    record(sys, Operation::program, outcome, sys.st.old_12);
    if (!complete) {
        err_sound(sys);
        result_screen(sys, false, tx::program_failure, true, fault);
        sys.pf.wait_ms(1500);
        wait_key(sys);
        return;
    }
    result_screen(sys, true, tx::program_complete, true);
    con.bell();
    sys.pf.wait_ms(1500);
    wait_key(sys);
    // The cursor stands after the last line: the new words show there until the redraw.
    if (sys.st.flagc == 0) con.put(word_echo(increase_capcode1(sys.st)));
    if (sys.st.flagm == 0) con.put(word_echo(increase_capcode2(sys.st)));
}

}  // namespace qt
