// SPDX-License-Identifier: GPL-3.0-or-later
// Batches of pagers programmed one after another from one working image, as an agent does,
// with and without faults in the cradle.
#include <gtest/gtest.h>

#include <iostream>
#include <random>

#include "editor/transfers.h"
#include "support/cradle_slot.h"
#include "support/scenario.h"

namespace qt::test {
namespace {

constexpr std::uint8_t agent = 0x12;
constexpr std::uint32_t first_capcode1 = 2096652;  // the last pager gets the last capcode
constexpr std::uint32_t first_capcode2 = 1000;
// More than the 152 steps that take capcode 1 from 2097000 past 2097151, so the run goes through
// the wrap and ends at 348.
constexpr int pagers = 500;

// The order matters: the fault test casts 0 to 3 to this type and uses the value as an index into
// its four counters, with none at 0.
enum class Injected { none, removed_at_block, flipped_bit, empty_cradle };

struct Batch {
    // Declared before the scenario, which is handed its address and must not outlive it.
    Slot slot;
    Scenario s{&slot};

    Batch() {
        s.st.old_13[pw::password2] = agent;
        // Byte 58 is among those transferred (58 % 8 is 2), so it reaches each programmed pager.
        s.st.old_12[58] = agent;
        capcode_set(s.st.old_12, 1, first_capcode1);
        capcode_set(s.st.old_12, 2, first_capcode2);
        s.st.flagc = 0;
        s.st.flagm = 0;
    }

    // Puts a blank pager in the cradle, programs it and returns whether the screen said complete.
    bool program_one(Injected fault, std::mt19937& random) {
        // This destroys the previous pager, so a caller must check its memory before the next
        // call.
        slot.pager = std::make_unique<sim::Pager>(s.clock, 1000);
        switch (fault) {
            case Injected::none: break;
            case Injected::removed_at_block:
                slot.pager->remove_after_blocks(static_cast<int>(random() % 24));
                break;
            case Injected::flipped_bit:
                // The range covers the 48 transferred bytes and the 8 bits of each.
                slot.pager->flip_bit(static_cast<int>(random() % 48),
                                     static_cast<int>(random() % 8));
                break;
            case Injected::empty_cradle: slot.pager->remove(); break;
        }
        s.keys.add(key::enter);  // the result or refusal screen waits for a key
        outepr(s.sys);
        // A key left over would mean that the screen never waited, and it would answer the next
        // pager's screen instead.
        EXPECT_EQ(s.keys.left(), 0u);
        return s.text(25, 18, 27) == "Program data is complete  !";
    }

    // What the pager must hold: the 48 transferred bytes of the image it was programmed from.
    static void expect_holds(const sim::Memory& memory, const Image& image, int pager) {
        for (std::size_t n = 0; n < 64; ++n)
            if (n % 8 < 6) {
                ASSERT_EQ(memory[n], image[n]) << "pager " << pager << " byte " << n;
            }
    }
};

std::uint32_t capcode1_of(int good) {
    // Capcode 1 is kept to 21 bits: 151 good pagers give 2097151, and 152 give 0.
    return (first_capcode1 + static_cast<std::uint32_t>(good)) & 0x1FFFFF;
}
std::uint32_t capcode2_of(int good) {
    // Capcode 2 cycles through eight values: 1000 to 1007, then 1000 again at the eighth good
    // pager.
    return first_capcode2 + static_cast<std::uint32_t>(good % 8);
}

TEST(Batch, FiveHundredPagersGetConsecutiveCapcodes) {
    Batch b;
    std::mt19937 random(1);
    for (int k = 0; k < pagers; ++k) {
        const Image programmed = b.s.st.old_12;
        ASSERT_EQ(capcode_get(programmed, 1), capcode1_of(k)) << "pager " << k;
        ASSERT_EQ(capcode_get(programmed, 2), capcode2_of(k)) << "pager " << k;
        ASSERT_TRUE(b.program_one(Injected::none, random)) << "pager " << k;
        Batch::expect_holds(b.slot.pager->memory(), programmed, k);
        ASSERT_TRUE(b.slot.pager->faults().empty()) << to_string(b.slot.pager->faults()[0]);
        // Only the two capcode words move between pagers, and not past the last capcode.
        Image expected = programmed;
        if (k + 1 < pagers) {
            capcode_set(expected, 1, capcode1_of(k + 1));
            capcode_set(expected, 2, capcode2_of(k + 1));
        }
        ASSERT_EQ(b.s.st.old_12, expected) << "pager " << k;
    }
    // Past the last capcode the batch ends, where stepping would wrap to 0.
    EXPECT_EQ(capcode_get(b.s.st.old_12, 1), 2097151u);
    EXPECT_FALSE(b.program_one(Injected::none, random));
    EXPECT_NE(b.s.screen().find("Capcode past 2097151"), std::string::npos);
    std::cout << "[ counts   ] " << pagers << " pagers programmed, capcode 1 from "
              << first_capcode1 << " to " << capcode_get(b.s.st.old_12, 1) << "\n";
}

TEST(Batch, FaultsNeverPassAndNeverStepTheCapcodes) {
    Batch b;
    std::mt19937 random(7);
    int good = 0;
    std::array<int, 4> injected{};
    for (int k = 0; k < pagers; ++k) {
        // A quarter of the pagers get no fault; the others draw 1, 2 or 3, so each kind also comes
        // about a quarter of the time.
        const auto fault = static_cast<Injected>(random() % 4 == 0 ? 0 : 1 + random() % 3);
        ++injected[static_cast<std::size_t>(fault)];
        const Image programmed = b.s.st.old_12;
        const bool complete = b.program_one(fault, random);
        if (fault != Injected::none) {
            ASSERT_FALSE(complete) << "pager " << k << " fault " << static_cast<int>(fault);
            ASSERT_EQ(b.s.st.old_12, programmed) << "pager " << k;  // nothing stepped
            continue;
        }
        ASSERT_TRUE(complete) << "pager " << k;
        Batch::expect_holds(b.slot.pager->memory(), programmed, k);
        // Counted before the checks because the image already holds the next pager's capcodes.
        // Failed pagers do not count, so this falls behind k.
        ++good;
        ASSERT_EQ(capcode_get(b.s.st.old_12, 1), capcode1_of(good)) << "pager " << k;
        ASSERT_EQ(capcode_get(b.s.st.old_12, 2), capcode2_of(good)) << "pager " << k;
    }
    std::cout << "[ counts   ] " << pagers << " pagers: " << injected[0]
              << " without a fault (all complete), " << injected[1] << " removed at a block, "
              << injected[2] << " with a flipped bit, " << injected[3]
              << " empty cradles (none complete)\n";
}

}  // namespace
}  // namespace qt::test
