// SPDX-License-Identifier: GPL-3.0-or-later
// The link's operations run on the cradle one at a time, so that a test sees the lines after
// each, as the blocks the passes hand over would run them.
#pragma once

#include <cstdint>

#include "link/link.h"

namespace qt::test {

struct SteppingLink {
    explicit SteppingLink(Cradle& cradle) : link(cradle) {}

    void startw() {
        step([this] { link.startw(); });
    }
    void startr() {
        step([this] { link.startr(); });
    }
    void W_byte(std::uint8_t o_data) {
        step([this, o_data] { link.W_byte(o_data); });
    }
    std::uint8_t R_byte() {
        const Link::ByteRead read = link.R_byte();
        return Link::byte(link.run(), read);
    }
    void stop() {
        step([this] { link.stop(); });
    }

    Link link;

private:
    template <class Op>
    void step(const Op& op) {
        op();
        (void)link.run();
    }
};

}  // namespace qt::test
