// SPDX-License-Identifier: GPL-3.0-or-later
// The 96-byte working image, stored exactly as the pager stores its settings, and the named
// fields that every part reads and writes it through.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qt {

using Image = std::array<std::uint8_t, 96>;
using FileTail = std::array<std::uint8_t, 32>;

// A run of bits inside one byte of the image.
struct Field {
    std::uint8_t byte;
    std::uint8_t shift;  // lowest bit of the run
    std::uint8_t width;
};

namespace field {
inline constexpr Field polarity_bit{0, 7, 1};
inline constexpr Field rate_code{1, 4, 2};
inline constexpr Field ref_div{9, 0, 8};
inline constexpr Field country_code{52, 0, 4};
inline constexpr Field mail_alert_bit{53, 6, 1};
inline constexpr Field date_mdy_bit{53, 3, 1};
inline constexpr Field reminder_code{56, 6, 2};
inline constexpr Field seq_lock_bit{56, 3, 1};
inline constexpr Field seq_lock_code{56, 0, 2};
inline constexpr Field manual_write_off_bit{57, 4, 1};
inline constexpr Field oos_bit{57, 3, 1};
inline constexpr Field ideo_flag_bit{57, 2, 1};
inline constexpr Field oos_code{57, 0, 2};
inline constexpr Field agent_code{58, 0, 8};
inline constexpr Field logo_code{59, 0, 4};
inline constexpr int synth_n_byte = 11;  // 24 bits, big-endian over bytes 11..13
// The pager password: a 16-bit code, entered as four hex digits, over bytes 60, 61.
inline constexpr int pin_digits_byte = 60;
inline constexpr int cap_hi_byte = 16;  // + capcode index 0..5
inline constexpr int cap_mid_byte = 24;
inline constexpr int cap_lo_byte = 32;

// Message display code of capcode n (1..6) at position p (1..4); capcodes 4..6 have one.
inline constexpr std::array<std::array<Field, 4>, 6> disp_code = {{
    {{{40, 4, 4}, {40, 0, 4}, {41, 4, 4}, {41, 0, 4}}},
    {{{42, 4, 4}, {42, 0, 4}, {43, 4, 4}, {43, 0, 4}}},
    {{{44, 4, 4}, {44, 0, 4}, {45, 4, 4}, {45, 0, 4}}},
    {{{48, 4, 4}, {48, 4, 4}, {48, 4, 4}, {48, 4, 4}}},
    {{{48, 0, 4}, {48, 0, 4}, {48, 0, 4}, {48, 0, 4}}},
    {{{49, 4, 4}, {49, 4, 4}, {49, 4, 4}, {49, 4, 4}}},
}};
// Message type bit (1 mail drop, 0 personal) of capcode n at position p.
inline constexpr std::array<std::array<Field, 4>, 6> mail_bits = {{
    {{{49, 3, 1}, {49, 2, 1}, {49, 1, 1}, {49, 0, 1}}},
    {{{50, 7, 1}, {50, 6, 1}, {50, 5, 1}, {50, 4, 1}}},
    {{{50, 3, 1}, {50, 2, 1}, {50, 1, 1}, {50, 0, 1}}},
    {{{51, 7, 1}, {51, 7, 1}, {51, 7, 1}, {51, 7, 1}}},
    {{{51, 6, 1}, {51, 6, 1}, {51, 6, 1}, {51, 6, 1}}},
    {{{51, 5, 1}, {51, 5, 1}, {51, 5, 1}, {51, 5, 1}}},
}};
}  // namespace field

inline constexpr std::uint32_t capcode_min = 8;
inline constexpr std::uint32_t capcode_max = 2097151;

// The image before login; pin is the default pager password as packed BCD (0x7095).
Image initial_image(std::uint16_t pin);
extern const FileTail initial_tail;

unsigned field_get(const Image& image, Field f);
void field_set(Image& image, Field f, unsigned value);  // keeps every other bit of the byte

// Capcode n is 1..6. The capcode word is cap_hi:cap_mid:cap_lo; its low three bits are flags.
std::uint32_t capcode_word(const Image& image, int n);
std::uint32_t capcode_get(const Image& image, int n);
// Stores value << 3 (bits 3..23 of it) and keeps the three flag bits.
void capcode_set(Image& image, int n, std::uint32_t value);
bool capcode_enabled(const Image& image, int n);
void capcode_toggle_enable(Image& image, int n);

unsigned disp_code_get(const Image& image, int n, int position);
void disp_code_set(Image& image, int n, int position, unsigned code);
unsigned mail_bit_get(const Image& image, int n, int position);
void mail_bit_set(Image& image, int n, int position, unsigned bit);

// The pager password code: bits 15..8 into byte 60, bits 7..0 into byte 61.
void pin_digits_set(Image& image, std::uint16_t digits);

std::uint32_t synth_n_get(const Image& image);
void synth_n_set(Image& image, std::uint32_t n);  // bits 23..0

// Hertz of one synthesizer step for the band; none when ref_div is 0.
std::optional<std::uint32_t> frequency_step(unsigned ref_div, int band);
// Pager frequency in hertz; wide enough for any N; none when ref_div is 0.
std::optional<std::uint64_t> frequency_of_image(const Image& image, int band);

// Display codes 0xC and 0xD follow the ideographic condition (country code 0xD with the
// ideographic flag): 0xD while it holds, 0xC otherwise.
void normalise_ideographic_codes(Image& image);

}  // namespace qt
