#include "link/passes.h"

#include <string>

#include "get/lines.h"

namespace qt {

namespace {

constexpr std::uint8_t cmd_mode = 0x00;
constexpr std::uint8_t mode_read = 0x00;
constexpr std::uint8_t mode_write = 0x02;
constexpr std::uint8_t cmd_address = 0x07;
constexpr std::uint8_t cmd_data = 0x0A;
constexpr unsigned after_block_units = 10;

void begin_block(Link& link, std::uint8_t mode, std::uint8_t addr) {
    link.startw();
    link.W_byte(cmd_mode);
    link.W_byte(mode);
    link.startw();
    link.W_byte(cmd_address);
    link.W_byte(addr);
    link.startw();
    link.W_byte(cmd_data);
}

void put_mark(System& sys, int col, char mark) {
    put_at(sys.pf.console, col, 20, std::string(1, mark));
}

std::size_t addr_of(int k, int i) {
    return static_cast<std::size_t>(k) * block_stride + static_cast<std::size_t>(i);
}

}  // namespace

Block block_read(Link& link, std::uint8_t addr) {
    begin_block(link, mode_read, addr);
    Block bytes{};
    for (std::uint8_t& b : bytes) {
        link.startr();
        b = link.R_byte();
        link.stop();
    }
    link.stop();
    link.wait_units(after_block_units);
    return bytes;
}

void block_write(Link& link, std::uint8_t addr, const Block& bytes) {
    begin_block(link, mode_write, addr);
    for (std::uint8_t b : bytes) link.W_byte(b);
    link.stop();
    link.wait_units(after_block_units);
}

void read_pass(System& sys, std::optional<char> mark) {
    Link link(sys);
    link.startw();
    for (int k = 0; k < pager_blocks; ++k) {
        if (mark) put_mark(sys, 69 - k, *mark);
        const Block bytes = block_read(link, static_cast<std::uint8_t>(k * block_stride));
        for (int i = 0; i < block_bytes; ++i)
            sys.st.old_16[addr_of(k, i)] = bytes[static_cast<std::size_t>(i)];
    }
}

void write_pass(System& sys, char mark) {
    Link link(sys);
    link.startw();
    for (int k = 0; k < pager_blocks; ++k) {
        put_mark(sys, 62 + k, mark);
        Block bytes{};
        for (int i = 0; i < block_bytes; ++i)
            bytes[static_cast<std::size_t>(i)] = sys.st.old_12[addr_of(k, i)];
        block_write(link, static_cast<std::uint8_t>(k * block_stride), bytes);
    }
}

bool read_buffer_empty(const System& sys) {
    for (int k = 0; k < pager_blocks; ++k)
        for (int i = 0; i < block_bytes; ++i)
            if (sys.st.old_16[addr_of(k, i)] != 0xFF) return false;
    return true;
}

int differing_bytes(const System& sys) {
    int count = 0;
    for (int k = 0; k < pager_blocks; ++k)
        for (int i = 0; i < block_bytes; ++i)
            if (sys.st.old_12[addr_of(k, i)] != sys.st.old_16[addr_of(k, i)]) ++count;
    return count;
}

}  // namespace qt
