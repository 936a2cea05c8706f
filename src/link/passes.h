// The pager memory over the link: 8 blocks of 8 addresses, of which the first six of each
// block are transferred (48 bytes). Image byte n and read buffer byte n belong to address n.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "link/link.h"

namespace qt {

inline constexpr int pager_blocks = 8;
inline constexpr int block_stride = 8;
inline constexpr int block_bytes = 6;
inline constexpr int pager_agent_code = 58;

using Block = std::array<std::uint8_t, block_bytes>;

Block block_read(Link& link, std::uint8_t addr);
void block_write(Link& link, std::uint8_t addr, const Block& bytes);

// The 48 transferred bytes of old_16 from the pager; with a mark, it is put at column 69 - k
// of row 20 before block k.
void read_pass(System& sys, std::optional<char> mark);
// The 48 transferred bytes of old_12 to the pager; the mark grows from column 62 rightwards.
void write_pass(System& sys, char mark);

// The 48 transferred bytes of old_16 all 0xFF: nothing answered.
bool read_buffer_empty(const System& sys);
// Transferred bytes of the working image that differ from the read buffer.
int differing_bytes(const System& sys);

}  // namespace qt
