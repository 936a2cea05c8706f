// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ppdev_port.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <vector>

namespace qt::test {
namespace {

// Tests the parallel port wrapper against a fake kernel that logs its calls as text, so a test can
// compare whole sequences of calls. Opening takes exclusive use, claims the port and saves the
// data register, and destroying the port writes that value back, releases and closes. Failures are
// set per request: during opening they come back as an Error, later they are held until
// take_fault() collects them. The fake must outlive the port, because the port still calls it
// while being destroyed.
const char* const names[] = {"EXCL", "CLAIM", "RDATA", "WDATA", "RSTATUS", "RELEASE"};

// The kernel as the port sees it: every call in order, a data register, a status register,
// and the calls that fail with their errno.
struct FakeKernel final : PpdevCalls {
    std::vector<std::string> calls;
    // Maps a request to the errno it returns. Requests that are not in the map succeed.
    std::map<PpRequest, int> failing;
    int open_error = 0;
    unsigned char data = 0x5A;
    unsigned char status = 0x78;

    int open(const std::string& device, int& fd) override {
        calls.push_back("open " + device);
        fd = 7;
        return open_error;
    }
    int ioctl(int fd, PpRequest request, unsigned char* value) override {
        // The request's numeric value is the index, so the names array must keep the order of the
        // PpRequest enumerators.
        std::string call = std::string(names[static_cast<int>(request)]) + " " + std::to_string(fd);
        if (request == PpRequest::write_data) call += " " + std::to_string(*value);
        // The call is logged before the failure check, so a failed call still shows in the list
        // and counts in its length.
        calls.push_back(call);
        if (auto f = failing.find(request); f != failing.end()) return f->second;
        if (request == PpRequest::read_data) *value = data;
        if (request == PpRequest::write_data) data = *value;
        if (request == PpRequest::read_status) *value = status;
        return 0;
    }
    void close(int fd) override { calls.push_back("close " + std::to_string(fd)); }
};

std::unique_ptr<PpdevPort> opened(FakeKernel& kernel) {
    auto port = PpdevPort::open("/dev/parport5", kernel);
    if (auto* error = std::get_if<PpdevPort::Error>(&port)) {
        // ADD_FAILURE does not stop the test, so callers must check for the null pointer before
        // they use the port.
        ADD_FAILURE() << error->line;
        return nullptr;
    }
    return std::get<std::unique_ptr<PpdevPort>>(std::move(port));
}

TEST(PpdevPort, ClaimsExclusivelyMapsTheRegistersAndRestoresTheDataOnClose) {
    FakeKernel kernel;
    {
        // The inner block ends the port's life early, so that the closing calls can be checked
        // after it.
        auto port = opened(kernel);
        ASSERT_NE(port, nullptr);
        EXPECT_EQ(kernel.calls,
                  (std::vector<std::string>{"open /dev/parport5", "EXCL 7", "CLAIM 7", "RDATA 7"}));
        kernel.calls.clear();
        const std::uint16_t base = port->bios_bases()[0];
        port->out(base, 0x1C);
        port->out(static_cast<std::uint16_t>(base + 1), 0x99);  // no register there to write
        port->out(static_cast<std::uint16_t>(base + 2), 0x99);
        EXPECT_EQ(port->in(static_cast<std::uint16_t>(base + 1)), 0x78);
        EXPECT_EQ(port->in(base), 0x00);  // only the status register is read
        // Values are logged in decimal, and 0x1C is 28. The writes to base + 1 and base + 2 and
        // the read of base left no entry.
        EXPECT_EQ(kernel.calls, (std::vector<std::string>{"WDATA 7 28", "RSTATUS 7"}));
        EXPECT_EQ(port->take_fault(), std::nullopt);
        kernel.calls.clear();
    }
    EXPECT_EQ(kernel.calls,
              (std::vector<std::string>{"WDATA 7 90", "RELEASE 7", "close 7"}));  // 0x5A again
}

TEST(PpdevPort, AFailedOpenStepClosesTheNodeAndSaysWhich) {
    struct Case {
        PpRequest request;
        int err;
        const char* step;
        std::size_t calls;
    };
    // The last number counts all calls, the closing one included: a failed claim gives open, EXCL,
    // CLAIM and close, which is 4.
    const Case cases[] = {
        {PpRequest::excl, EBUSY, "cannot get exclusive use of /dev/parport5", 3},
        {PpRequest::claim, ENXIO, "cannot claim /dev/parport5", 4},
        {PpRequest::read_data, EIO, "cannot read the data register of /dev/parport5", 5},
    };
    for (const Case& c : cases) {
        FakeKernel kernel;
        kernel.failing[c.request] = c.err;
        auto port = PpdevPort::open("/dev/parport5", kernel);
        auto* error = std::get_if<PpdevPort::Error>(&port);
        ASSERT_NE(error, nullptr) << c.step;
        EXPECT_EQ(error->err, c.err);
        // rfind with position 0 matches only at the start of the line.
        EXPECT_EQ(error->line.rfind(c.step, 0), 0u) << error->line;
        EXPECT_EQ(kernel.calls.size(), c.calls) << c.step;
        EXPECT_EQ(kernel.calls.back(), "close 7") << c.step;
    }
    FakeKernel kernel;
    kernel.open_error = ENOENT;
    auto port = PpdevPort::open("/dev/parport5", kernel);
    ASSERT_TRUE(std::holds_alternative<PpdevPort::Error>(port));
    EXPECT_EQ(std::get<PpdevPort::Error>(port).err, ENOENT);
    // A failed open leaves no descriptor, so there must be no close either.
    EXPECT_EQ(kernel.calls, std::vector<std::string>{"open /dev/parport5"});
}

TEST(PpdevPort, TheFirstFailedAccessIsKeptUntilTaken) {
    for (PpRequest request : {PpRequest::write_data, PpRequest::read_status}) {
        FakeKernel kernel;
        auto port = opened(kernel);
        ASSERT_NE(port, nullptr);
        const std::uint16_t base = port->bios_bases()[0];
        kernel.failing[request] = EIO;
        port->out(base, 0x1C);
        port->in(static_cast<std::uint16_t>(base + 1));
        // In the write_data round this replaces EIO by ENODEV, so a port that kept the latest
        // fault instead of the first would give a different text.
        kernel.failing[PpRequest::write_data] = ENODEV;  // a later, other failure
        port->out(base, 0x1E);
        const std::string expected =
            "/dev/parport5: " +
            std::string(request == PpRequest::write_data ? "PPWDATA" : "PPRSTATUS") +
            ": Input/output error";
        EXPECT_EQ(port->take_fault(), expected);
        EXPECT_EQ(port->take_fault(), std::nullopt);  // taken: the next pass starts clean
        // The port is destroyed at the end of this round and writes the data register once more,
        // which should succeed.
        kernel.failing.clear();
    }
}

}  // namespace
}  // namespace qt::test
