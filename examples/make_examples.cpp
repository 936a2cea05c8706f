// Writes the example files for a trial without a distributor's agent password file or a cradle:
// an agent password file (agent password 12 34 56, wholesale password 12 AB CD) and the memory
// of a factory-fresh pager for --cradle sim:FILE, which is the program's initial working image,
// unlocked (agent code 0).
// Usage: make_examples AGENT_FILE PAGER_FILE
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "app/options.h"
#include "core/image.h"
#include "core/state.h"
#include "sim/pager.h"

namespace {

template <std::size_t N>
bool write_file(const char* path, const std::array<std::uint8_t, N>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), N);
    out.close();
    if (out) return true;
    std::fprintf(stderr, "make_examples: cannot write %s\n", path);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_examples AGENT_FILE PAGER_FILE\n");
        return 2;
    }
    std::array<std::uint8_t, 128> agent_file{};
    constexpr std::array<std::uint8_t, 3> password2 = {0x12, 0x34, 0x56};
    constexpr std::array<std::uint8_t, 3> password1 = {0x12, 0xAB, 0xCD};
    std::copy(password2.begin(), password2.end(), agent_file.begin() + qt::pw::password2);
    std::copy(password1.begin(), password1.end(), agent_file.begin() + qt::pw::password1);

    qt::Image image = qt::initial_image(qt::Options{}.default_pin);
    qt::field_set(image, qt::field::agent_code, 0);
    qt::sim::Memory pager{};
    std::copy_n(image.begin(), pager.size(), pager.begin());

    const bool written = write_file(argv[1], agent_file) && write_file(argv[2], pager);
    return written ? 0 : 1;
}
