// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cradle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/agent_file.h"
#include "platform/append_file.h"
#include "platform/port_log.h"
#include "platform/ppdev_port.h"
#include "platform/whole_file.h"
#include "sim/cradle_file.h"

namespace qt {

namespace {

// Turns a cradle name into a port: an empty cradle, a simulated pager kept in a file, or a real
// device. open_cradle refuses a forbidden log path first, then opens the port, and only then opens
// the log and wraps the port in it, so an early failure leaves the later resources untouched.
// Failures travel as the string side of the variant. The helpers at the end name the files
// involved and build the log's heading.
constexpr std::string_view sim_prefix = "sim:";

// A word as a shell reads it back: plain, or in single quotes; control characters become '?'.
std::string shell_word(const std::string& word) {
    // An empty word is not plain: it comes out as '' so that it still shows as an argument.
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("/._-+=:,@%").find(c) != std::string_view::npos;
    });
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) {
        // A single quote cannot be escaped inside single quotes, so the quoting is closed, an
        // escaped quote added and the quoting opened again: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += std::iscntrl(static_cast<unsigned char>(c)) != 0 ? '?' : c;
    }
    return quoted + "'";
}

// The default port when it is absent: no port, which says why a transfer reached no pager.
class AbsentPort final : public Port {
public:
    explicit AbsentPort(std::string why) : why_(std::move(why)) {}
    std::array<std::uint16_t, 2> bios_bases() override { return none_.bios_bases(); }
    void out(std::uint16_t port, std::uint8_t value) override { none_.out(port, value); }
    std::uint8_t in(std::uint16_t port) override { return none_.in(port); }
    // This reason is what sets the class apart from the NoPort that its other calls are passed on
    // to.
    std::optional<std::string> unreachable() const override { return why_; }

private:
    NoPort none_;
    std::string why_;
};

std::variant<std::unique_ptr<Port>, std::string> open_port(const std::string& name, bool named,
                                                           unsigned delay_us, Clock& clock) {
    // The name empty and the sim: prefix are matched before the name is tried as a device, so a
    // device file called empty has to be given with a path, such as ./empty.
    if (name == "empty") return std::unique_ptr<Port>(sim::empty_cradle(clock, delay_us));
    if (name.starts_with(sim_prefix)) {
        const std::string file = name.substr(sim_prefix.size());
        if (file.empty()) return std::string("--cradle sim:FILE needs a file name");
        auto pager = sim::open_pager_file(file, clock, delay_us);
        if (auto* error = std::get_if<std::string>(&pager)) return *error;
        // The pointer is converted to the base type by hand because the variant holds a
        // unique_ptr<Port>, not one to a Pager.
        return std::unique_ptr<Port>(std::move(std::get<std::unique_ptr<sim::Pager>>(pager)));
    }
    auto port = PpdevPort::open(name);
    if (auto* error = std::get_if<PpdevPort::Error>(&port)) {
        // The default port may be missing: editing and files still work, the link finds no pager.
        const bool absent = error->err == ENOENT || error->err == ENXIO || error->err == ENODEV;
        // Only a missing device is forgiven, and only when the user did not name it. Another
        // error, such as EACCES for lack of permission, is reported even for the default port.
        if (!named && absent) return std::make_unique<AbsentPort>(error->brief);
        return error->line;
    }
    return std::unique_ptr<Port>(std::move(std::get<std::unique_ptr<PpdevPort>>(port)));
}

}  // namespace

std::variant<std::unique_ptr<Port>, std::string> open_cradle(const std::string& device, bool named,
                                                             unsigned delay_us,
                                                             const std::string& log_path,
                                                             const std::string& log_heading,
                                                             Clock& clock) {
    // Checked before the port is opened, so a refusal touches neither the device nor the log.
    if (!log_path.empty() && is_agent_file(log_path))
        return "--port-log " + log_path + " is the agent password file, which is never written";
    auto port = open_port(device, named, delay_us, clock);
    // A port that failed to open returns here, before the log is opened, so its error is the one
    // reported and the log file is left alone.
    if (log_path.empty() || std::holds_alternative<std::string>(port)) return port;
    auto opened = AppendFile::open(log_path, AppendFile::Access::write);
    if (const int* fault = std::get_if<int>(&opened))
        return "cannot write the port log " + log_path + ": " + read_fault_text(*fault);
    // fdopen does not duplicate the descriptor: the stream and the AppendFile share it until
    // release() below. If it fails, release() is not reached and the AppendFile keeps the
    // descriptor.
    std::FILE* file = ::fdopen(std::get<AppendFile>(opened).fd(), "a");
    if (file == nullptr)
        return "cannot write the port log " + log_path + ": " + std::strerror(errno);
    (void)std::get<AppendFile>(opened).release();  // the stream closes it
    // The log takes over both the port and the stream, so the caller holds one object whether or
    // not there is a log.
    return std::make_unique<PortLog>(std::move(std::get<std::unique_ptr<Port>>(port)), clock,
                                     PortLog::File{file, log_path}, log_heading);
}

// sim:a.bin with the log b.txt gives a.bin and b.txt; a real device or the empty cradle adds no
// entry of its own.
std::vector<std::string> cradle_files(const std::string& device, const std::string& log_path) {
    std::vector<std::string> files;
    if (device.starts_with(sim_prefix)) files.push_back(device.substr(sim_prefix.size()));
    if (!log_path.empty()) files.push_back(log_path);
    return files;
}

std::string port_log_heading(const std::vector<std::string>& command_line, std::time_t started) {
    std::tm local{};
    // localtime_r fills the local struct instead of the static buffer that localtime shares
    // between callers.
    localtime_r(&started, &local);
    std::array<char, 40> when{};
    // With a four-digit year the text takes 25 characters, well within the 40; the returned length
    // leaves out the terminating null.
    const std::size_t len = std::strftime(when.data(), when.size(), "%Y-%m-%d %H:%M:%S %z", &local);
    std::string line = "# started " + std::string(when.data(), len) + ":";
    for (const std::string& word : command_line) line += " " + shell_word(word);
    return line;
}

}  // namespace qt
