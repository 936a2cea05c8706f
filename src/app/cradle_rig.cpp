// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cradle_rig.h"

#include "app/cradle.h"

namespace qt {

// Builds a rig in dependency order: the object with its clock, the port on that clock, the
// platform around the port, then the system around the platform. A port that cannot be opened ends
// this early with its message, and the half-built rig is freed.
std::variant<std::unique_ptr<CradleRig>, std::string> CradleRig::open(const std::string& device,
                                                                      bool named,
                                                                      unsigned delay_us) {
    // The constructor is private, so make_unique could not call it.
    std::unique_ptr<CradleRig> rig(new CradleRig(named ? device : "/dev/parport0"));
    auto port = open_cradle(device, named, delay_us, "", "", rig->clock_);
    if (auto* error = std::get_if<std::string>(&port)) return *error;
    rig->port_ = std::move(std::get<std::unique_ptr<Port>>(port));
    // *rig->port_ is dereferenced here and *rig->pf_ just below, so neither step can move up.
    rig->pf_.emplace(
        Platform{rig->console_, rig->keyboard_, rig->clock_, rig->speaker_, *rig->port_});
    rig->sys_.emplace(System{.st = rig->st_,
                             .pf = *rig->pf_,
                             .link_delay_us = delay_us,
                             .run_files = cradle_files(device, "")});
    return rig;
}

}  // namespace qt
