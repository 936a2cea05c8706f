// Bytes the real presenter sends to an xterm per key on the settings screen. The main loop
// clears and redraws the whole model after every key; only changed cells may go out.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal/curses_screen.h"
#include "platform/terminal/presenter.h"
#include "shell/program.h"
#include "shell/system.h"

namespace {

using namespace qt;

// An 80x25 xterm on a pseudo-terminal; a thread takes in all it is sent.
class PtyXterm {
public:
    PtyXterm() {
        std::setlocale(LC_ALL, "C.UTF-8");
        setenv("TERM", "xterm-256color", 1);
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

// The keys of a script; before each, the bytes that the last one made the screen send.
class CountingKeys final : public KeySource {
public:
    CountingKeys(PtyXterm& xterm, std::vector<std::uint16_t> script)
        : xterm_(xterm), script_(std::move(script)) {}
    bool waiting() override { return false; }
    std::uint16_t next() override {
        bytes.push_back(xterm_.take());
        if (bytes.size() > script_.size()) throw ScriptDone{};
        return script_[bytes.size() - 1];
    }
    std::vector<std::size_t> bytes;  // [0]: the title screen, [k]: after key k-1

private:
    PtyXterm& xterm_;
    std::vector<std::uint16_t> script_;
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

// The whole program on a fresh curses screen until the script ends; the bytes per key.
std::vector<std::size_t> run_script(PtyXterm& xterm,
                                    const std::vector<std::uint16_t>& after_login) {
    std::vector<std::uint16_t> script = login_keys;
    script.insert(script.end(), after_login.begin(), after_login.end());
    CountingKeys keys(xterm, script);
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
        Platform pf{console, keyboard, clock, speaker, port};
        State st(0x7095);
        st.old_13[pw::password2] = 0x12;
        st.old_13[pw::password2 + 1] = 0x34;
        st.old_13[pw::password2 + 2] = 0x56;
        System sys{st, pf, 0};
        try {
            run_program(sys);
        } catch (const ScriptDone&) {
        }
    }
    xterm.take();  // endwin's
    return keys.bytes;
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

void BM_ArrowKey(benchmark::State& state) {
    PtyXterm xterm;
    // Down through the rows and back, along a row both ways: every grid row and wrap.
    std::vector<std::uint16_t> keys;
    for (int i = 0; i < 12; ++i) keys.push_back(key::down);
    for (int i = 0; i < 9; ++i) keys.push_back(key::right);
    for (int i = 0; i < 12; ++i) keys.push_back(key::up);
    for (int i = 0; i < 9; ++i) keys.push_back(key::left);
    std::vector<std::size_t> bytes;
    for (auto _ : state) bytes = run_script(xterm, keys);
    report(state, bytes, "bytes_per_arrow");
}
BENCHMARK(BM_ArrowKey)->Unit(benchmark::kMillisecond);

void BM_F1(benchmark::State& state) {
    PtyXterm xterm;
    const std::vector<std::uint16_t> keys(10, key::f1);  // capcode 1 increase on, off, ...
    std::vector<std::size_t> bytes;
    for (auto _ : state) bytes = run_script(xterm, keys);
    report(state, bytes, "bytes_per_f1");
}
BENCHMARK(BM_F1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
