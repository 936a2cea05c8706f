// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capcode_step.h"

#include <gtest/gtest.h>

namespace qt::test {
namespace {

// Steps the capcodes held in a State and checks both the stored value and the number returned.
// Capcode 1 counts up by one and wraps to 0 after 2097151, while capcode 2 goes round within eight
// values and leaves capcode 1 alone.
TEST(CapcodeStep, Capcode1CountsOnKeepingItsFlagBits) {
    struct Case {
        std::uint32_t from, to, echoed;
    };
    for (const Case c : {Case{1000, 1001, 0x1f48}, Case{8, 9, 0x48},
                         Case{2097150, 2097151, 0xfffff8}, Case{2097151, 0, 0x1000000}}) {
        State st(0x7095);
        capcode_set(st.old_12, 1, c.from);
        st.old_12[field::cap_lo_byte] =
            static_cast<std::uint8_t>((st.old_12[field::cap_lo_byte] & 0xF8) | 0x05);
        // The result is the new capcode times 8, before the cut to 21 bits: 1001 gives 0x1f48, and
        // stepping 2097151 gives 0x1000000 although 0 is stored.
        EXPECT_EQ(increase_capcode1(st), c.echoed) << c.from;
        EXPECT_EQ(capcode_get(st.old_12, 1), c.to) << c.from;
        EXPECT_EQ(st.old_12[field::cap_lo_byte] & 0x07, 0x05) << c.from;
    }
}

TEST(CapcodeStep, Capcode2RunsACycleOfEight) {
    State st(0x7095);
    capcode_set(st.old_12, 2, 1000);
    std::vector<std::uint32_t> seen;
    for (int i = 0; i < 26; ++i) {
        seen.push_back(capcode_get(st.old_12, 2));
        increase_capcode2(st);
    }
    std::vector<std::uint32_t> cycles;  // every group of eight alike, not only the first
    cycles.reserve(26);
    for (int i = 0; i < 26; ++i) cycles.push_back(1000 + static_cast<std::uint32_t>(i % 8));
    EXPECT_EQ(seen, cycles);
    EXPECT_EQ(capcode_get(st.old_12, 1),
              capcode_get(State(0x7095).old_12, 1));  // capcode 1 untouched
}

TEST(CapcodeStep, Capcode2SteppedBackBelowZeroWrapsIn21Bits) {
    State st(0x7095);
    capcode_set(st.old_12, 2, 3);
    st.m1 = 7;
    // 3 - 7 = -4, which times 8 is 0xffffffe0 in 32 bits; kept in 21 bits, -4 is 2097152 - 4 =
    // 2097148.
    EXPECT_EQ(increase_capcode2(st), 0xffffffe0u);
    EXPECT_EQ(capcode_get(st.old_12, 2), 2097148u);
    EXPECT_EQ(st.m1, 0);
}

}  // namespace
}  // namespace qt::test

namespace qt::test {
namespace {

// The batch takes the k-th step at once, the screen steps one pager at a time: the same
// capcodes for every k, from every place in a group of eight, up to the last capcode.
TEST(CapcodeStep, TheKthStepIsKStepsOfOne) {
    struct Start {
        std::uint32_t capcode1, capcode2;
        std::int16_t m1;
    };
    for (const Start start : {Start{1000, 800, 0}, Start{8, 8, 0}, Start{2096000, 2097144, 3},
                              Start{500000, 1200, 7}}) {
        State from(0x7095);
        capcode_set(from.old_12, 1, start.capcode1);
        capcode_set(from.old_12, 2, start.capcode2);
        from.m1 = start.m1;
        State screen = from;
        for (std::uint64_t k = 0; k < 1200; ++k) {
            const Stepped at_once = step_capcodes(from, {.capcode1 = true, .capcode2 = true}, k);
            ASSERT_EQ(at_once.capcode1, capcode_get(screen.old_12, 1)) << start.capcode1 << " " << k;
            ASSERT_EQ(at_once.capcode2, capcode_get(screen.old_12, 2)) << start.capcode1 << " " << k;
            ASSERT_EQ(at_once.m1, screen.m1) << start.capcode1 << " " << k;
            if (!step_capcodes(screen, {.capcode1 = true, .capcode2 = true}, 1).in_range()) {
                EXPECT_GT(start.capcode1 + k + 1, last_capcode);
                break;
            }
            (void)increase_capcode1(screen);
            (void)increase_capcode2(screen);
        }
    }
}

}  // namespace
}  // namespace qt::test

namespace qt::test {
namespace {

// Only the capcodes that step are held to the range: a capcode 2 that stays as it is (the
// fresh image's 0 among them) never stops capcode 1 stepping, nor the other way round.
TEST(CapcodeStep, ACapcodeThatDoesNotStepNeverEndsTheStepping) {
    struct Case {
        Stepping stepping;
        std::uint32_t capcode1, capcode2;
        bool in_range;
    };
    for (const Case c : {Case{{.capcode1 = true}, 1000, 0, true},
                         Case{{.capcode2 = true}, 0, 1000, true},
                         Case{{.capcode1 = true}, last_capcode, 1000, false},
                         Case{{.capcode1 = true, .capcode2 = true}, 1000, 0, false}}) {
        State st(0x7095);
        capcode_set(st.old_12, 1, c.capcode1);
        capcode_set(st.old_12, 2, c.capcode2);
        EXPECT_EQ(step_capcodes(st, c.stepping, 1).in_range(), c.in_range)
            << c.capcode1 << " " << c.capcode2;
    }
}

}  // namespace
}  // namespace qt::test
