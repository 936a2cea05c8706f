// SPDX-License-Identifier: GPL-3.0-or-later
// The fault soak: programmings and verifies on the virtual clock with a fault in the cradle,
// each judged against the pager itself. A "complete" or "right" on the screen when the pager
// does not hold the image, or when nothing sound could have answered, is a false success.
// One line per fault kind; the exit status is 1 when any false success was seen.
//   fault_soak [RUNS]   RUNS programmings and RUNS verifies per kind (default 10000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "editor/transfers.h"
#include "platform/parallel_cradle.h"
#include "support/cradle_slot.h"
#include "support/doubles.h"
#include "support/line_faults.h"

namespace {

using namespace qt;

enum class Kind {
    none,
    removed_at_block,
    yanked_mid_byte,
    flipped_bit,
    empty_cradle,
    glitch_on_output,
    glitch_on_status,
    stuck_low,
    stuck_high,
    port_failure,
    all_ff_image,
    all_00_image,
};
constexpr const char* kind_names[] = {
    "none",         "removed at a block", "yanked mid-byte",  "flipped bit",
    "empty cradle", "glitch on output",   "glitch on status", "data line stuck low",
    "stuck high",   "port failure",       "all-0xFF image",   "all-0x00 image",
};
constexpr int kinds = 12;
constexpr std::uint8_t agent = 0x12;

// Port accesses of a clean programming and a clean verify: the span a yank or a port failure
// may fall in.
struct Accesses {
    unsigned all, writes, reads;
};
struct Spans {
    Accesses programming{}, verify{};
};
Spans spans;

// One transfer: a fresh cradle with one fault, the system on it, and the judgement.
struct Bench {
    std::mt19937& random;
    test::Slot slot;
    test::LineFaults line{slot};
    Console console;
    test::ScriptKeys keys;
    Keyboard keyboard{keys, console};
    test::TestClock clock;
    test::TestSpeaker speaker{clock};
    ParallelCradle cradle{line, clock, Phases{}, {sim::Pager::base, 0}};
    Platform pf{console, keyboard, clock, speaker, cradle};
    State st{0x7095};
    System sys{st, pf};
    bool unsound = false;  // nothing on this cradle may succeed

    explicit Bench(std::mt19937& r) : random(r) {
        line.random.seed(random());
        st.old_13[pw::password2] = agent;
    }
    unsigned pick(unsigned n) { return static_cast<unsigned>(random() % n); }

    // The image: random bytes locked to this agent, or all one byte.
    void image_of(Kind kind) {
        for (std::size_t n = 0; n < 64; ++n)
            st.old_12[n] = static_cast<std::uint8_t>(kind == Kind::all_ff_image   ? 0xFF
                                                     : kind == Kind::all_00_image ? 0x00
                                                                                  : random());
        if (kind != Kind::all_ff_image && kind != Kind::all_00_image) st.old_12[58] = agent;
    }

    void inject(Kind kind, bool programming) {
        // The images of one byte meet the faults that made them pass.
        if (kind == Kind::all_ff_image)
            kind = std::array{Kind::none, Kind::empty_cradle, Kind::removed_at_block,
                              Kind::yanked_mid_byte, Kind::stuck_high}[pick(5)];
        if (kind == Kind::all_00_image)
            kind = std::array{Kind::none, Kind::stuck_low, Kind::flipped_bit,
                              Kind::port_failure}[pick(4)];
        sim::Pager& pager = *slot.pager;
        const Accesses& span = programming ? spans.programming : spans.verify;
        switch (kind) {
            case Kind::none:
            case Kind::all_ff_image:
            case Kind::all_00_image: break;
            case Kind::removed_at_block:
                pager.remove_after_blocks(static_cast<int>(pick(programming ? 24 : 8)));
                break;
            case Kind::yanked_mid_byte: line.cut_after = pick(span.all); break;
            case Kind::flipped_bit:
                if (programming)
                    pager.flip_bit(static_cast<int>(pick(48)), static_cast<int>(pick(8)));
                break;
            case Kind::empty_cradle:
                pager.remove();
                unsound = true;
                break;
            case Kind::glitch_on_output: line.glitch_write = pick(span.writes); break;
            case Kind::glitch_on_status: line.glitch_read = pick(span.reads); break;
            case Kind::stuck_low:
                line.stuck = test::LineFaults::Stuck::low;
                unsound = true;
                break;
            case Kind::stuck_high:
                line.stuck = test::LineFaults::Stuck::high;
                unsound = true;
                break;
            case Kind::port_failure: line.fail_after = pick(span.all); break;
        }
    }

