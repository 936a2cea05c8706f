// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "get/help_box.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

// Keys that note when, and over what screen, they were read.
class WatchedKeys final : public KeySource {
public:
    WatchedKeys(const TestClock& clock, const Console& console, std::vector<std::uint16_t> keys)
        : clock_(clock), console_(console), keys_(std::move(keys)) {}
    bool waiting() override { return next_ < keys_.size(); }
    std::uint16_t next() override {
        if (!waiting()) throw ScriptEnd();
        reads.push_back({clock_.now_us_, console_.bells(), console_.col(), console_.row()});
        return keys_[next_++];
    }

    struct Read {
        std::uint64_t at_us;
        unsigned bells;
        int col, row;  // the cursor while the key was awaited
    };
    std::vector<Read> reads;

private:
    const TestClock& clock_;
    const Console& console_;
    std::vector<std::uint16_t> keys_;
    std::size_t next_ = 0;
};

// What a presenter saw on the box's top row, and when.
struct Shows final : Presenter {
    explicit Shows(const TestClock& c) : clock(c) {}
    void show(const Console& con) override {
        std::string row;
        for (int c = 1; c <= Console::cols; ++c) row += static_cast<char>(con.cell(c, 18).ch);
        seen.push_back({clock.now_us_, row});
    }
    const TestClock& clock;
    std::vector<std::pair<std::uint64_t, std::string>> seen;
};

// A scenario's screen and clock with keys of the test's own.
struct Box {
    explicit Box(std::vector<std::uint16_t> script) : keys(s.clock, s.console, std::move(script)) {
        s.console.set_attr(0x70);
        s.console.clear();  // blanks in 0x70: cells the box leaves alone keep it
        s.console.set_presenter(&shows);
    }
    Scenario s;
    WatchedKeys keys;
    Keyboard keyboard{keys, s.console};
    Platform pf{s.console, keyboard, s.clock, s.speaker, s.cradle};
    System sys{s.st, pf};
    Shows shows{s.clock};
};

TEST(MessageBox, RowsPaddedAndIndentedFromTheTopRowInTheCurrentAttribute) {
    Box box({key::enter});
    box.s.console.set_attr(0x0E);
    const BoxRow rows[] = {{"Saved !", 58, 19}, {}, {"Press", 64, 16}, {"long", 69, 15}};
    message_box(box.sys, rows);

    EXPECT_EQ(box.s.text(9, 18, 58), std::string(19, ' ') + "Saved !" + std::string(32, ' '));
    EXPECT_EQ(box.s.text(9, 19, 62), std::string(62, ' '));
    EXPECT_EQ(box.s.text(9, 20, 64), std::string(16, ' ') + "Press" + std::string(43, ' '));
    EXPECT_EQ(box.s.text(9, 21, 69), std::string(15, ' ') + "long" + std::string(50, ' '));
    // Each row takes the attribute over exactly its width, and nothing outside the rows.
    const struct {
        int row, first, last;
    } spans[] = {{18, 9, 66}, {19, 9, 70}, {20, 9, 72}, {21, 9, 77}};
    for (const auto& span : spans) {
        SCOPED_TRACE("row " + std::to_string(span.row));
        EXPECT_EQ(box.s.attr(span.first - 1, span.row), 0x70);
        EXPECT_EQ(box.s.attr(span.first, span.row), 0x0E);
        EXPECT_EQ(box.s.attr(span.last, span.row), 0x0E);
        EXPECT_EQ(box.s.attr(span.last + 1, span.row), 0x70);
    }
    EXPECT_EQ(box.s.attr(9, 17), 0x70);
    EXPECT_EQ(box.s.attr(9, 22), 0x70);  // a four-row box leaves the last row alone
}

TEST(MessageBox, UsualRowsPutTheKeyLineTwoRowsBelowTheMessage) {
    Box box({});
    box.s.console.set_attr(0x0E);
    write_box(box.s.console, press_key_rows({"Done !", 60, 16}, 64));
    const std::string blank(64, ' ');
    EXPECT_EQ(box.s.text(9, 18, 61), std::string(16, ' ') + "Done !" + std::string(39, ' '));
    EXPECT_EQ(box.s.attr(68, 18), 0x0E);  // the message row keeps its own width
    EXPECT_EQ(box.s.attr(69, 18), 0x70);
    EXPECT_EQ(box.s.attr(72, 19), 0x0E);
    EXPECT_EQ(box.s.text(9, 19, 64), blank);
    EXPECT_EQ(box.s.text(9, 20, 64),
              std::string(16, ' ') + "Press any  key  to continue ..." + std::string(17, ' '));
    EXPECT_EQ(box.s.text(9, 21, 64), blank);
    EXPECT_EQ(box.s.text(9, 22, 64), blank);
    EXPECT_EQ(box.s.console.col(), 73);
    EXPECT_EQ(box.s.console.row(), 22);
}

TEST(MessageBox, WaitsForOneKeyAfterTheMessageShows) {
    const struct {
        const char* what;
        KeyWait wait;
        unsigned bells;
        std::vector<unsigned> waits_ms;
        int col, row;  // the cursor during the wait
    } cases[] = {
        {"plain", {}, 0, {}, 71, 19},
        {"bell and pause", {.bell = true, .pause_ms = 1500}, 1, {1500}, 71, 19},
        {"pause", {.pause_ms = 1000}, 0, {1000}, 71, 19},
        {"cursor placed", {.cursor_col = 57, .cursor_row = 21}, 0, {}, 57, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Box box({key::enter, key_of('x')});
        const BoxRow rows[] = {{"Done !", 62, 16}, {}};
        message_box(box.sys, rows, c.wait);

        ASSERT_EQ(box.keys.reads.size(), 1u);  // one key, and no more
        const auto& read = box.keys.reads.front();
        EXPECT_EQ(read.at_us, std::uint64_t{c.waits_ms.empty() ? 0u : c.waits_ms[0]} * 1000);
        EXPECT_EQ(read.bells, c.bells);
        EXPECT_EQ(read.col, c.col);
        EXPECT_EQ(read.row, c.row);
        EXPECT_EQ(box.s.clock.waits_ms, c.waits_ms);
        // The message was on the screen before any wait.
        ASSERT_FALSE(box.shows.seen.empty());
        EXPECT_EQ(box.shows.seen.front().first, 0u);
        EXPECT_EQ(box.shows.seen.front().second.substr(8, 62),
                  std::string(16, ' ') + "Done !" + std::string(40, ' '));
    }
}

// A key without a character ends either wait; read as a character, its scan code stays for
// the next character read.
TEST(MessageBox, ReadAsCharacterLeavesTheScanCodePending) {
    for (bool as_char : {false, true}) {
        SCOPED_TRACE(as_char ? "as character" : "as key");
        Box box({key::down, key_of('7')});
        const BoxRow rows[] = {{"Input data error !", 62, 16}};
        message_box(box.sys, rows, {.as_char = as_char});
        EXPECT_EQ(box.keyboard.read_char(), as_char ? 'P' : '7');
    }
}

}  // namespace
}  // namespace qt::test
