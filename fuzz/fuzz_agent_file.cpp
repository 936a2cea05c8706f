// The agent password file as it comes from disk: any bytes, any length.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/agent_file.h"
#include "support/scenario.h"

// Stores each input as the agent password file, loads it back and aborts if its acceptance or the
// loaded bytes are wrong for its length.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qt::test::TempFolder folder;
    qt::test::write_bytes(qt::agent_file_name, std::vector<std::uint8_t>(data, data + size));
    std::array<std::uint8_t, 128> image{};
    // Non-zero, so bytes the loader leaves unset show up: a 103-byte file must give zeros in
    // image[103] to image[127].
    image.fill(0xEE);
    const bool loaded = !qt::load_agent_file(image).has_value();
    if (loaded != (size >= 103)) std::abort();
    if (loaded) {
        for (std::size_t i = 0; i < image.size(); ++i)
            if (image[i] != (i < size ? data[i] : 0)) std::abort();
    }
    return 0;
}