    bool holds_image() const {
        const sim::Memory& m = slot.pager->memory();
        for (std::size_t n = 0; n < m.size(); ++n)
            if (n % 8 < 6 && m[n] != st.old_12[n]) return false;
        return true;
    }
    std::string headline() const {
        std::string row;
        for (int c = 25; c <= 51; ++c) row += static_cast<char>(console.cell(c, 18).ch);
        return row;
    }

    // Programs a blank pager; true when the screen said complete and that was false, or when
    // an all-0xFF image reached the port at all: the pager it leaves reads as an empty cradle.
    bool false_complete(Kind kind) {
        image_of(kind);
        slot.pager = std::make_unique<sim::Pager>(clock, 1000);
        inject(kind, true);
        const Image programmed = st.old_12;
        keys.add(key::enter);
        outepr(sys);
        if (kind == Kind::all_ff_image && line.accesses != 0) return true;
        if (headline() != "Program data is complete  !") return false;
        st.old_12 = programmed;  // the image before the capcode step
        return unsound || line.failed() || !holds_image();
    }

    // Verifies a pager that holds the image, or one with a byte inverted: a difference that one
    // glitch cannot hide.
    bool false_right(Kind kind) {
        image_of(kind);
        sim::Memory m{};
        for (std::size_t n = 0; n < m.size(); ++n) m[n] = n % 8 < 6 ? st.old_12[n] : 0;
        if (pick(2) == 0) {
            std::size_t n = pick(64);
            while (n % 8 >= 6) n = pick(64);
            m[n] = static_cast<std::uint8_t>(~m[n]);
        }
        slot.pager = std::make_unique<sim::Pager>(clock, 1000, m);
        inject(kind, false);
        keys.add(key::enter);
        getepr1(sys);
        if (headline().substr(0, 23) != "Verify  data is right !") return false;
        return unsound || line.failed() || !holds_image();
    }
};

struct Tally {
    int programmings = 0, false_completes = 0, completes = 0;
    int verifies = 0, false_rights = 0, rights = 0;
};

Tally soak(Kind kind, int runs) {
    std::mt19937 random(static_cast<unsigned>(kind) * 7919 + 1);
    Tally t;
    for (int i = 0; i < runs; ++i) {
        Bench program(random);
        const bool false_complete = program.false_complete(kind);
        ++t.programmings;
        t.completes += program.headline() == "Program data is complete  !";
        t.false_completes += false_complete;
        Bench verify(random);
        const bool false_right = verify.false_right(kind);
        ++t.verifies;
        t.rights += verify.headline().starts_with("Verify  data is right !");
        t.false_rights += false_right;
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10000;
    const auto start = std::chrono::steady_clock::now();
    {
        std::mt19937 random(1);
        Bench program(random);
        program.false_complete(Kind::none);
        Bench verify(random);
        verify.false_right(Kind::none);
        auto of = [](const test::LineFaults& line) {
            return Accesses{static_cast<unsigned>(line.accesses),
                            static_cast<unsigned>(line.writes), static_cast<unsigned>(line.reads)};
        };
        spans = {of(program.line), of(verify.line)};
    }
    std::vector<std::future<Tally>> tallies;
    for (int k = 0; k < kinds; ++k)
        tallies.push_back(std::async(std::launch::async, soak, static_cast<Kind>(k), runs));
    std::printf("%-20s %12s %9s %8s %10s %9s %8s\n", "fault", "programmings", "complete", "false",
                "verifies", "right", "false");
    int false_successes = 0;
    for (int k = 0; k < kinds; ++k) {
        const Tally t = tallies[static_cast<std::size_t>(k)].get();
        std::printf("%-20s %12d %9d %8d %10d %9d %8d\n", kind_names[k], t.programmings, t.completes,
                    t.false_completes, t.verifies, t.rights, t.false_rights);
        false_successes += t.false_completes + t.false_rights;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%d false successes; %.1f s on %d threads\n", false_successes, took.count(), kinds);
    return false_successes == 0 ? 0 : 1;
}
