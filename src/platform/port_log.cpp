// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/port_log.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

namespace qt {

PortLog::PortLog(std::unique_ptr<Port> port, Clock& clock, File file, const std::string& heading)
    : port_(std::move(port)), clock_(clock), file_(std::move(file)) {
    check(std::fprintf(file_.handle, "%s\n", heading.c_str()) >= 0);
}

PortLog::~PortLog() {
    // Closing writes out what is still buffered, so a full disk may show only here; the fault is
    // therefore reported after it.
    check(std::fclose(file_.handle) == 0);
    if (fault_ != 0)
        (void)std::fprintf(stderr, "qtprog: the port log %s could not be written: %s\n",
                           file_.name.c_str(), std::strerror(fault_));
}

void PortLog::check(bool ok) {
    // Only the first failure is kept. EIO fills in when errno is 0, since a zero fault_ means that
    // nothing failed.
    if (!ok && fault_ == 0) fault_ = errno != 0 ? errno : EIO;
}

void PortLog::line(char kind, std::uint16_t port, std::uint8_t value) {
    // A write of 0xff to port 0x378 at 1500 us gives "1500 w 378 ff".
    check(std::fprintf(file_.handle, "%" PRIu64 " %c %x %x\n", clock_.now_us(), kind,
                       static_cast<unsigned>(port), static_cast<unsigned>(value)) >= 0);
}

void PortLog::out(std::uint16_t port, std::uint8_t value) {
    // A write is logged before it is made, a read only afterwards, when its value is known.
    line('w', port, value);
    port_->out(port, value);
}

std::uint8_t PortLog::in(std::uint16_t port) {
    const std::uint8_t value = port_->in(port);
    line('r', port, value);
    return value;
}

void PortLog::end_pass() {
    port_->end_pass();
    check(std::fflush(file_.handle) == 0);
}

}  // namespace qt
