// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pin_wiring.h"

#include <algorithm>
#include <array>

namespace qt {

namespace {

// The pins are those the parallel port's D0, D1 and nError pins take on an adapter board wired
// like the port (D0 to DB-25 pin 2, D1 to pin 3, D3 from pin 15).
constexpr std::array wirings{
    PinWiring{"cradle",
              "the cradle's own cable, which inverts every line: clock out D0, data out D1, "
              "data in D3",
              0, 1, 3, true, true, true},
    PinWiring{"plain",
              "a cable without inverters (open-collector buffers on the cradle side): clock "
              "out D0, data out D1, data in D3",
              0, 1, 3, false, false, false},
};

}  // namespace

std::span<const PinWiring> pin_wirings() { return wirings; }

std::optional<PinWiring> find_pin_wiring(std::string_view name) {
    const auto* row = std::find_if(wirings.begin(), wirings.end(),
                                   [name](const PinWiring& w) { return w.name == name; });
    if (row == wirings.end()) return std::nullopt;
    return *row;
}

}  // namespace qt
