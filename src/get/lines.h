// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-width lines: every help and result line is padded so that it wipes the last.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace qt {

// n blanks, then text, padded with blanks to width.
std::string padded(std::string_view text, std::size_t width, std::size_t indent = 0);
// The text without the characters given at either end: a value without its screen padding.
std::string_view trimmed(std::string_view text, std::string_view chars = " ");
// A field of a CSV line (RFC 4180): quoted, its quotes doubled, where it holds a comma, a quote
// or a line break.
std::string csv_field(std::string_view text);

// One number in a printf pattern, as the screens show numbers.
template <class T>
std::string format(const char* pattern, T value) {
    char text[32];
    (void)std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A capcode word as the capcode items and the programming echo it: "%8lx ".
std::string word_echo(std::uint32_t word);

// Writes text at a place in the current attribute.
void write_at(Console& con, int col, int row, std::string_view text);
// Plain output at a place.
void put_at(Console& con, int col, int row, std::string_view text);

}  // namespace qt
