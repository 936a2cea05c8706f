// SPDX-License-Identifier: GPL-3.0-or-later
// The pager memory over the link: 8 blocks of 8 addresses, of which the first six of each
// block are transferred (48 bytes). Byte n of a buffer belongs to address n.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/records.h"
#include "core/transfer_view.h"
#include "link/link.h"

namespace qt {

inline constexpr int pager_blocks = 8;
inline constexpr int block_stride = 8;
inline constexpr int block_bytes = 6;
inline constexpr int pager_agent_code = 58;

inline constexpr std::size_t pager_bytes = std::size_t{pager_blocks} * block_stride;

using Block = std::array<std::uint8_t, block_bytes>;
using PagerBytes = std::span<std::uint8_t, pager_bytes>;
using ConstPagerBytes = std::span<const std::uint8_t, pager_bytes>;

// Each ends with the ten-unit wait after a block, in which meanwhile runs.
Block block_read(
    Link& link, std::uint8_t addr, const std::function<void()>& meanwhile = [] {});
void block_write(
    Link& link, std::uint8_t addr, const Block& bytes,
    const std::function<void()>& meanwhile = [] {});

// How a pass went besides its bytes.
struct PassEnd {
    bool line_free = true;                  // the data line read high with the bus free
    std::optional<std::string> port_fault;  // the port's first failed access in the pass
};

// The 48 transferred bytes from the pager into `into`; the gap bytes are left as they are.
PassEnd read_pass(Cradle& cradle, PagerBytes into, const Progress& progress = {});
// The 48 transferred bytes of `from` to the pager.
PassEnd write_pass(Cradle& cradle, ConstPagerBytes from, const Progress& progress = {});

// The smallest read in which a pager answers: the read mode and data commands, then one byte
// at the pager's address pointer, which moves on by one with each look. An empty cradle reads
// 0xFF; so may a pager's byte, which the next look passes.
struct Look {
    bool answered = false;  // a byte other than 0xFF, with the line free and the port sound
    std::optional<std::string> port_fault;
};
Look look_for_pager(Cradle& cradle);

// The 48 transferred bytes of a buffer all 0xFF: nothing answered.
bool nothing_answered(ConstPagerBytes bytes);
// Whether anybody answered a read pass, before its bytes say more: port_fault when the port
// failed, not_in_position for a data line low with the bus free or 48 bytes of 0xFF (no pager,
// never a pager that happens to hold such bytes), complete otherwise.
Outcome heard(const PassEnd& end, ConstPagerBytes bytes);
// The agent code and the byte after it both read 0xFF: the pager answered only in part.
bool agent_code_unread(ConstPagerBytes bytes);
// Transferred bytes that differ between two buffers.
int differing_bytes(ConstPagerBytes a, ConstPagerBytes b);

}  // namespace qt
