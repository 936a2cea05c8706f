// SPDX-License-Identifier: GPL-3.0-or-later
// The program's cradle back-ends: the simulated pager and the empty cradle for trying the
// program without hardware, and the parallel port through ppdev.
#include "app/cradle_backends.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "app/usb_gpio_backends.h"
#include "platform/parallel_cradle.h"
#include "platform/ppdev_port.h"
#include "sim/cradle_file.h"

namespace qt {

namespace {

// The default port when it is absent: no port, which says why a transfer reached no pager.
class AbsentPort final : public Port {
public:
    explicit AbsentPort(std::string why) : why_(std::move(why)) {}
    std::array<std::uint16_t, 2> bios_bases() override { return none_.bios_bases(); }
    void out(std::uint16_t port, std::uint8_t value) override { none_.out(port, value); }
    std::uint8_t in(std::uint16_t port) override { return none_.in(port); }
    std::optional<std::string> unreachable() const override { return why_; }

private:
    NoPort none_;
    std::string why_;
};

// A port behind the port log if one is asked for, as a cradle.
OpenedCradle on_port(std::unique_ptr<Port> port, const CradleRequest& request) {
    if (request.tap) {
        auto tapped = request.tap(std::move(port));
        if (auto* error = std::get_if<std::string>(&tapped)) return *error;
        port = std::move(std::get<std::unique_ptr<Port>>(tapped));
    }
    return std::make_unique<ParallelCradle>(std::move(port), request.clock, request.phases);
}

OpenedCradle open_empty(const CradleRequest& request) {
    return on_port(sim::empty_cradle(request.clock, request.phases.unit_us), request);
}

OpenedCradle open_sim(const CradleRequest& request) {
    if (request.name.empty()) return std::string("--cradle sim:FILE needs a file name");
    auto pager = sim::open_pager_file(request.name, request.clock, request.phases.unit_us);
    if (auto* error = std::get_if<std::string>(&pager)) return *error;
    return on_port(std::move(std::get<std::unique_ptr<sim::Pager>>(pager)), request);
}

OpenedCradle open_ppdev(const CradleRequest& request) {
    auto port = PpdevPort::open(request.name);
    if (auto* error = std::get_if<PpdevPort::Error>(&port)) {
        // The default port may be missing: editing and files still work, the link finds no pager.
        const bool absent = error->err == ENOENT || error->err == ENXIO || error->err == ENODEV;
        if (!request.named && absent) return on_port(std::make_unique<AbsentPort>(error->brief), request);
        return error->line;
    }
    return on_port(std::move(std::get<std::unique_ptr<PpdevPort>>(port)), request);
}

// A file not there yet is told by the path it will have, its links and dots resolved.
std::optional<std::string> missing(const std::string& name) {
    std::error_code ec;
    const auto path = std::filesystem::weakly_canonical(std::filesystem::absolute(name, ec), ec);
    if (ec) return std::nullopt;
    return "path " + path.string();
}

std::optional<std::string> file_identity(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return missing(name);
    return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// A port is its device, whatever node names it.
std::optional<std::string> port_identity(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) return missing(name);
    if (S_ISCHR(st.st_mode)) return "device " + std::to_string(st.st_rdev);
    return file_identity(name);
}

constexpr std::array backends{
    CradleBackend{"", "/dev/parportN", "a parallel port, through ppdev", open_ppdev,
                  port_identity},
    CradleBackend{sim_prefix, "sim:FILE", "a simulated pager kept in a 64-byte file", open_sim,
                  file_identity},
    CradleBackend{"empty", "empty", "a cradle with no pager", open_empty, nullptr},
    CradleBackend{"ftdi:", "ftdi:[VID:PID[:SERIAL|:INDEX]]",
                  "an FT232H, FT2232H or FT232R in synchronous bit-bang mode", open_ftdi_cradle,
                  ftdi_identity, ftdi_built},
    CradleBackend{"gpio:", "gpio:CHIP:CLOCK,DATA_OUT,DATA_IN", "three lines of a GPIO chip",
                  open_gpio_cradle, gpio_identity, gpio_built},
};

}  // namespace

CradleBackends cradle_backends() {
    static const std::vector<CradleBackend> built = [] {
        std::vector<CradleBackend> rows;
        for (const CradleBackend& row : backends)
            if (row.built == nullptr || row.built()) rows.push_back(row);
        return rows;
    }();
    return built;
}

const CradleBackend* backend_for(CradleBackends table, std::string_view device) {
    const CradleBackend* any = nullptr;
    for (const CradleBackend& row : table) {
        if (row.prefix.empty() && any == nullptr) any = &row;
        if (!row.prefix.empty() && row.takes(device)) return &row;
    }
    return any;
}

}  // namespace qt
