// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program on the scenario harness and the virtual clock. The input gives the cradle
// (a fault, the pager's 64 bytes), an image file the keys may load, and the keys after the
// login. Whatever happens, no transfer says "complete" or "right" unless the pager holds the
// image, and the agent password file never changes.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "core/agent_file.h"
#include "platform/parallel_cradle.h"
#include "platform/us_layout.h"
#include "support/cradle_slot.h"
#include "support/line_faults.h"
#include "support/scenario.h"

namespace {

using namespace qt;

constexpr std::size_t max_keys = 255;
constexpr const char* image_name = "IMAGE";

// Keys that do something on the settings screen, and whole names for the file prompts.
constexpr std::uint16_t f6 = 0x4000, f7 = 0x4100, f8 = 0x4200;
const std::vector<std::uint16_t> command_keys = {
    key::f1, key::f2,   key::f3,   key::f4,    key::f5,  f6,         f7,
    f8,      key::f9,   key::f10,  key::enter, key::esc, key::space, key::backspace,
    key::up, key::down, key::left, key::right};
const std::vector<std::string_view> names = {"IMAGE\r", "OUT\r"};

sim::Memory held;  // the pager's memory before the fault

struct Rig {
    test::Slot slot;
    test::LineFaults line{slot};
    bool unsound = false;  // nothing may succeed on it: empty, stuck line
};

// Each transfer's claim checked against the pager as it is.
struct Truth final : Records {
    Rig& cradle;
    explicit Truth(Rig& c) : cradle(c) {}
    std::optional<Operation> last_complete;

    std::optional<RecordFault> keep_backup(const State&, RecordNotes&) override {
        return std::nullopt;
    }
    bool record(Operation op, Outcome outcome, const State& st, const RecordNotes&) override {
        last_complete.reset();
        if (outcome != Outcome::complete) return true;
        const Image& image = st.old_12;
        if (cradle.unsound || cradle.line.failed()) std::abort();
        const sim::Memory& m = cradle.slot.pager->memory();
        for (std::size_t n = 0; n < m.size(); ++n)
            if (n % 8 < 6 && m[n] != image[n]) std::abort();
        last_complete = op;
        return true;
    }
};

// The keys, with a look at the screen before each: a claim shown must be the one recorded.
struct CheckedKeys final : KeySource {
    test::ScriptKeys script;
    const Console* console = nullptr;
    Truth* truth = nullptr;

    bool waiting() override { return script.waiting(); }
    std::uint16_t next() override {
        std::string row;
        for (int c = 25; c <= 51; ++c) row += static_cast<char>(console->cell(c, 18).ch);
        const bool complete = row == "Program data is complete  !";
        const bool right = row.starts_with("Verify  data is right !");
        if (complete && truth->last_complete != Operation::program) std::abort();
        if (right && truth->last_complete != Operation::verify) std::abort();
        return script.next();
    }
};

void clear_folder() {
    for (const auto& entry : std::filesystem::directory_iterator("."))
        std::filesystem::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::TempFolder folder;
    // A fault and its parameter, the count of keys, the keys, the pager's 64 bytes, the image
    // file (the rest, at most one byte more than an image).
    if (size < 3) return 0;
    const std::uint8_t fault = data[0], param = data[1];
    const std::size_t keys_len = std::min<std::size_t>({data[2], max_keys, size - 3});
    const std::uint8_t* const key_bytes = data + 3;
    std::size_t at = 3 + keys_len;
    held.fill(0);
    std::copy_n(data + at, std::min<std::size_t>(64, size - at), held.begin());
    at = std::min(size, at + 64);
    clear_folder();
    const std::vector<std::uint8_t> agent_file = test::default_agent_file();
    test::write_bytes(agent_file_name, agent_file);
    test::write_bytes(image_name,
                      std::vector<std::uint8_t>(data + at, data + std::min(size, at + 129)));

    Rig cradle;
    Console console;
    CheckedKeys keys;
    Keyboard keyboard(keys, console);
    test::TestClock clock;
    test::TestSpeaker speaker(clock);
    ParallelCradle lines(cradle.line, clock, Phases{});
    Platform pf{console, keyboard, clock, speaker, lines};
    State st(0x7095);
    Truth truth(cradle);
    System sys{.st = st, .pf = pf, .records = &truth};
    keys.console = &console;
    keys.truth = &truth;

    cradle.slot.pager = std::make_unique<sim::Pager>(clock, 1000, held);
    switch (fault % 8) {
        case 2: cradle.slot.pager->remove_after_blocks(param % 24); break;
        case 3: cradle.slot.pager->flip_bit(param % 48, param / 48 % 8); break;
        case 4:
            cradle.slot.pager->remove();
            cradle.unsound = true;
            break;
        case 5:
            cradle.line.stuck = test::LineFaults::Stuck::low;
            cradle.unsound = true;
            break;
        case 6:
            cradle.line.stuck = test::LineFaults::Stuck::high;
            cradle.unsound = true;
            break;
        case 7: cradle.line.fail_after = param * 97L; break;
        default: break;
    }

    keys.script.type(test::agent_password);
    for (std::size_t i = 0; i < keys_len; ++i) {
        const std::uint8_t b = key_bytes[i];
        if (b < command_keys.size()) {
            keys.script.add(command_keys[b]);
        } else if (b < command_keys.size() + names.size()) {
            keys.script.type(names[b - command_keys.size()]);
        } else if (auto code = us_key_of(static_cast<char32_t>(b & 0x7F))) {
            keys.script.add(*code);
        } else {
            keys.script.add(static_cast<std::uint16_t>(b << 8));
        }
    }

    if (load_agent_file(st.old_13)) std::abort();
    try {
        run_program(sys);
    } catch (const test::ScriptEnd&) {
    }
    if (test::read_bytes(agent_file_name) != agent_file) std::abort();
    return 0;
}
