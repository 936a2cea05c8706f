// SPDX-License-Identifier: GPL-3.0-or-later
// The transfers on the settings screen: the help box's waiting lines and progress marks, the
// refusals and the red or green results.
#include "screen/transfer_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "core/shown_text.h"
#include "get/colours.h"
#include "get/get.h"
#include "get/help_box.h"
#include "get/lines.h"
#include "screen/batch_line.h"
#include "screen/transfer_texts.h"

namespace qt {

namespace {

namespace tx = transfer_text;

constexpr std::size_t wide = help_box::wide_width;
constexpr int middle_row = help_box::top_row + 2;  // the waiting line and the progress marks
constexpr std::size_t question_indent = 2;         // the rows of the duplicate question

// The progress box beside the waiting line: eight marks between its frame columns.
namespace progress_box {
constexpr int left = 61;
constexpr int right = 70;
constexpr int first_mark = left + 1;
constexpr int last_mark = right - 1;
constexpr int marks = right - left - 1;
}  // namespace progress_box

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

class ScreenView final : public TransferView {
public:
    explicit ScreenView(System& sys) : sys_(sys) {}

    // A pass shows the screen as it stands before it starts. The check and read-back passes
    // mark from the box's right end leftwards, the write pass from its left end rightwards.
    Progress pass(Pass pass) override {
        Console& con = sys_.pf.console;
        Progress progress;
        switch (pass) {
            case Pass::check:
                progress_screen(tx::check, 5);
                progress = marks(progress_box::last_mark, -1, tx::mark_check);
                break;
            case Pass::write:
                progress_screen(tx::transfer, 2);
                progress = marks(progress_box::first_mark, 1, tx::mark_write);
                break;
            case Pass::read_back:
                write_at(con, progress_box::first_mark, middle_row,
                         std::string(progress_box::marks, ' '));
                con.set_attr(colour::help_text);
                write_at(con, help_box::col, middle_row, tx::verify_after_write);
                progress = marks(progress_box::last_mark, -1, tx::mark_read_back);
                break;
            case Pass::verify: {
                con.set_attr(colour::help_text);
                const std::string rule =
                    std::string(8, ' ') + std::string(48, '-') + std::string(6, ' ');
                const BoxRow rows[] = {{}, {rule}, {tx::verify_waiting}, {rule}, {}};
                write_box(con, rows);
                break;
            }
        }
        con.flush();
        return progress;
    }

    // A refusal after a pass stands in the attribute the progress box's frame left; one
    // before any pass in the help box's own.
    void refused(Refusal why, const std::optional<std::string>& fault) override {
        if (why == Refusal::all_ff_image || why == Refusal::capcode_outside ||
            why == Refusal::list_done || why == Refusal::duplicate || why == Refusal::capcode_past)
            sys_.pf.console.set_attr(colour::help_text);
        refusal(refusal_text(why), fault);
    }

    void result(Operation op, Outcome outcome, const std::optional<std::string>& fault) override {
        const bool right = outcome == Outcome::complete;
        if (!right) err_sound(sys_);
        if (op == Operation::verify)
            result_screen(right, right ? tx::verify_right : tx::verify_error, false,
                          right ? 1000 : 1500, fault);
        else
            result_screen(right, right ? tx::program_complete : tx::program_failure, true, 1500,
                          fault);
    }

    // The store's reason, where it gives one, on the row below.
    void record_lost(const std::optional<std::string>& store_fault) override {
        refusal(store_fault ? tx::pool_failure : tx::record_failure, store_fault);
    }

    // The error tone calls the operator; ENTER alone goes on.
    bool program_again(std::uint32_t capcode1, const Programmed& earlier) override {
        err_sound(sys_);
        const std::string number = std::to_string(capcode1);
        const std::string empty;
        const std::string when =
            earlier.time.empty()
                ? std::string(tx::duplicate_this_run)
                : in_row(earlier.time, filled(tx::duplicate_when, number, empty).size());
        const std::string first = filled(tx::duplicate_when, number, when);
        const std::string second =
            earlier.backup.empty()
                ? std::string(tx::duplicate_no_backup)
                : filled(tx::duplicate_backup,
                         in_row(earlier.backup, filled(tx::duplicate_backup, empty).size()));
        sys_.pf.console.set_attr(colour::help_text);
        const BoxRow rows[] = {{"", wide},
                               {first, wide, question_indent},
                               {second, wide, question_indent},
                               {tx::duplicate_ask, wide, question_indent},
                               {"", wide}};
        write_box(sys_.pf.console, rows);
        sys_.pf.keyboard.drop_typed_ahead();  // SPACE and ENTER pressed together confirm nothing
        return sys_.pf.keyboard.read_key() == key::enter;
    }

