// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scenario.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>

#include "app/program.h"
#include "core/agent_file.h"
#include "files/image_files.h"

namespace qt::test {

namespace fs = std::filesystem;

// Sets up a program run in a throwaway folder and reads back what it left on the screen.
// TempFolder moves the whole process into a new folder, so relative paths lead there until its
// destructor moves back and deletes it. In a Scenario, login() queues the password keys, run()
// loads the agent file and starts the program on the test platform, and text() and screen() read
// the console.
TempFolder::TempFolder(const fs::path& base) : previous_(fs::current_path()) {
    std::random_device rd;
    for (;;) {
        path_ = base / ("qtprog-test-" + std::to_string(rd()));
        if (fs::create_directory(path_)) break;
    }
    fs::current_path(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Moving back comes first, so that the process is not left in a deleted folder. The error
    // codes keep the destructor from throwing.
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::uint8_t> read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void limit_file_size(std::uint64_t limit) {
    if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR) std::_Exit(2);
    const rlimit r{limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &r) != 0) std::_Exit(2);
}

void write_bytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<std::uint8_t> default_agent_file() {
    std::vector<std::uint8_t> bytes(128);
    // Counts from 0x20 at offset 0 to 0x9F at 127, so outside the six bytes set below a value
    // tells its offset.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + 0x20);
    bytes[100] = 0x12;
    bytes[101] = 0x34;
    bytes[102] = 0x56;
    bytes[103] = 0x12;
    bytes[104] = 0xAB;
    bytes[105] = 0xCD;
    return bytes;
}

std::vector<std::uint8_t> agent_password_file() {
    std::vector<std::uint8_t> bytes(128, 0x00);
    std::copy_n(default_agent_file().begin() + pw::password2, 3, bytes.begin() + pw::password2);
    return bytes;
}

std::vector<std::uint8_t> logged_in_image_file(std::uint32_t capcode1) {
    State st(0x7095);
    // Taken from the default agent file, so the image matches the file that run() writes when
    // there is none.
    st.old_12[field::agent_code.byte] = default_agent_file()[pw::password2];
    capcode_set(st.old_12, 1, capcode1);
    const ImageFileBytes bytes = image_file_bytes(st);
    return {bytes.begin(), bytes.end()};
}

Scenario::Scenario(Port* port)
    : cradle(port != nullptr ? *port : no_port, clock, Phases{}),
      pf{console, keyboard, clock, speaker, cradle} {}

Scenario::Scenario(Cradle& on)
    : cradle(no_port, clock, Phases{}), pf{console, keyboard, clock, speaker, on} {}

int Scenario::run() {
    // An agent file already in place is kept, so a test can write its own before the run.
    if (!fs::exists(agent_file_name)) write_bytes(agent_file_name, default_agent_file());
    if (auto error = load_agent_file(st.old_13)) throw std::runtime_error(*error);
    try {
        return run_program(sys);
    } catch (const ScriptEnd&) {
        // The exception has unwound run_program from wherever it asked for a key; other exceptions
        // pass on to the test.
        return -1;
    }
}

Scenario& Scenario::login() {
    keys.type(agent_password);
    return *this;
}

std::string Scenario::text(int col, int row, int len) const {
    std::string out;
    // Columns count from 1 and the text is cut at the right edge: starting at cols - 1 with len 5
    // gives 2 characters.
    for (int c = col; c < col + len && c <= Console::cols; ++c)
        out += static_cast<char>(console.cell(c, row).ch);
    return out;
}

std::string Scenario::screen() const {
    std::string out;
    for (int r = 1; r <= Console::rows; ++r) out += row_text(r) + "\n";
    return out;
}

}  // namespace qt::test
