// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cradle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/agent_file.h"
#include "core/shown_text.h"
#include "platform/append_file.h"
#include "platform/port_log.h"
#include "platform/whole_file.h"

namespace qt {

namespace {

// A word as a shell reads it back: plain, or in single quotes; control characters become '?'.
std::string shell_word(const std::string& word) {
    // The empty word fails this test on purpose, so it comes out as '' and still counts as an
    // argument. The cast matters because isalnum is undefined for negative char values.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("/._-+=:,@%").find(c) != std::string_view::npos;
    });
    if (plain) return word;
    std::string quoted = "'";
    // A single quote can't be escaped inside single quotes, so it closes them, adds an escaped
    // quote and opens them again: it's becomes 'it'\''s'. A newline turns into '?', which keeps
    // the result on one line.
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += std::iscntrl(static_cast<unsigned char>(c)) != 0 ? '?' : c;
    }
    return quoted + "'";
}

// The port log, appended to, in front of a port.
PortTap port_log(const std::string& path, const std::string& heading, Clock& clock) {
    // Path and heading are copied because the tap runs after this function has returned. The clock
    // is held by reference and must outlive the tap and the log made from it.
    return [path, heading, &clock](
               std::unique_ptr<Port> port) -> std::variant<std::unique_ptr<Port>, std::string> {
        auto opened = AppendFile::open(path, AppendFile::Access::write);
        if (const int* fault = std::get_if<int>(&opened))
            return "cannot write the port log " + shown_text(path) + ": " + read_fault_text(*fault);
        // The descriptor is released only once a stream has taken it over; if fdopen fails, it
        // stays with the AppendFile.
        std::FILE* file = ::fdopen(std::get<AppendFile>(opened).fd(), "a");
        if (file == nullptr)
            return "cannot write the port log " + shown_text(path) + ": " + std::strerror(errno);
        (void)std::get<AppendFile>(opened).release();  // the stream closes it
        return std::make_unique<PortLog>(std::move(port), clock, PortLog::File{file, path},
                                         heading);
    };
}

}  // namespace

// The log path is checked before a backend is looked up or opened, so a refused log leaves the
// cradle untouched. Each failure comes back as a line of text instead of a cradle.
OpenedCradle open_cradle(const CradleOpening& opening, Clock& clock) {
    const std::string& log_path = opening.log_path;
    if (!log_path.empty() && is_agent_file(log_path))
        return "--port-log " + shown_text(log_path) +
               " is the agent password file, which is never written";
    const CradleBackend* row = backend_for(opening.table, opening.device);
    if (row == nullptr) return "no cradle of this program is called " + shown_text(opening.device);
    CradleRequest request{.name = row->own_part(opening.device),
                          .named = opening.named,
                          .phases = opening.phases,
                          .clock = clock,
                          .wiring = opening.wiring};
    // The log is not opened here: the tap opens it when it is called with a port. Without a log
    // path the request carries no tap.
    if (!log_path.empty()) request.tap = port_log(log_path, opening.log_heading, clock);
    return row->open(request);
}

// Compares each device with the ones before it, first by spelling, then by the identity its
// backend reports. A device with no backend, or whose backend has no identity function, can match
// only by spelling.
std::optional<std::string> same_cradle_twice(CradleBackends table,
                                             const std::vector<std::string>& devices) {
    std::vector<std::optional<std::string>> seen;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const CradleBackend* row = backend_for(table, devices[i]);
        seen.push_back(row != nullptr && row->identity != nullptr
                           ? row->identity(row->own_part(devices[i]))
                           : std::nullopt);
        for (std::size_t j = 0; j < i; ++j) {
            // Two empty optionals compare equal, so seen[i] and seen[j] must both hold a value;
            // otherwise two devices without an identity would pass for the same cradle.
            if (devices[j] == devices[i] || (seen[i] && seen[j] == seen[i]))
                return "--cradle " + devices[i] + " is the cradle " + devices[j] + " again";
        }
    }
    return std::nullopt;
}

std::string cradle_choices(CradleBackends table, std::size_t width) {
    std::string words;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CradleBackend& row = table[i];
        if (i > 0) words += i + 1 == table.size() ? ", or " : ", ";
        // The default row is recognised by its address in the table, and shows the default device
        // name where the others show their description.
        const bool by_default = backend_for(table, default_cradle) == &row;
        words +=
            std::string(row.usage) + " (" +
            (by_default ? "default " + std::string(default_cradle) : std::string(row.description)) +
            ")";
    }
    std::string text, line;
    std::size_t at = 0;
    // Fills lines greedily, counting the joining space. With a width of 10, "aaaa bbbb cccc" puts
    // the first two words on one line (4 + 1 + 4 = 9) and breaks before the third (9 + 1 + 4 =
    // 14). A word longer than the width gets a line of its own, uncut.
    while (at < words.size()) {
        // After the last space find returns npos, which min turns into the end of the text.
        const std::size_t end = std::min(words.find(' ', at), words.size());
        const std::string word = words.substr(at, end - at);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            text += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return text + line;
}

std::vector<std::string> cradle_files(const std::string& device, const std::string& log_path) {
    std::vector<std::string> files;
    if (device.starts_with(sim_prefix)) files.push_back(device.substr(sim_prefix.size()));
    if (!log_path.empty()) files.push_back(log_path);
    return files;
}

std::string port_log_heading(const std::vector<std::string>& command_line, std::time_t started) {
    std::tm local{};
    localtime_r(&started, &local);
    std::array<char, 40> when{};
    // The format yields 25 characters for a four-digit year, well within the 40. The text is built
    // from the returned length, so a result of 0 gives an empty time.
    const std::size_t len = std::strftime(when.data(), when.size(), "%Y-%m-%d %H:%M:%S %z", &local);
    std::string line = "# started " + std::string(when.data(), len) + ":";
    for (const std::string& word : command_line) line += " " + shell_word(word);
    return line;
}

}  // namespace qt