    bool take_over(const Unfinished& claim) override {
        err_sound(sys_);
        const std::string first = filled(tx::claim_left, std::to_string(claim.capcode1),
                                         claim.time.substr(0, 19));
        sys_.pf.console.set_attr(colour::help_text);
        const BoxRow rows[] = {{"", wide},
                               {first, wide, 2},
                               {tx::claim_pager, wide, 2},
                               {tx::claim_ask, wide, 2},
                               {"", wide}};
        write_box(sys_.pf.console, rows);
        return sys_.pf.keyboard.read_key() == key::enter;
    }

    // The cursor stands after the result's last line: the new words show there until the
    // redraw.
    void stepped(std::uint32_t word) override { sys_.pf.console.put(word_echo(word)); }
    // The batch line counts the outcome already, under the result that is about to show.
    void ended(const TransferEnd&) override { draw_batch_line(sys_); }

private:
    template <class... Texts>
    static std::string filled(const char* pattern, const Texts&... texts) {
        std::array<char, 128> line{};
        (void)std::snprintf(line.data(), line.size(), pattern, texts.c_str()...);
        return line.data();
    }

    // A field of the log in a row of the question, escaped and cut so that the row keeps to
    // its frame beside the `rest` of its cells.
    static std::string in_row(std::string_view field, std::size_t rest) {
        const std::size_t room = wide - question_indent - rest;
        std::string shown = shown_text(field);
        if (shown.size() > room) {
            shown.resize(room - 3);
            shown += "...";
        }
        return shown;
    }

    static std::string_view refusal_text(Refusal why) {
        switch (why) {
            case Refusal::all_ff_image: return tx::all_ff_image;
            case Refusal::capcode_outside: return tx::capcode_outside;
            case Refusal::not_in_position: return tx::not_in_position;
            case Refusal::wrong_agent: return tx::wrong_agent;
            case Refusal::backup: return tx::backup_failure;
            case Refusal::log: return tx::log_failure;
            case Refusal::list_done: return tx::list_done;
            case Refusal::duplicate: return tx::duplicate_cancelled;
            case Refusal::held: return tx::claim_held;
            case Refusal::capcode_past: return tx::capcode_past;
        }
        return {};
    }

    // The waiting line in the help box and the progress box beside it.
    void progress_screen(std::string_view text, std::size_t indent) {
        sys_.pf.console.set_attr(colour::help_text);
        const BoxRow rows[] = {
            {"", wide}, {"", wide}, {text, wide, indent}, {"", wide}, {"", wide}};
        write_box(sys_.pf.console, rows);
        draw_border(sys_, progress_box::left, progress_box::right, middle_row - 1, middle_row + 1);
    }

    // Each mark shows as its block starts, in the attribute the screen has in force.
    Progress marks(int first_col, int step, char mark) {
        return [this, first_col, step, mark](int block) {
            write_at(sys_.pf.console, first_col + step * block, middle_row, std::string(1, mark));
            sys_.pf.console.flush();
        };
    }

    // A refusal in the help box: the error tone, the message, a key.
    void refusal(std::string_view message, const std::optional<std::string>& fault) {
        err_sound(sys_);
        message_box(sys_, message_rows({message, wide, 16}, wide, fault));
    }

    // A result in red or green, acknowledged with a key after a pause; the red headline is one
    // cell shorter, and a right one rings the bell.
    void result_screen(bool right, std::string_view headline, bool wipe_row22, unsigned pause_ms,
                       const std::optional<std::string>& fault) {
        sys_.pf.console.set_attr(right ? colour::success : colour::failure);
        const auto rows = message_rows(
            {headline, right ? help_box::width : help_box::width - 1, 16}, help_box::width, fault);
        message_box(sys_, std::span(rows).first(wipe_row22 ? 5 : 4),
                    {.bell = right, .pause_ms = pause_ms});
    }

    System& sys_;
};

}  // namespace

std::unique_ptr<TransferView> screen_view(System& sys) { return std::make_unique<ScreenView>(sys); }

}  // namespace qt
