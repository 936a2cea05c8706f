// SPDX-License-Identifier: GPL-3.0-or-later
// A forked child that its test owns: however the test leaves its scope (an assertion's return,
// an exception), the child is killed and reaped, so none outlives its test nor holds its
// folder, and one whose test process dies goes with it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>

namespace qt::test {

class Child {
public:
    // Forks; the child runs body and ends with its value as exit status. A failed fork shows
    // as a child that never started.
    explicit Child(const std::function<int()>& body);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0 || end_; }
    pid_t pid() const { return pid_; }
    void kill(int signal) const;
    // Waits as waitpid does (WUNTRACED: also for a stop) and gives the wait status, that of
    // its end once it ended; -1 when there is no child.
    int wait(int options = 0);
    // Without waiting: whether the child has ended.
    bool ended();

private:
    pid_t pid_ = -1;
    std::optional<int> end_;  // the wait status of its end, once reaped
};

}  // namespace qt::test
