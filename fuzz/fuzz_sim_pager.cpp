// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated pager fed arbitrary data register writes and status reads at arbitrary times:
// it decodes what it can, reports faults, and never breaks.
#include <cstdint>
#include <cstdlib>

#include "sim/pager.h"
#include "support/doubles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qt::test::TestClock clock;
    qt::sim::Pager pager(clock, 1000);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const std::uint8_t op = data[i];
        clock.wait_us(static_cast<unsigned>(op >> 2) * 100);  // 0 to 6.3 ms between accesses
        if ((op & 3) == 3) {
            const std::uint8_t status = pager.in(qt::sim::Pager::base + 1);
            if ((status & ~0x08) != 0) std::abort();  // only the data line shows
        } else {
            pager.out(qt::sim::Pager::base, data[i + 1]);
        }
    }
    for (const auto& fault : pager.faults())
        if (qt::sim::to_string(fault).empty()) std::abort();
    return 0;
}
