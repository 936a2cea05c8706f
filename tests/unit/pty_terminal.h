// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal on the master side of a pty; the program's screen on the slave side.
#pragma once

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/terminal/curses_screen.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/terminal_keys.h"

namespace qt::test {

// Runs the curses screen, presenter and key reader against a pseudo-terminal inside the test
// process, so that a test plays the terminal. A test calls start() first: it opens the pty and
// builds the three objects on the slave side. After that type() feeds key bytes in from the
// master, and output() collects there what was drawn. The objects share the descriptors and
// streams kept here, so TearDown() destroys them before it closes anything.
class PtyTerminal : public ::testing::Test {
protected:
    void start(unsigned short cols = 80, unsigned short rows = 25,
               const char* term = "xterm-256color", const char* locale = "C.UTF-8") {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        setenv("TERM", term, 1);
        unsetenv("LINES");  // the size is the pty's
        unsetenv("COLUMNS");
        // winsize takes the rows first, while the parameters name the columns first.
        winsize size{rows, cols, 0, 0};
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        // Each stream owns a duplicate of the slave, so its fclose() leaves slave_ open for
        // output() and for the close() at the end.
        out_ = fdopen(dup(slave_), "w");
        in_ = fdopen(dup(slave_), "r");
        screen_ = std::make_unique<CursesScreen>(out_, in_);
        presenter_ = std::make_unique<CursesPresenter>(screen_->depth(), slave_);
        keys_ = std::make_unique<TerminalKeys>(fileno(in_), *presenter_, signals_);
        output();  // the start-up sequences
    }

    void TearDown() override {
        // Reverse order of start(): keys_ was given the presenter, and the screen was given both
        // streams.
        keys_.reset();
        presenter_.reset();
        screen_.reset();
        if (out_ != nullptr) {
            EXPECT_EQ(fclose(out_), 0);
        }
        if (in_ != nullptr) {
            EXPECT_EQ(fclose(in_), 0);
        }
        if (master_ >= 0) close(master_);
        if (slave_ >= 0) close(slave_);
        out_ = in_ = nullptr;
        master_ = slave_ = -1;
    }

    void type(std::string_view bytes) {
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    // What the screen has sent since the last look: a mark written behind it shows where
    // it ends.
    std::string output() {
        static constexpr std::string_view mark = "\x1b_qtprog-mark\x1b\\";
        EXPECT_EQ(write(slave_, mark.data(), mark.size()), ssize_t(mark.size()));
        std::string got;
        char buf[4096];
        // Bytes leave the pty in the order written, so the mark ends this blocking loop even when
        // nothing was drawn.
        while (got.find(mark) == std::string::npos) {
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, std::size_t(n));
        }
        return got.substr(0, got.find(mark));
    }

    void resize(unsigned short cols, unsigned short rows) {
        winsize size{rows, cols, 0, 0};
        ioctl(master_, TIOCSWINSZ, &size);
        // openpty() does not make the pty the controlling terminal, so the new size alone brings
        // this process no SIGWINCH.
        ASSERT_EQ(raise(SIGWINCH), 0);
    }

    int master_ = -1;
    int slave_ = -1;
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    TerminalSignals signals_;
    std::unique_ptr<CursesScreen> screen_;
    std::unique_ptr<CursesPresenter> presenter_;
    std::unique_ptr<TerminalKeys> keys_;
};

}  // namespace qt::test
