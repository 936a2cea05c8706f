// SPDX-License-Identifier: GPL-3.0-or-later
// Transfers on a cradle where nothing answers, the line lies, or the port fails: never a
// "complete" or "right", always the outcome that says why.
#include <gtest/gtest.h>

#include "app/cradle.h"
#include "editor/transfers.h"
#include "get/lines.h"
#include "support/cradle_slot.h"
#include "support/line_faults.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

constexpr std::uint8_t agent = 0x12;

struct Outcomes final : Records {
    std::vector<std::pair<Operation, Outcome>> seen;
    std::optional<RecordFault> keep_backup(const State&, RecordNotes&) override {
        return std::nullopt;
    }
    bool record(Operation op, Outcome outcome, const State&, const RecordNotes&) override {
        seen.emplace_back(op, outcome);
        return lines_written;
    }
    bool lines_written = true;
};

enum class Cradle { blank_pager, empty, removed_in_write, stuck_low, stuck_high };

// One transfer on one cradle, from the settings screen's state after a login.
struct OneTransfer {
    Slot slot;
    LineFaults line{slot};
    Scenario s{&line};
    Outcomes outcomes;

    explicit OneTransfer(Cradle cradle, std::optional<std::uint8_t> image_fill = std::nullopt) {
        slot.pager = std::make_unique<sim::Pager>(s.clock, 1000);
        if (cradle == Cradle::empty) slot.pager->remove();
        if (cradle == Cradle::removed_in_write) slot.pager->remove_after_blocks(8 + 3);
        if (cradle == Cradle::stuck_low) line.stuck = LineFaults::Stuck::low;
        if (cradle == Cradle::stuck_high) line.stuck = LineFaults::Stuck::high;
        s.sys.records = &outcomes;
        s.st.old_13[pw::password2] = agent;
        s.st.old_12[58] = agent;
        if (image_fill)
            for (std::size_t n = 0; n < 64; ++n)
                if (n % 8 < 6) s.st.old_12[n] = *image_fill;
        s.cradle.Lpt_addr = {sim::Pager::base, 0};
        s.st.flagc = 0;
        s.st.flagm = 0;
    }

    void transfer(Operation op) {
        s.keys.add(key::enter);
        switch (op) {
            case Operation::read: getepr(s.sys); break;
            case Operation::verify: getepr1(s.sys); break;
            case Operation::program: outepr(s.sys); break;
        }
        EXPECT_EQ(s.keys.left(), 0u);
    }
    std::string headline() const { return s.text(25, 18, 34); }
};

std::string cut(std::string_view text) { return padded(text, 34).substr(0, 34); }

const char* op_name(Operation op) {
    return op == Operation::read ? "read" : op == Operation::verify ? "verify" : "program";
}

TEST(NoPagerAnswered, EveryTransferFailsAndChangesNothing) {
    struct Case {
        const char* name;
        Operation op;
        Cradle cradle;
        std::optional<std::uint8_t> image_fill;
        std::string_view headline;
        Outcome outcome = Outcome::not_in_position;
    };
    // An all-FF image is refused before the port: the pager it would make reads as no pager.
    const Case cases[] = {
        {"all-FF image, empty cradle", Operation::verify, Cradle::empty, 0xFF,
         "Verify  data is error    !"},
        {"all-FF image, pager gone in the write", Operation::program, Cradle::removed_in_write,
         0xFF, "Image data all 0xFF , pager not programmed  !", Outcome::all_ff_image},
        {"all-FF image, line stuck high", Operation::program, Cradle::stuck_high, 0xFF,
         "Image data all 0xFF , pager not programmed  !", Outcome::all_ff_image},
        {"line stuck low, read", Operation::read, Cradle::stuck_low, std::nullopt,
         "Pager is not in proper position  !"},
        {"line stuck low, all-zero image", Operation::verify, Cradle::stuck_low, 0x00,
         "Verify  data is error    !"},
        {"line stuck low, all-zero image but capcode 1", Operation::program, Cradle::stuck_low,
         0x00, "Pager is not in proper position  !"},
    };
    for (const Case& c : cases) {
        OneTransfer run(c.cradle, c.image_fill);
        if (c.op == Operation::program && c.image_fill == 0x00)
            capcode_set(run.s.st.old_12, 1, 1000);
        const Image before = run.s.st.old_12;
        run.transfer(c.op);
        const std::string name = std::string(c.name) + ", " + op_name(c.op);
        EXPECT_EQ(run.headline(), cut(c.headline)) << name;
        EXPECT_EQ(run.s.st.old_12, before) << name;  // nothing read in, nothing stepped
        EXPECT_EQ(run.s.st.flag1, 0) << name;
        EXPECT_EQ(run.s.speaker.error_tones(), 1u) << name;
        EXPECT_EQ(run.outcomes.seen,
                  (std::vector<std::pair<Operation, Outcome>>{{c.op, c.outcome}}))
            << name;
    }
}

