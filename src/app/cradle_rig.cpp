// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cradle_rig.h"

#include "app/cradle.h"

namespace qt {

// Opens one cradle as a rig built on the heap, so that the clock_ handed to open_cradle keeps its
// address when the rig's owner moves. The rig has to exist before its cradle, since the cradle is
// opened on the rig's clock; cradle_ stays null until that succeeds. On an error the half-built
// rig is dropped and the caller gets the line instead.
std::variant<std::unique_ptr<CradleRig>, std::string> CradleRig::open(CradleBackends table,
                                                                      const std::string& device,
                                                                      bool named, Phases phases,
                                                                      const std::string& wiring) {
    // The empty log path means that a rig has no port log, so its run files are those of the
    // cradle itself.
    std::unique_ptr<CradleRig> rig(new CradleRig(device, cradle_files(device, "")));
    auto cradle = open_cradle({.table = table, .device = device, .named = named, .phases = phases,
                               .wiring = wiring},
                              rig->clock_);
    if (auto* error = std::get_if<std::string>(&cradle)) return *error;
    rig->cradle_ = std::move(std::get<std::unique_ptr<Cradle>>(cradle));
    return rig;
}

}  // namespace qt
