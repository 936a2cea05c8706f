#include "link/transfers.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/capcode_step.h"
#include "get/box_texts.h"
#include "get/get.h"
#include "get/lines.h"
#include "link/passes.h"
#include "link/transfer_record.h"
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
        put_at(sys.pf.console, first_col + step * block, 20, std::string(1, mark));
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
void read_pager(System& sys, std::optional<char> mark) {
    Lines lines = cradle_lines(sys);
    sys.pf.console.flush();
    read_pass(lines, read_buffer(sys), mark ? marks(sys, 69, -1, *mark) : Progress{});
}

void write_pager(System& sys, char mark) {
    Lines lines = cradle_lines(sys);
    sys.pf.console.flush();
    write_pass(lines, working_image(sys), marks(sys, 62, 1, mark));
}

bool nothing_read(const System& sys) { return nothing_answered(read_buffer(sys)); }

int bytes_differing(const System& sys) {
    return differing_bytes(working_image(sys), read_buffer(sys));
}

// A refusal in the help box: the error tone, the message, a key.
void refusal(System& sys, std::string_view message) {
    err_sound(sys);
    line(sys, 18, message, 64, 16);
    blank(sys, 19, 64);
    line(sys, 20, box_text::press_any_key, 64, 16);
    blank(sys, 21, 64);
    blank(sys, 22, 64);
    wait_key(sys);
}

// The pager in the cradle must be blank or carry this agent's code. A read in which nothing
// answered is refused whatever the agent's own code is. A refusal is recorded before its key.
Outcome agent_code_check(System& sys, TransferRecord& rec) {
    const auto& got = sys.st.old_16;
    const std::uint8_t code = got[pager_agent_code];
    const bool empty = nothing_read(sys);
    if (!empty && (code == sys.st.old_13[pw::password2] || code == 0)) return Outcome::complete;
    const bool nothing = empty || (code == 0xFF && got[pager_agent_code + 1] == 0xFF);
    const Outcome refused = nothing ? Outcome::not_in_position : Outcome::wrong_agent;
    rec.write(refused);
    refusal(sys, nothing ? tx::not_in_position : tx::wrong_agent);
    return refused;
}

// A result in red (0x04) or green (0x02); the red headline is one cell shorter.
void result_screen(System& sys, bool right, std::string_view headline, bool wipe_row22) {
    sys.pf.console.set_attr(right ? 0x02 : 0x04);
    line(sys, 18, headline, right ? 62 : 61, 16);
    blank(sys, 19, 62);
    line(sys, 20, box_text::press_any_key, 62, 16);
    blank(sys, 21, 62);
    if (wipe_row22) blank(sys, 22, 62);
}

}  // namespace

void getepr(System& sys) {
    TransferRecord rec(sys, Operation::read);
    progress_screen(sys, tx::check, 5);
    read_pager(sys, tx::mark_check);
    if (agent_code_check(sys, rec) != Outcome::complete) return;
    std::copy_n(sys.st.old_16.begin(), pager_bytes, sys.st.old_12.begin());
    sys.st.flag1 = 1;
    rec.write(Outcome::complete);
}

void getepr1(System& sys) {
    TransferRecord rec(sys, Operation::verify);
    Console& con = sys.pf.console;
    con.set_attr(0x0E);
    blank(sys, 18, 62);
    const std::string rule = std::string(8, ' ') + std::string(48, '-') + std::string(6, ' ');
    line(sys, 19, rule, 62);
    line(sys, 20, tx::verify_waiting, 62);
    line(sys, 21, rule, 62);
    blank(sys, 22, 62);
    read_pager(sys, std::nullopt);
    const bool right = bytes_differing(sys) == 0;
    rec.write(right ? Outcome::complete : Outcome::verify_differs);
    if (!right) {
        err_sound(sys);
        result_screen(sys, false, tx::verify_error, false);
        sys.pf.wait_ms(1500);
    } else {
        result_screen(sys, true, tx::verify_right, false);
        con.bell();
        sys.pf.wait_ms(1000);
    }
    wait_key(sys);
}

void outepr(System& sys) {
    TransferRecord rec(sys, Operation::program);
    Console& con = sys.pf.console;
    progress_screen(sys, tx::check, 5);
    read_pager(sys, tx::mark_check);
    if (agent_code_check(sys, rec) != Outcome::complete) return;
    if (const auto fault = rec.keep_backup()) {
        refusal(sys, *fault == RecordFault::backup ? tx::backup_failure : tx::log_failure);
        return;
    }

    progress_screen(sys, tx::transfer, 2);
    write_pager(sys, tx::mark_write);
    put_at(con, 62, 20, std::string(8, ' '));
    con.set_attr(0x0E);
    write_at(con, text_col, 20, tx::verify_after_write);
    read_pager(sys, tx::mark_read_back);

    const bool complete = bytes_differing(sys) == 0;
    rec.write(complete ? Outcome::complete : Outcome::verify_differs);
    if (!complete) {
        err_sound(sys);
        result_screen(sys, false, tx::program_failure, true);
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