// A line low before the write pass fails the programming, though the read-back matches.
TEST(NoPagerAnswered, ALineLowBeforeTheWritePassFailsTheProgramming) {
    OneTransfer run(Cradle::stuck_low, 0x00);
    capcode_set(run.s.st.old_12, 1, 1000);
    run.line.stuck_in_pass = 1;
    const Image before = run.s.st.old_12;
    run.transfer(Operation::program);
    EXPECT_EQ(run.line.pass_ends.size(), 3u);
    EXPECT_EQ(run.headline(), cut("Program data is failure  !"));
    EXPECT_EQ(run.s.st.old_12, before);
    EXPECT_EQ(run.outcomes.seen, (std::vector<std::pair<Operation, Outcome>>{
                                     {Operation::program, Outcome::not_in_position}}));
}

// The port fails in a pass: the transfer fails, says so and names the device and error in the
// blank row under its headline.
TEST(PortFault, EndsTheTransferAsFailedAndNamesTheFault) {
    // Accesses of a read pass and a write pass, as a good cradle sees them.
    OneTransfer clean(Cradle::blank_pager);
    clean.transfer(Operation::program);
    ASSERT_EQ(clean.line.pass_ends.size(), 3u);
    const long check = clean.line.pass_ends[0];
    const long write = clean.line.pass_ends[1] - check;
    struct Case {
        const char* name;
        Operation op;
        long fail_after;
        std::string_view headline;
    };
    const Case cases[] = {
        {"read pass", Operation::read, 0, "Pager is not in proper position  !"},
        {"verify pass", Operation::verify, 100, "Verify  data is error    !"},
        {"check pass", Operation::program, check - 1, "Pager is not in proper position  !"},
        {"write pass", Operation::program, check + write / 2, "Program data is failure  !"},
        {"read-back pass", Operation::program, check + write + 1, "Program data is failure  !"},
    };
    for (const Case& c : cases) {
        OneTransfer run(Cradle::blank_pager);
        run.line.fail_after = c.fail_after;
        const Image before = run.s.st.old_12;
        run.transfer(c.op);
        EXPECT_EQ(run.headline(), cut(c.headline)) << c.name;
        EXPECT_EQ(run.s.text(9, 19, 62).find(port_fault_line), 16u)
            << c.name << ": " << run.s.row_text(19);
        EXPECT_EQ(run.s.st.old_12, before) << c.name;
        EXPECT_EQ(run.outcomes.seen,
                  (std::vector<std::pair<Operation, Outcome>>{{c.op, Outcome::port_fault}}))
            << c.name;
    }
}

