// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/agent_password.h"

#include <cctype>

#include "core/state.h"
#include "platform/secret_input.h"

namespace qt {

namespace {

// Takes the typed text from a descriptor or from a prompt, then compares it as three hexadecimal
// pairs with the bytes of old_13 that begin at pw::password2. A source that yields no text returns
// its own message before anything is compared. The result is inverted from what a check often
// gives: an empty optional means a match, and a string is the reason to show.
constexpr std::string_view prompt = "qtprog: agent password: ";

// '4' and 'f' give 4 << 4 | 15 = 0x4F, in either letter case; one character that is no hexadecimal
// digit voids the pair.
std::optional<std::uint8_t> hex_pair(char high, char low) {
    const auto digit = [](char c) -> int {
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return -1;
        return std::isdigit(static_cast<unsigned char>(c)) != 0
                   ? c - '0'
                   : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
    };
    const int h = digit(high), l = digit(low);
    if (h < 0 || l < 0) return std::nullopt;
    return static_cast<std::uint8_t>(h << 4 | l);
}

bool matches(const std::array<std::uint8_t, 128>& old_13, const std::string& typed) {
    // The length is settled first because the loop indexes up to typed[5].
    if (typed.size() != 6) return false;
    bool match = true;  // every pair is looked at, whatever the first ones gave
    for (std::size_t i = 0; i < 3; ++i) {
        const auto byte = hex_pair(typed[2 * i], typed[2 * i + 1]);
        // byte is tested before it is dereferenced, and match stands last so that an earlier
        // mismatch does not skip this comparison.
        match = byte && *byte == old_13[pw::password2 + i] && match;
    }
    return match;
}

}  // namespace

std::optional<std::string> check_agent_password(const std::array<std::uint8_t, 128>& old_13,
                                                std::optional<int> password_fd) {
    std::string typed;
    // The test is for presence, not value, so descriptor 0 counts as given.
    if (password_fd) {
        auto line = read_secret_line(*password_fd);
        if (!line) return "no agent password on descriptor " + std::to_string(*password_fd);
        typed = std::move(*line);
    } else {
        AskedSecret asked = ask_secret(prompt);
        if (asked.outcome == AskedSecret::Outcome::stopped) return "stopped by a signal";
        if (asked.outcome == AskedSecret::Outcome::failed)
            return "cannot ask for the agent password: " + asked.text +
                   " (--password-fd N reads it from a descriptor)";
        typed = std::move(asked.text);
    }
    if (!matches(old_13, typed)) return std::string("wrong agent password");
    return std::nullopt;
}

}  // namespace qt
