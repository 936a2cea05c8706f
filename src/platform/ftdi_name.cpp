// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/ftdi_usb.h"

namespace qt {

namespace {

// Splits a cradle's FTDI name at its first two colons into hexadecimal ids and an optional serial
// number or index, and answers the usage line when a part is malformed.
constexpr const char* usage = "--cradle ftdi:[VID:PID[:SERIAL|:INDEX]] takes hexadecimal ids";

std::optional<std::uint16_t> hex_id(std::string_view text) {
    std::uint16_t id = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, id, 16);
    // from_chars stops at the first character that is no hex digit, so ptr must have reached the
    // end: "6014" gives 0x6014, while "60g4" and "06014" are refused.
    if (text.empty() || text.size() > 4 || ec != std::errc{} || ptr != end) return std::nullopt;
    return id;
}

}  // namespace

std::variant<FtdiName, std::string> parse_ftdi_name(const std::string& name) {
    FtdiName parsed;
    if (name.empty()) return parsed;
    const auto first = name.find(':');
    if (first == std::string::npos) return std::string(usage);
    const auto second = name.find(':', first + 1);
    parsed.vid = hex_id(std::string_view(name).substr(0, first));
    // Without a second colon the count is larger than what is left, and substr then runs to the
    // end of the name.
    parsed.pid = hex_id(std::string_view(name).substr(first + 1, second - first - 1));
    if (!parsed.vid || !parsed.pid) return std::string(usage);
    if (second == std::string::npos) return parsed;
    const std::string last = name.substr(second + 1);
    if (last.empty()) return std::string(usage);
    const bool digits = std::all_of(last.begin(), last.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!digits) {
        parsed.serial = last;
        return parsed;
    }
    // An all-digit part too large for the index is refused here, not taken as a serial number.
    const auto [ptr, ec] = std::from_chars(last.data(), last.data() + last.size(), parsed.index);
    if (ec != std::errc{} || ptr != last.data() + last.size()) return std::string(usage);
    return parsed;
}

}  // namespace qt
