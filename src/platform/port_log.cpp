#include "platform/port_log.h"

#include <cinttypes>

namespace qt {

void PortLog::line(char kind, std::uint16_t port, std::uint8_t value) {
    std::fprintf(file_, "%" PRIu64 " %c %x %x\n", clock_.now_us(), kind,
                 static_cast<unsigned>(port), static_cast<unsigned>(value));
}

void PortLog::out(std::uint16_t port, std::uint8_t value) {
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
    (void)std::fflush(file_);  // a failed write stays in the stream's error indicator
}

}  // namespace qt
