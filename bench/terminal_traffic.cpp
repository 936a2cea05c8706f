// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes the real presenter sends to a terminal per key on the settings screen, for xterm and
// for tmux. The main loop clears and redraws the whole model after every key; only changed
// cells may go out.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "core/system.h"
#include "platform/parallel_cradle.h"
#include "platform/platform.h"
#include "platform/terminal/curses_screen.h"
#include "platform/terminal/presenter.h"

namespace {

using namespace qt;

// An 80x25 terminal of the given type on a pseudo-terminal; a thread takes in all it is sent.
class PtyXterm {
public:
    explicit PtyXterm(const char* type) {
        std::setlocale(LC_ALL, "C.UTF-8");
        setenv("TERM", type, 1);
        unsetenv("LINES");
        unsetenv("COLUMNS");
        winsize size{Console::rows, Console::cols, 0, 0};
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("no pty");
        out_ = fdopen(dup(slave_), "w");
        in_ = fdopen(dup(slave_), "r");
        reader_ = std::thread([this] { read_all(); });
    }
    ~PtyXterm() {
        fclose(out_);
        fclose(in_);
        close(slave_);  // the reader sees the end
        reader_.join();
        close(master_);
    }

    std::FILE* out() const { return out_; }
    std::FILE* in() const { return in_; }

    // The bytes sent since the last call: a mark written behind them shows where they end.
    std::size_t take() {
        if (write(slave_, mark.data(), mark.size()) != ssize_t(mark.size()))
            throw std::runtime_error("cannot write the mark");
        std::unique_lock lock(mutex_);
        std::size_t at;
        arrived_.wait(lock, [&] { return (at = received_.find(mark)) != std::string::npos; });
        received_.erase(0, at + mark.size());
        return at;
    }

private:
    static constexpr std::string_view mark = "\x1b_bench-mark\x1b\\";

