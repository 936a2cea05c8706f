// SPDX-License-Identifier: GPL-3.0-or-later
// The cradle back-ends, one table row each: how a --cradle name picks its row, what --help,
// the manual and probe say of it, and how it is opened. Adding a back-end is adding a row.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/clock.h"
#include "platform/cradle.h"
#include "platform/port.h"

namespace qt {

// What a parallel port back-end puts its port behind: the port log when one is asked for. It
// may fail (the log cannot be written), saying why.
using PortTap =
    std::function<std::variant<std::unique_ptr<Port>, std::string>(std::unique_ptr<Port>)>;

struct CradleRequest {
    std::string name;   // the --cradle name without the row's prefix: a path, a file, a serial
    bool named = true;  // given on the command line; the default port may be absent
    Phases phases{};
    Clock& clock;
    PortTap tap{};  // empty: no port log
    std::string wiring{};  // a USB adapter's or GPIO header's wiring row; empty: the default
};

using OpenedCradle = std::variant<std::unique_ptr<Cradle>, std::string>;

struct CradleBackend {
    // How a name picks the row: a prefix ending in ':' ("sim:") is followed by the row's own
    // part of the name; any other word ("empty") is the whole name; an empty prefix takes every
    // name no other row takes (a device path). Rows are listed in the table's order.
    std::string_view prefix;
    std::string_view usage;        // the name as --help writes it: "sim:FILE"
    std::string_view description;  // one line of what it is, for --help, the manual and probe
    OpenedCradle (*open)(const CradleRequest& request);
    // The device or file behind the name, so that one cradle named twice is seen: a file by
    // its device and inode, a port by its device. nullopt: it cannot be told (not there yet).
    std::optional<std::string> (*identity)(const std::string& name);
    // Whether this build has the back-end (its library was there); nullptr: always.
    bool (*built)() = nullptr;

    bool takes(std::string_view device) const {
        if (prefix.empty()) return true;
        if (prefix.ends_with(':')) return device.starts_with(prefix);
        return device == prefix;
    }
    std::string own_part(const std::string& device) const {
        return prefix.ends_with(':') ? device.substr(prefix.size()) : device;
    }
};

using CradleBackends = std::span<const CradleBackend>;

// The cradle when none is named.
inline constexpr std::string_view default_cradle = "/dev/parport0";
// The simulated pager's row: what follows is the file that keeps its memory.
inline constexpr std::string_view sim_prefix = "sim:";

// The program's back-ends, in the order names are tried.
CradleBackends cradle_backends();

// The row that takes a name: the first with a prefix that takes it, else the first without a
// prefix; nullptr when none does.
const CradleBackend* backend_for(CradleBackends table, std::string_view device);

}  // namespace qt
