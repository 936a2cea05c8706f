// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux_speaker.h"

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace qt {

namespace {

// The open device, for the crash handler.
std::atomic<int> speaker_fd{-1};

// A frequency of 0 stops the tone. It uses only the stack and write(), so the signal path can
// share it, and the result is dropped because no caller here could act on it.
void send_tone(int fd, unsigned hz) noexcept {
    input_event ev{};
    ev.type = EV_SND;
    ev.code = SND_TONE;
    ev.value = static_cast<int>(hz);
    [[maybe_unused]] ssize_t n = write(fd, &ev, sizeof ev);
}

// The event node of the input device named "PC Speaker".
std::string event_node_from_proc() {
    std::ifstream in("/proc/bus/input/devices");
    std::string line;
    bool speaker = false;
    // Each device is a block of lines closed by an empty one, with its name ahead of its handlers,
    // so the flag set by the name holds until the block ends.
    while (std::getline(in, line)) {
        if (line.empty()) speaker = false;
        if (line.starts_with("N: "))
            speaker = line.find("Name=\"PC Speaker\"") != std::string::npos;
        if (speaker && line.starts_with("H: Handlers=")) {
            const auto at = line.find("event");
            if (at == std::string::npos) continue;
            const auto end = line.find(' ', at);
            // "H: Handlers=kbd event5 " gives "/dev/input/event5". With no space after the name,
            // end is npos and substr stops at the end of the line.
            return "/dev/input/" + line.substr(at, end - at);
        }
    }
    return {};
}

std::string event_node() {
    std::error_code ec;
    // With the error code a missing directory gives an empty loop, and the search falls through to
    // /proc.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/input/by-path", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find("pcspkr") != std::string::npos) return entry.path().string();
    }
    return event_node_from_proc();
}

}  // namespace

std::unique_ptr<EvdevSpeaker> EvdevSpeaker::open() {
    const std::string node = event_node();
    if (node.empty()) return nullptr;
    const int fd = ::open(node.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::unique_ptr<EvdevSpeaker>(new EvdevSpeaker(fd));
}

EvdevSpeaker::EvdevSpeaker(int fd) : fd_(fd) { speaker_fd = fd; }

EvdevSpeaker::~EvdevSpeaker() {
    // The tone stops while the descriptor is still open, and the number is withdrawn before the
    // close, so a later signal finds -1 and not a number that may be in use again.
    off();
    speaker_fd = -1;
    close(fd_);
}

// Both limits are exclusive: 21 to 32766 pass, while 20 or 32767 becomes 0.
void EvdevSpeaker::tone(unsigned hz) { send_tone(fd_, hz > 20 && hz < 32767 ? hz : 0); }

void EvdevSpeaker::off() { send_tone(fd_, 0); }

void silence_speaker_from_signal() noexcept {
    if (const int fd = speaker_fd.load(); fd >= 0) send_tone(fd, 0);
}

}  // namespace qt
