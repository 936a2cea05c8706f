#include "platform/ppdev_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace qt {

namespace {

// ppdev reaches the registers through the node; the base only names them for the system. It is
// the one the kernel found; an unreadable one gets the usual first port's so that the link
// still drives the node.
std::uint16_t base_of(const std::string& device) {
    const std::string name = std::filesystem::path(device).filename().string();
    std::ifstream in("/proc/sys/dev/parport/" + name + "/base-addr");
    unsigned long base = 0;
    if (in >> base && base > 0 && base <= 0xFFFF) return static_cast<std::uint16_t>(base);
    return 0x378;
}

std::string why(const std::string& device, int err, const char* step) {
    std::string line = "cannot " + std::string(step) + " " + device + ": " + std::strerror(err);
    switch (err) {
        case EACCES:
        case EPERM: line += " (join the lp group: sudo adduser $USER lp, then log in again)"; break;
        case ENOENT:
            line +=
                " (no such port: load parport_pc and ppdev; a USB printer adapter has no "
                "/dev/parportN and cannot drive the cradle)";
            break;
        case ENXIO:
        case ENODEV:
            line +=
                " (the lp printer driver may hold the port (rmmod lp), or no port is behind the "
                "node)";
            break;
        case EBUSY: line += " (another program holds the port)"; break;
        default: break;
    }
    return line;
}

}  // namespace

std::variant<std::unique_ptr<PpdevPort>, PpdevPort::Error> PpdevPort::open(
    const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return Error{errno, why(device, errno, "open")};
    auto fail = [&](const char* step) {
        const int err = errno;
        ::close(fd);
        return Error{err, why(device, err, step)};
    };
    if (ioctl(fd, PPEXCL) != 0) return fail("get exclusive use of");
    if (ioctl(fd, PPCLAIM) != 0) return fail("claim");
    unsigned char saved = 0;
    if (ioctl(fd, PPRDATA, &saved) != 0) return fail("read the data register of");
    return std::unique_ptr<PpdevPort>(new PpdevPort(fd, base_of(device), saved));
}

PpdevPort::~PpdevPort() {
    unsigned char value = saved_;
    ioctl(fd_, PPWDATA, &value);
    ioctl(fd_, PPRELEASE);
    ::close(fd_);
}

void PpdevPort::out(std::uint16_t port, std::uint8_t value) {
    if (port != base_) return;
    unsigned char v = value;
    ioctl(fd_, PPWDATA, &v);
}

std::uint8_t PpdevPort::in(std::uint16_t port) {
    if (port != base_ + 1) return 0x00;
    unsigned char v = 0;
    ioctl(fd_, PPRSTATUS, &v);
    return v;
}

}  // namespace qt
