// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace qt {
namespace {

// Checks the accessors of the byte image against known bytes: the start content, capcodes, display
// codes, mail bits, the frequency and the ideographic codes. Tests write through an accessor and
// look at the raw bytes, or set raw bytes and read through an accessor, so the layout itself is
// pinned down. An image is built afresh in each test, so they do not depend on their order.
TEST(Image, InitialContentDecodes) {
    const Image image = initial_image(0x7095);
    // Bytes 16, 24 and 32 hold capcode 1: 0x96, 0xB4 and the top five bits of 0x3E (00111) join to
    // 0x12D687. Capcode 2 ends in 0x06, whose top five bits are 0, hence 0x12D680.
    EXPECT_EQ(capcode_get(image, 1), 0x12D687u);
    EXPECT_EQ(capcode_get(image, 2), 0x12D680u);
    for (int n = 3; n <= 6; ++n) EXPECT_EQ(capcode_get(image, n), 0x12D687u) << n;
    // The enable flag is bit 1 of the capcode's third byte: set in 0x3E and 0x06, clear in 0x3C.
    EXPECT_TRUE(capcode_enabled(image, 1));
    EXPECT_TRUE(capcode_enabled(image, 2));
    EXPECT_FALSE(capcode_enabled(image, 3));
    EXPECT_EQ(image[60], 0x70);
    EXPECT_EQ(image[61], 0x95);
    EXPECT_EQ(field_get(image, field::country_code), 3u);
    EXPECT_EQ(field_get(image, field::logo_code), 13u);
    EXPECT_EQ(field_get(image, field::oos_code), 2u);
    EXPECT_EQ(frequency_of_image(image, 2), 159000000u);
    EXPECT_EQ(initial_image(0x1234)[60], 0x12);
}

// The published bytes, carried ones, row gaps and local rows included, as hex rows.
TEST(Image, InitialBytesAndFileTail) {
    auto bytes_of = [](const char* hex) {
        std::vector<std::uint8_t> out;
        for (const char* p = hex; *p != '\0';) {
            // The text may hold only hex digits and spaces: p moves on by what strtoul has read,
            // so each call has to start at a digit.
            if (*p == ' ') {
                ++p;
                continue;
            }
            char* end = nullptr;
            out.push_back(static_cast<std::uint8_t>(std::strtoul(p, &end, 16)));
            p = end;
        }
        return out;
    };
    const auto image = bytes_of(
        "00 61 00 00 5A 96 00 00  00 14 01 00 6B 80 00 00  96 96 96 96 96 96 00 00 "
        "B4 B4 B4 B4 B4 B4 00 00  3E 06 3C 3C 3C 3C 00 00  22 22 22 22 22 22 00 00 "
        "22 20 FF F1 43 E6 00 00  60 0A 00 0D 12 34 00 00  96 96 96 96 96 96 00 00 "
        "B4 B4 B4 B4 B4 B4 00 00  3E 06 3C 3C 3C 3C 00 00  CC CC 22 22 11 11 00 00");
    // The tail has the same three capcode rows, but packed, six bytes each without the two-byte
    // gaps.
    const auto tail = bytes_of(
        "00 61 00 00 00 00 00 00 00 00 00 00 96 96 96 96 96 96 B4 B4 B4 B4 B4 B4 "
        "3E 06 3C 3C 3C 3C CC CC");
    const Image made = initial_image(0x1234);
    // Comparing vectors checks the sizes too, 96 bytes here and 32 for the tail.
    EXPECT_EQ(std::vector<std::uint8_t>(made.begin(), made.end()), image);
    EXPECT_EQ(std::vector<std::uint8_t>(initial_tail.begin(), initial_tail.end()), tail);
}

TEST(Image, CapcodeSetKeepsFlagBits) {
    Image image = initial_image(0x7095);
    // The largest capcode, 21 one bits. The third byte takes five of them as 0xF8 and keeps its
    // low bits 110, which gives 0xFE.
    capcode_set(image, 1, 2097151);
    EXPECT_EQ(image[16], 0xFF);
    EXPECT_EQ(image[24], 0xFF);
    EXPECT_EQ(image[32], 0xFE);
    EXPECT_EQ(capcode_get(image, 1), 2097151u);
    EXPECT_TRUE(capcode_enabled(image, 1));

    // 8 shifted left by three is 0x40, and the kept 0x06 makes it 0x46.
    capcode_set(image, 2, 8);
    EXPECT_EQ(image[17], 0x00);
    EXPECT_EQ(image[25], 0x00);
    EXPECT_EQ(image[33], 0x46);

    capcode_toggle_enable(image, 2);
    EXPECT_FALSE(capcode_enabled(image, 2));
    EXPECT_EQ(image[33], 0x44);
}

TEST(Image, DisplayAndTypeFieldsTouchOnlyTheirBits) {
    Image image{};
    // The two nibbles differ, so a write to the wrong half or a stray bit shows.
    image.fill(0xA5);
    // Codes lie two to a byte from byte 40, high nibble first, so position 3 is the high half of
    // byte 41.
    disp_code_set(image, 1, 3, 0xC);
    EXPECT_EQ(image[41], 0xC5);
    disp_code_set(image, 2, 2, 0x0);
    EXPECT_EQ(image[42], 0xA0);
    disp_code_set(image, 5, 4, 0x1);  // one code for all positions: low nibble of byte 48
    EXPECT_EQ(image[48], 0xA1);
    EXPECT_EQ(disp_code_get(image, 5, 1), 0x1u);
    disp_code_set(image, 6, 1, 0x2);
    EXPECT_EQ(image[49], 0x25);

    mail_bit_set(image, 1, 1, 0);  // byte 49 bit 3
    EXPECT_EQ(image[49], 0x25 & ~0x08);
    mail_bit_set(image, 2, 4, 0);  // byte 50 bit 4
    EXPECT_EQ(image[50], 0xA5 & ~0x10);
    // Bit 7 is set in 0xA5, so clearing it shows: 1010 0101 becomes 0010 0101, and bit 5, read
    // below, is still 1.
    mail_bit_set(image, 4, 2, 0);  // byte 51 bit 7
    EXPECT_EQ(image[51], 0x25);
    EXPECT_EQ(mail_bit_get(image, 6, 3), 1u);  // byte 51 bit 5
}

TEST(Image, FrequencyTable) {
    struct Case {
        int band;
        std::uint8_t ref_div;
        std::uint32_t n;
        std::uint64_t hz;
    };
    // The frequency is N times the step plus 21400000. The step is 100000 / ref_div in band 2 and
    // 150000 / ref_div in band 3, in whole hertz: 0x14 is 20, so 27520 * 5000 + 21400000 =
    // 159000000.
    const Case cases[] = {
        {2, 0x14, 27520, 159000000},
        {3, 0x18, 70496, 462000000},
        {3, 0x14, 57148, 450010000},
        {2, 0x18, 1, 4166 + 21400000},  // the step's remainder is dropped
        {2, 0x10, 21202, 153912500},
        {3, 0x01, 0xFFFFFF, std::uint64_t{150000} * 0xFFFFFF + 21400000},  // beyond 32 bits
    };
    for (const Case& c : cases) {
        Image image = initial_image(0x7095);
        image[9] = c.ref_div;
        synth_n_set(image, c.n);
        EXPECT_EQ(frequency_of_image(image, c.band), c.hz)
            << "ref_div " << int{c.ref_div} << " N " << c.n;
    }
    Image image = initial_image(0x7095);
    // No step can be worked out from a zero divisor, so the result is empty and callers have to
    // test for that.
    image[9] = 0;
    EXPECT_FALSE(frequency_of_image(image, 2).has_value());
}

TEST(Image, IdeographicCodesFollowTheCondition) {
    Image image = initial_image(0x7095);
    image[40] = 0xCC;
    image[41] = 0xC2;
    image[48] = 0xC7;
    image[49] = 0xD3;  // capcode 6 high nibble; low nibble is mail bits
    field_set(image, field::country_code, 0xD);
    field_set(image, field::ideo_flag_bit, 1);
    normalise_ideographic_codes(image);
    EXPECT_EQ(image[40], 0xDD);
    EXPECT_EQ(image[41], 0xD2);
    EXPECT_EQ(image[48], 0xD7);  // 7 shows as I and stays
    EXPECT_EQ(image[49], 0xD3);
    // Country code 0xD alone is not enough: without the flag the codes go back from D to C, even
    // the D that byte 49 had from the start.
    field_set(image, field::ideo_flag_bit, 0);
    normalise_ideographic_codes(image);
    EXPECT_EQ(image[40], 0xCC);
    EXPECT_EQ(image[41], 0xC2);
    EXPECT_EQ(image[49], 0xC3);  // the mail bits in the low nibble are no display code
}

}  // namespace
}  // namespace qt
