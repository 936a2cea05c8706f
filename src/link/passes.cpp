// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/passes.h"

namespace qt {

namespace {

constexpr std::uint8_t cmd_mode = 0x00;
constexpr std::uint8_t mode_read = 0x00;
constexpr std::uint8_t mode_write = 0x02;
constexpr std::uint8_t cmd_address = 0x07;
constexpr std::uint8_t cmd_data = 0x0A;
constexpr unsigned after_block_units = 10;
// The line steps of a block read, the longest block a pass hands over: each pass's link takes
// its block's storage once.
constexpr std::size_t block_read_steps = 1099;

// Three commands, each opened by its own start with no stop between them. The data command stays
// open on return, so the caller goes straight on with bytes or with a read start.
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

// Block 2, byte 5 is address 21. With i below block_bytes, the last two addresses of each block
// (22 and 23 here) are never reached.
std::size_t addr_of(int k, int i) {
    return static_cast<std::size_t>(k) * block_stride + static_cast<std::size_t>(i);
}

void tell(const Progress& progress, int block) {
    if (progress) progress(block);
}

// What to do in the wait after block k: tell of the next block, if there is one.
std::function<void()> after_block(const Progress& progress, int k) {
    // Holds progress by reference, so the result must not outlive the pass that made it. After
    // block 7 nothing is told, as 8 is no block.
    return [&progress, k] {
        if (k + 1 < pager_blocks) tell(progress, k + 1);
    };
}

// A pass's first start on its own, the bus sampled free.
bool first_start(Link& link) {
    const std::size_t free = link.startw_line_free();
    return link.run().at(free);
}

}  // namespace

Block block_read(Link& link, std::uint8_t addr, const std::function<void()>& meanwhile) {
    begin_block(link, mode_read, addr);
    std::array<Link::ByteRead, block_bytes> reads{};
    // Each byte has its own read start and stop. A read adds eight samples and nothing else here
    // samples, so on an empty block the reads begin at samples 0, 8, 16 and so on to 40.
    for (Link::ByteRead& read : reads) {
        link.startr();
        read = link.R_byte();
        link.stop();
    }
    link.stop();
    // The bits exist only once the block has run; until then reads holds mere positions.
    const Samples samples = link.run();
    link.cradle().wait(after_block_units, meanwhile);
    Block bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = Link::byte(samples, reads[i]);
    return bytes;
}

// No acknowledge is sampled, so a write can't tell whether a pager took the bytes; only a later
// read shows it.
void block_write(Link& link, std::uint8_t addr, const Block& bytes,
                 const std::function<void()>& meanwhile) {
    begin_block(link, mode_write, addr);
    for (std::uint8_t b : bytes) link.W_byte(b);
    link.stop();
    (void)link.run();
    link.cradle().wait(after_block_units, meanwhile);
}

PassEnd read_pass(Cradle& cradle, PagerBytes into, const Progress& progress) {
    Link link(cradle, block_read_steps);
    // A line found low doesn't end the pass: all eight blocks still run, and the caller judges by
    // the returned PassEnd.
    const bool line_free = first_start(link);
    tell(progress, 0);
    for (int k = 0; k < pager_blocks; ++k) {
        const Block bytes =
            block_read(link, static_cast<std::uint8_t>(k * block_stride), after_block(progress, k));
        for (int i = 0; i < block_bytes; ++i)
            into[addr_of(k, i)] = bytes[static_cast<std::size_t>(i)];
    }
    return {line_free, cradle.end_pass()};
}

PassEnd write_pass(Cradle& cradle, ConstPagerBytes from, const Progress& progress) {
    Link link(cradle, block_read_steps);
    const bool line_free = first_start(link);
    tell(progress, 0);
    for (int k = 0; k < pager_blocks; ++k) {
        Block bytes{};
        for (int i = 0; i < block_bytes; ++i)
            bytes[static_cast<std::size_t>(i)] = from[addr_of(k, i)];
        block_write(link, static_cast<std::uint8_t>(k * block_stride), bytes,
                    after_block(progress, k));
    }
    return {line_free, cradle.end_pass()};
}

Look look_for_pager(Cradle& cradle) {
    Link link(cradle);
    // Sampled in the same block as the byte: the free line is sample 0, the byte samples 1 to 8.
    const std::size_t free = link.startw_line_free();
    link.W_byte(cmd_mode);
    link.W_byte(mode_read);
    link.startw();
    link.W_byte(cmd_data);
    link.startr();
    const Link::ByteRead read = link.R_byte();
    link.stop();
    link.stop();
    const Samples samples = link.run();
    const bool line_free = samples.at(free);
    // The fault is fetched first because answered depends on it.
    Look look{.answered = false, .port_fault = cradle.end_pass()};
    look.answered = line_free && Link::byte(samples, read) != 0xFF && !look.port_fault;
    return look;
}

// Gap bytes are skipped: read_pass leaves them as they were, so they say nothing about an answer.
bool nothing_answered(ConstPagerBytes bytes) {
    for (int k = 0; k < pager_blocks; ++k)
        for (int i = 0; i < block_bytes; ++i)
            if (bytes[addr_of(k, i)] != 0xFF) return false;
    return true;
}

Outcome heard(const PassEnd& end, ConstPagerBytes bytes) {
    // A port fault outranks the other findings, so it is reported even when all bytes read 0xFF.
    if (end.port_fault) return Outcome::port_fault;
    if (!end.line_free || nothing_answered(bytes)) return Outcome::not_in_position;
    return Outcome::complete;
}

// Addresses 58 and 59 are bytes 2 and 3 of block 7, both transferred. One 0xFF alone does not
// count as unread.
bool agent_code_unread(ConstPagerBytes bytes) {
    return bytes[pager_agent_code] == 0xFF && bytes[pager_agent_code + 1] == 0xFF;
}

// From 0 to 48; buffers that differ only in gap bytes give 0.
int differing_bytes(ConstPagerBytes a, ConstPagerBytes b) {
    int count = 0;
    for (int k = 0; k < pager_blocks; ++k)
        for (int i = 0; i < block_bytes; ++i)
            if (a[addr_of(k, i)] != b[addr_of(k, i)]) ++count;
    return count;
}

}  // namespace qt
