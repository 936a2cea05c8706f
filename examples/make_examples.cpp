// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the example files for a trial without a distributor's agent password file or a cradle,
// into FOLDER:
//   QT315P2.DAT      an agent password file (agent password 12 34 56, wholesale password
//                    12 AB CD);
//   pager.bin        the memory of a factory-fresh pager for --cradle sim:FILE: the program's
//                    initial working image, unlocked (agent code 0);
//   other-agent.bin  a pager another agent (agent code 34) has programmed, which this agent
//                    can neither read nor program;
//   example.img      an image file as F4 saves it, of this agent: capcodes 1000000 and
//                    1000100, 153.9125 MHz.
// Usage: make_examples FOLDER
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "core/image.h"
#include "core/state.h"
#include "sim/pager.h"

namespace {

constexpr std::uint8_t example_agent = 0x12;
constexpr std::uint8_t other_agent = 0x34;

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out) return true;
    (void)std::fprintf(stderr, "make_examples: cannot write %s\n", path.c_str());
    return false;
}

std::vector<std::uint8_t> agent_file() {
    std::vector<std::uint8_t> bytes(128, 0);
    constexpr std::array<std::uint8_t, 3> password2 = {example_agent, 0x34, 0x56};
    constexpr std::array<std::uint8_t, 3> password1 = {example_agent, 0xAB, 0xCD};
    std::copy(password2.begin(), password2.end(), bytes.begin() + qt::pw::password2);
    std::copy(password1.begin(), password1.end(), bytes.begin() + qt::pw::password1);
    return bytes;
}

qt::Image image_of(std::uint8_t agent) {
    qt::Image image = qt::initial_image(qt::Options{}.default_pin);
    qt::field_set(image, qt::field::agent_code, agent);
    return image;
}

// What a pager keeps of an image: its first 64 bytes.
std::vector<std::uint8_t> pager_of(const qt::Image& image) {
    return {image.begin(), image.begin() + qt::sim::Memory{}.size()};
}

std::vector<std::uint8_t> image_file() {
    qt::Image image = image_of(example_agent);
    qt::capcode_set(image, 1, 1000000);
    qt::capcode_set(image, 2, 1000100);
    qt::field_set(image, qt::field::ref_div, 0x10);
    qt::synth_n_set(image, 21202);  // 153.9125 MHz in the 137-174 MHz band
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    bytes.insert(bytes.end(), qt::initial_tail.begin(), qt::initial_tail.end());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        (void)std::fprintf(stderr, "usage: make_examples FOLDER\n");
        return 2;
    }
    qt::Image other = image_of(other_agent);
    qt::capcode_set(other, 1, 2000000);
    const std::string folder = std::string(argv[1]) + "/";
    const bool written = write_file(folder + "QT315P2.DAT", agent_file()) &&
                         write_file(folder + "pager.bin", pager_of(image_of(0))) &&
                         write_file(folder + "other-agent.bin", pager_of(other)) &&
                         write_file(folder + "example.img", image_file());
    return written ? 0 : 1;
}