    void read_all() {
        char buf[8192];
        for (;;) {
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) return;
            std::lock_guard lock(mutex_);
            received_.append(buf, std::size_t(n));
            arrived_.notify_one();
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::FILE* out_;
    std::FILE* in_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string received_;
    std::thread reader_;
};

struct ScriptDone {};

// A key of a script; where `at` is set, the cursor is put there before the key is handed on.
struct Step {
    std::uint16_t code;
    std::optional<std::pair<int, int>> at;
};

// The keys of a script; before each, the bytes that the last one made the screen send, and
// the cursor cell it left.
class CountingKeys final : public KeySource {
public:
    CountingKeys(PtyXterm& xterm, std::vector<Step> script, State& st)
        : xterm_(xterm), script_(std::move(script)), st_(st) {}
    bool waiting() override { return false; }
    std::uint16_t next() override {
        bytes.push_back(xterm_.take());
        cells.emplace_back(st_.X1, st_.Y1);
        if (bytes.size() > script_.size()) throw ScriptDone{};
        const Step& step = script_[bytes.size() - 1];
        if (step.at) {
            st_.X1 = static_cast<std::int16_t>(step.at->first);
            st_.Y1 = static_cast<std::int16_t>(step.at->second);
        }
        return step.code;
    }
    std::vector<std::size_t> bytes;          // [0]: the title screen, [k]: after key k-1
    std::vector<std::pair<int, int>> cells;  // the cursor cell at the same moments

private:
    PtyXterm& xterm_;
    std::vector<Step> script_;
    State& st_;
};

class NoClock final : public Clock {
public:
    void wait_ms(unsigned) override {}
    void wait_us(unsigned) override {}
    std::uint64_t now_us() override { return 0; }
};

class NoSpeaker final : public Speaker {
public:
    void tone(unsigned) override {}
    void off() override {}
};

const std::vector<std::uint16_t> login_keys = {0x0231, 0x0332, 0x0433, 0x0534, 0x0635, 0x0736};

struct Run {
    std::vector<std::size_t> bytes;
    std::vector<std::pair<int, int>> cells;
};

// The whole program on a fresh curses screen until the script ends; the bytes per key.
Run run_script(PtyXterm& xterm, const std::vector<Step>& after_login) {
    std::vector<Step> script;
    for (std::uint16_t code : login_keys) script.push_back({code, std::nullopt});
    script.insert(script.end(), after_login.begin(), after_login.end());
    State st(0x7095);
    CountingKeys keys(xterm, script, st);
    {
        CursesScreen screen(xterm.out(), xterm.in());
        CursesPresenter presenter(screen.depth(), fileno(xterm.in()));
        xterm.take();  // the screen's start-up sequences
        Console console(0x07);
        console.set_presenter(&presenter);
        Keyboard keyboard(keys, console);
        NoClock clock;
        NoSpeaker speaker;
        NoPort port;
        ParallelCradle cradle(port, clock, {.unit_us = 0});
        Platform pf{console, keyboard, clock, speaker, cradle};
        st.old_13[pw::password2] = 0x12;
        st.old_13[pw::password2 + 1] = 0x34;
        st.old_13[pw::password2 + 2] = 0x56;
        System sys{st, pf};
        try {
            run_program(sys);
        } catch (const ScriptDone&) {
        }
    }
    xterm.take();  // endwin's
    return {keys.bytes, keys.cells};
}

std::vector<Step> plain(const std::vector<std::uint16_t>& codes) {
    std::vector<Step> steps;
    for (std::uint16_t code : codes) steps.push_back({code, std::nullopt});
    return steps;
}

// After the six login keys: the first full repaint, then one count per key of the script.
void report(benchmark::State& state, const std::vector<std::size_t>& bytes, const char* per_key) {
    const std::size_t first = login_keys.size();
    state.counters["first_repaint_bytes"] = double(bytes[first]);
    std::size_t total = 0, most = 0;
    for (std::size_t i = first + 1; i < bytes.size(); ++i) {
        total += bytes[i];
        most = std::max(most, bytes[i]);
    }
    state.counters[per_key] = double(total) / double(bytes.size() - first - 1);
    state.counters[std::string("max_") + per_key] = double(most);
}

constexpr std::array<std::uint16_t, 4> arrows = {key::up, key::down, key::left, key::right};
constexpr std::uint16_t refused = 0x2C7A;  // "z": the error response, and a redraw in place

// Every arrow from each of the cells: put there by a refused key, whose redraw is not
// counted, then the arrow.
std::vector<Step> every_arrow_from(const std::set<std::pair<int, int>>& cells) {
    std::vector<Step> script;
    for (const auto& cell : cells)
        for (std::uint16_t arrow : arrows) {
            script.push_back({refused, cell});
            script.push_back({arrow, std::nullopt});
        }
    return script;
}

// The cells the cursor reaches from the first one, found breadth first.
std::set<std::pair<int, int>> reachable_cells(PtyXterm& terminal) {
    std::set<std::pair<int, int>> seen = {{0, 0}}, fresh = seen;
    while (!fresh.empty()) {
        const Run run = run_script(terminal, every_arrow_from(fresh));
        fresh.clear();
        for (std::size_t k = login_keys.size() + 2; k < run.cells.size(); k += 2)
            if (seen.insert(run.cells[k]).second) fresh.insert(run.cells[k]);
    }
    return seen;
}

// Bytes of every arrow from every cell the cursor reaches.
void BM_ArrowKey(benchmark::State& state, const char* type) {
    PtyXterm terminal(type);
    const std::vector<Step> script = every_arrow_from(reachable_cells(terminal));
    Run run;
    for (auto _ : state) run = run_script(terminal, script);
    std::size_t total = 0, most = 0, count = 0;
    for (std::size_t k = login_keys.size() + 2; k < run.bytes.size(); k += 2) {
        total += run.bytes[k];
        most = std::max(most, run.bytes[k]);
        ++count;
    }
    state.counters["arrows"] = double(count);
    state.counters["bytes_per_arrow"] = double(total) / double(count);
    state.counters["max_bytes_per_arrow"] = double(most);
}
BENCHMARK_CAPTURE(BM_ArrowKey, xterm, "xterm-256color")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArrowKey, tmux, "tmux-256color")->Unit(benchmark::kMillisecond);

void BM_F1(benchmark::State& state) {
    PtyXterm xterm("xterm-256color");
    const std::vector<std::uint16_t> keys(10, key::f1);  // capcode 1 increase on, off, ...
    Run run;
    for (auto _ : state) run = run_script(xterm, plain(keys));
    report(state, run.bytes, "bytes_per_f1");
}
BENCHMARK(BM_F1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