// The default port absent: every transfer finds no pager, as an empty cradle, and says why in
// the row under its message, where a port fault would be named. An empty cradle says nothing
// there.
TEST(AbsentPort, EveryTransferSaysWhyUnderItsMessage) {
    const std::string why = "cannot open /dev/parport97: No such file or directory";
    struct Case {
        Operation op;
        std::string_view headline;
    };
    const Case cases[] = {
        {Operation::read, "Pager is not in proper position  !"},
        {Operation::verify, "Verify  data is error    !"},
        {Operation::program, "Pager is not in proper position  !"},
    };
    for (const char* device : {"/dev/parport97", "empty"}) {
        for (const Case& c : cases) {
            const std::string name = std::string(device) + ", " + op_name(c.op);
            TestClock clock;
            auto opened = open_cradle(
                {.table = cradle_backends(), .device = device, .named = false, .phases = {0}},
                clock);
            ASSERT_TRUE(std::holds_alternative<std::unique_ptr<qt::Cradle>>(opened)) << name;
            qt::Cradle& cradle = *std::get<std::unique_ptr<qt::Cradle>>(opened);
            Scenario s(cradle);
            Outcomes outcomes;
            s.sys.records = &outcomes;
            cradle.take_bases();
            s.keys.add(key::enter);
            if (c.op == Operation::read) getepr(s.sys);
            if (c.op == Operation::verify) getepr1(s.sys);
            if (c.op == Operation::program) outepr(s.sys);
            EXPECT_EQ(s.text(25, 18, 34), cut(c.headline)) << name;
            if (device == std::string("empty")) {
                EXPECT_EQ(s.text(9, 19, 62), std::string(62, ' ')) << name;
            } else {
                EXPECT_NE(s.row_text(19).find(why), std::string::npos) << s.row_text(19);
            }
            EXPECT_EQ(
                outcomes.seen,
                (std::vector<std::pair<Operation, Outcome>>{{c.op, Outcome::not_in_position}}))
                << name;
        }
    }
}

// Marks and the blanks that take them away are text in the attribute the progress box left;
// only the read-back's marks follow its waiting line's 0x0E.
TEST(ProgressMarks, TakeTheCurrentAttribute) {
    struct Seen final : Port {
        Port& to;
        const Scenario* on = nullptr;
        std::vector<std::string> box;  // the box's inside, character and attribute, as it changes
        explicit Seen(Port& t) : to(t) {}
        std::array<std::uint16_t, 2> bios_bases() override { return to.bios_bases(); }
        void out(std::uint16_t port, std::uint8_t value) override {
            std::string now;
            for (int col = 62; col <= 69; ++col) {
                now += on->text(col, 20, 1);
                now += static_cast<char>(on->attr(col, 20));
            }
            if (box.empty() || box.back() != now) box.push_back(now);
            to.out(port, value);
        }
        std::uint8_t in(std::uint16_t port) override { return to.in(port); }
    };
    Slot slot;
    Seen seen(slot);
    Scenario s(&seen);
    seen.on = &s;
    slot.pager = std::make_unique<sim::Pager>(s.clock, 1000);
    s.st.old_13[pw::password2] = agent;
    s.st.old_12[58] = agent;
    s.keys.add(key::enter);
    outepr(s.sys);
    auto all = [](char ch, char attr) {
        std::string out;
        for (int i = 0; i < 8; ++i) out += {ch, attr};
        return out;
    };
    const std::vector<std::string>& box = seen.box;
    ASSERT_EQ(box.size(), 3u * 9);
    EXPECT_EQ(box[8], all('\x11', '\x1F'));   // the check pass's marks
    EXPECT_EQ(box[17], all('\xDD', '\x1F'));  // the write pass's marks
    EXPECT_EQ(box[18], all(' ', '\x1F'));     // the marks gone, before the read-back
    EXPECT_EQ(box[26], all('\xDB', '\x0E'));  // the read-back's marks
}

}  // namespace
}  // namespace qt::test

namespace qt::test {
namespace {

// A record line that could not be written is said, with the error tone and a key, before the
// result; the transfer itself stands: a programmed pager still steps its capcodes, and the
// verify of a blank pager against the image still differs.
TEST(LostRecordLine, IsSaidBeforeTheResult) {
    for (Operation op : {Operation::read, Operation::verify, Operation::program}) {
        OneTransfer run(Cradle::blank_pager);
        run.outcomes.lines_written = false;
        const std::uint32_t capcode1 = capcode_get(run.s.st.old_12, 1);
        if (op != Operation::read) run.s.keys.add(key::enter);  // a read's result waits for none
        run.transfer(op);
        EXPECT_EQ(run.s.speaker.error_tones(), op == Operation::verify ? 2u : 1u) << op_name(op);
        ASSERT_EQ(run.outcomes.seen.size(), 1u) << op_name(op);
        if (op == Operation::program) {
            EXPECT_EQ(run.headline(), cut("Program data is complete  !"));
            EXPECT_EQ(capcode_get(run.s.st.old_12, 1), capcode1 + 1);
        }
    }
}

}  // namespace
}  // namespace qt::test
