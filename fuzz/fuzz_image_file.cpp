// An image file as it comes from disk, loaded with F5: a whole file replaces image and tail
// with its first 128 bytes; a refused one changes nothing, the read buffer included.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "files/image_files.h"
#include "fuzz/rig.h"
#include "support/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static qt::test::TempFolder folder;
    qt::test::write_bytes("image", std::vector<std::uint8_t>(data, data + size));
    qt::fuzz::Rig rig;
    rig.keys.type("image\r").add(qt::key::enter);  // the name, then a key for a refusal
    const auto image = rig.st.old_12;
    const auto tail = rig.st.tail;
    const auto buffer = rig.st.old_16;
    qt::refile(rig.sys);
    if (size < 128) {
        if (rig.st.old_12 != image || rig.st.tail != tail || rig.st.old_16 != buffer) std::abort();
        if (rig.st.flag1 != 0) std::abort();
    } else {
        if (!std::equal(rig.st.old_12.begin(), rig.st.old_12.end(), data)) std::abort();
        if (!std::equal(rig.st.tail.begin(), rig.st.tail.end(), data + 96)) std::abort();
        if (rig.st.flag1 != 2) std::abort();
    }
    return 0;
}
