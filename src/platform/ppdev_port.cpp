// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ppdev_port.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace qt {

namespace {

// Turns the -1 and errno of the system calls into the plain return values that PpdevCalls
// promises, reading errno before anything else can change it.
class Kernel final : public PpdevCalls {
public:
    int open(const std::string& device, int& fd) override {
        fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
        return fd < 0 ? errno : 0;
    }
    int ioctl(int fd, PpRequest request, unsigned char* value) override {
        return ::ioctl(fd, code(request), value) != 0 ? errno : 0;
    }
    void close(int fd) override { ::close(fd); }

private:
    static unsigned long code(PpRequest request) {
        switch (request) {
            case PpRequest::excl: return PPEXCL;
            case PpRequest::claim: return PPCLAIM;
            case PpRequest::read_data: return PPRDATA;
            case PpRequest::write_data: return PPWDATA;
            case PpRequest::read_status: return PPRSTATUS;
            case PpRequest::release: return PPRELEASE;
        }
        return 0;
    }
};

const char* name_of(PpRequest request) {
    // Indexed by the enumerator's value, so the order must stay that of PpRequest: claim is 1 and
    // gives "PPCLAIM".
    static constexpr const char* names[] = {"PPEXCL",  "PPCLAIM",   "PPRDATA",
                                            "PPWDATA", "PPRSTATUS", "PPRELEASE"};
    return names[static_cast<int>(request)];
}

// ppdev reaches the registers through the node; the base only names them for the system. It is
// the one the kernel found; an unreadable one gets the usual first port's so that the link
// still drives the node.
std::uint16_t base_of(const std::string& device) {
    // "/dev/parport0" becomes "parport0", the directory that holds this port's settings under
    // /proc.
    const std::string name = std::filesystem::path(device).filename().string();
    std::ifstream in("/proc/sys/dev/parport/" + name + "/base-addr");
    unsigned long base = 0;
    // The file is read as decimal, so 888 gives 0x378. Zero is refused because bios_bases() uses
    // it for no port, and anything above 0xFFFF would not fit the 16-bit base.
    if (in >> base && base > 0 && base <= 0xFFFF) return static_cast<std::uint16_t>(base);
    return 0x378;
}

std::string brief(const std::string& device, int err, const char* step) {
    return "cannot " + std::string(step) + " " + device + ": " + std::strerror(err);
}

// Starts from the brief text and adds advice for the errors a user can do something about; other
// errors keep the brief text alone.
std::string why(const std::string& device, int err, const char* step) {
    std::string line = brief(device, err, step);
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

PpdevCalls& kernel_ppdev() {
    // Built on the first call and kept until the program exits, as every port opened with the
    // default argument holds a reference to it.
    static Kernel kernel;
    return kernel;
}

// Each step needs the one before it: exclusive use is asked for ahead of the claim, which is when
// ppdev applies it, and the data register can be read only once the port is claimed. Until the
// PpdevPort exists no destructor would close the descriptor, so each failure after the open goes
// through fail.
std::variant<std::unique_ptr<PpdevPort>, PpdevPort::Error> PpdevPort::open(
    const std::string& device, PpdevCalls& calls) {
    int fd = -1;
    if (const int err = calls.open(device, fd); err != 0)
        return Error{err, why(device, err, "open"), brief(device, err, "open")};
    // The error arrives as a copy, so closing the descriptor cannot change what is reported.
    auto fail = [&](int err, const char* step) {
        calls.close(fd);
        return Error{err, why(device, err, step), brief(device, err, step)};
    };
    if (const int err = calls.ioctl(fd, PpRequest::excl, nullptr); err != 0)
        return fail(err, "get exclusive use of");
    if (const int err = calls.ioctl(fd, PpRequest::claim, nullptr); err != 0)
        return fail(err, "claim");
    unsigned char saved = 0;
    if (const int err = calls.ioctl(fd, PpRequest::read_data, &saved); err != 0)
        return fail(err, "read the data register of");
    // From here the port owns the descriptor, and its destructor writes saved back.
    return std::unique_ptr<PpdevPort>(new PpdevPort(calls, device, fd, base_of(device), saved));
}

PpdevPort::~PpdevPort() {
    unsigned char value = saved_;
    // The register is restored before the release, because ppdev allows register access only while
    // the port is claimed. These calls bypass call(), since nobody can fetch a fault from a port
    // that is going away.
    calls_.ioctl(fd_, PpRequest::write_data, &value);
    calls_.ioctl(fd_, PpRequest::release, nullptr);
    calls_.close(fd_);
}

void PpdevPort::call(PpRequest request, unsigned char* value) {
    const int err = calls_.ioctl(fd_, request, value);
    // A later failure does not replace a fault that is still waiting for take_fault(), so the text
    // names the request that failed first.
    if (err != 0 && !fault_) fault_ = device_ + ": " + name_of(request) + ": " + std::strerror(err);
}

void PpdevPort::out(std::uint16_t port, std::uint8_t value) {
    // With base 0x378 only writes to 0x378 reach the device; other addresses are dropped without a
    // fault.
    if (port != base_) return;
    unsigned char v = value;
    call(PpRequest::write_data, &v);
}

// A failed read shows the data line high, as no port does.
std::uint8_t PpdevPort::in(std::uint16_t port) {
    // With base 0x378 this answers only for 0x379. Other addresses read as 0x00, the value NoPort
    // gives.
    if (port != base_ + 1) return 0x00;
    unsigned char v = 0;
    call(PpRequest::read_status, &v);
    return v;
}

// Taking the fault also clears it, which lets call() record the next one.
std::optional<std::string> PpdevPort::take_fault() { return std::exchange(fault_, std::nullopt); }

}  // namespace qt
