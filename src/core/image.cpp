// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/image.h"

namespace qt {

namespace {
// Builds the starting image and gives access to the values packed in it. Single-byte values go
// through field_get and field_set, which take a Field's byte, shift and width; capcodes and the
// synthesizer number span several bytes and have functions of their own. The frequency is worked
// out from the stored divider and number, not stored itself. Nothing is cached, so each read
// reflects the bytes as they are now.
constexpr Image fixed_initial_image = {
    0x00, 0x61, 0x00, 0x00, 0x5A, 0x96, 0x00, 0x00,  //
    0x00, 0x14, 0x01, 0x00, 0x6B, 0x80, 0x00, 0x00,  //
    0x96, 0x96, 0x96, 0x96, 0x96, 0x96, 0x00, 0x00,  //
    0xB4, 0xB4, 0xB4, 0xB4, 0xB4, 0xB4, 0x00, 0x00,  //
    0x3E, 0x06, 0x3C, 0x3C, 0x3C, 0x3C, 0x00, 0x00,  //
    0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x00, 0x00,  //
    0x22, 0x20, 0xFF, 0xF1, 0x43, 0xE6, 0x00, 0x00,  //
    0x60, 0x0A, 0x00, 0x0D, 0x70, 0x95, 0x00, 0x00,  // 58: agent code, 60-61: pin
    0x96, 0x96, 0x96, 0x96, 0x96, 0x96, 0x00, 0x00,  //
    0xB4, 0xB4, 0xB4, 0xB4, 0xB4, 0xB4, 0x00, 0x00,  //
    0x3E, 0x06, 0x3C, 0x3C, 0x3C, 0x3C, 0x00, 0x00,  //
    0xCC, 0xCC, 0x22, 0x22, 0x11, 0x11, 0x00, 0x00,  //
};

// A width of 4 gives 0xF and a width of 8 gives 0xFF.
constexpr unsigned mask(Field f) { return (1u << f.width) - 1; }

// Both numbers count from 1. at() throws for one outside the table, including 0, which turns into
// a huge index.
const Field& disp_field(int n, int position) { return field::disp_code.at(n - 1).at(position - 1); }
const Field& mail_field(int n, int position) { return field::mail_bits.at(n - 1).at(position - 1); }
}  // namespace

const FileTail initial_tail = {0x00, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                               0x00, 0x96, 0x96, 0x96, 0x96, 0x96, 0x96, 0xB4, 0xB4, 0xB4, 0xB4,
                               0xB4, 0xB4, 0x3E, 0x06, 0x3C, 0x3C, 0x3C, 0x3C, 0xCC, 0xCC};

// Works on a copy, whose bytes 60 and 61 are then replaced by pin.
Image initial_image(std::uint16_t pin) {
    Image image = fixed_initial_image;
    pin_digits_set(image, pin);
    return image;
}

// In the starting image byte 1 is 0x61, so rate_code (shift 4, width 2) gives 6 & 3 = 2.
unsigned field_get(const Image& image, Field f) { return (image[f.byte] >> f.shift) & mask(f); }

void field_set(Image& image, Field f, unsigned value) {
    const unsigned m = mask(f) << f.shift;
    // The value is cut to the field's width: 0x12 in a 4-bit field stores 2 and does not spill
    // into its neighbour.
    image[f.byte] = static_cast<std::uint8_t>((image[f.byte] & ~m) | ((value << f.shift) & m));
}

// One capcode's bytes lie 8 apart: 16, 24 and 32 for n = 1. The starting image holds 0x96, 0xB4
// and 0x3E there, the word 0x96B43E, which shifted right by 3 is capcode 1234567.
std::uint32_t capcode_word(const Image& image, int n) {
    const int k = n - 1;
    return static_cast<std::uint32_t>(image[field::cap_hi_byte + k]) << 16 |
           static_cast<std::uint32_t>(image[field::cap_mid_byte + k]) << 8 |
           image[field::cap_lo_byte + k];
}

std::uint32_t capcode_get(const Image& image, int n) { return capcode_word(image, n) >> 3; }

void capcode_set(Image& image, int n, std::uint32_t value) {
    const int k = n - 1;
    const std::uint32_t w = value << 3;
    image[field::cap_hi_byte + k] = static_cast<std::uint8_t>(w >> 16);
    image[field::cap_mid_byte + k] = static_cast<std::uint8_t>(w >> 8);
    // Storing capcode 8 over a low byte of 0x3E gives 0x40 from the capcode and 6 from the old
    // flags, so 0x46.
    image[field::cap_lo_byte + k] =
        static_cast<std::uint8_t>((w & 0xF8) | (image[field::cap_lo_byte + k] & 0x07));
}

// The enable bit is one of the three flags, so capcode_set does not disturb it.
bool capcode_enabled(const Image& image, int n) {
    return (image[field::cap_lo_byte + n - 1] & 0x02) != 0;
}

void capcode_toggle_enable(Image& image, int n) { image[field::cap_lo_byte + n - 1] ^= 0x02; }

unsigned disp_code_get(const Image& image, int n, int position) {
    return field_get(image, disp_field(n, position));
}

void disp_code_set(Image& image, int n, int position, unsigned code) {
    field_set(image, disp_field(n, position), code);
}

unsigned mail_bit_get(const Image& image, int n, int position) {
    return field_get(image, mail_field(n, position));
}

void mail_bit_set(Image& image, int n, int position, unsigned bit) {
    field_set(image, mail_field(n, position), bit);
}

void pin_digits_set(Image& image, std::uint16_t digits) {
    image[field::pin_digits_byte] = static_cast<std::uint8_t>(digits >> 8);
    image[field::pin_digits_byte + 1] = static_cast<std::uint8_t>(digits & 0xFF);
}

std::uint32_t synth_n_get(const Image& image) {
    const int b = field::synth_n_byte;
    return static_cast<std::uint32_t>(image[b]) << 16 |
           static_cast<std::uint32_t>(image[b + 1]) << 8 | image[b + 2];
}

void synth_n_set(Image& image, std::uint32_t n) {
    const int b = field::synth_n_byte;
    image[b] = static_cast<std::uint8_t>(n >> 16);
    image[b + 1] = static_cast<std::uint8_t>(n >> 8);
    image[b + 2] = static_cast<std::uint8_t>(n);
}

std::optional<std::uint32_t> frequency_step(unsigned ref_div, int band) {
    if (ref_div == 0) return std::nullopt;
    // Whole hertz, with any fraction dropped before the step is multiplied. Divider 20 and band 2
    // give 25600000 / 5120 = 5000.
    return 12800000u * static_cast<std::uint32_t>(band) / (ref_div * 256u);
}

std::optional<std::uint64_t> frequency_of_image(const Image& image, int band) {
    auto step = frequency_step(field_get(image, field::ref_div), band);
    if (!step) return std::nullopt;
    // The starting image has N = 0x6B80 = 27520, so a step of 5000 gives 137600000 + 21400000 =
    // 159000000 Hz.
    return std::uint64_t{*step} * synth_n_get(image) + 21400000u;
}

void normalise_ideographic_codes(Image& image) {
    const bool ideographic =
        field_get(image, field::country_code) == 0xD && field_get(image, field::ideo_flag_bit) == 1;
    const unsigned code = ideographic ? 0xD : 0xC;
    auto normalise = [&](Field f) {
        const unsigned v = field_get(image, f);
        // Other codes stay as they are.
        if (v == 0xC || v == 0xD) field_set(image, f, code);
    };
    for (int n = 1; n <= 3; ++n)
        for (const Field& f : field::disp_code[n - 1]) normalise(f);
    // All four positions of capcodes 4 to 6 share one field, so the first is enough.
    for (int n = 4; n <= 6; ++n) normalise(field::disp_code[n - 1][0]);
}

}  // namespace qt
