// SPDX-License-Identifier: GPL-3.0-or-later
// Outside text (a list's field, a file name, a label) as a message may quote it: what it holds
// is seen, and nothing of it acts on the terminal that shows the message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qt {

inline constexpr std::size_t shown_text_limit = 60;

// Control bytes (C0, DEL, C1), backslashes and bytes that are no UTF-8 as escapes (\t, \r, \n,
// \\, \xNN), each escape one character; the first `limit` characters, then "..." where the
// text went on.
std::string shown_text(std::string_view text, std::size_t limit = shown_text_limit);
// The same between single quotes, as a message quotes a field or an argument.
std::string in_quotes(std::string_view text);

}  // namespace qt
