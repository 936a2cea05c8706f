// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace qt::test {

Child::Child(const std::function<int()>& body) {
    (void)std::fflush(nullptr);  // nothing of the test's buffers goes out twice
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ != 0) return;
    // A test process killed by its deadline takes the child with it.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) std::_Exit(126);
    std::_Exit(body());
}

Child::~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    (void)::waitpid(pid_, nullptr, 0);
}

void Child::kill(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
}

int Child::wait(int options) {
    if (end_) return *end_;
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, options) != pid_) return -1;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
        end_ = status;
        pid_ = -1;  // reaped: the number may be another process's from now on
    }
    return status;
}

bool Child::ended() {
    if (end_) return true;
    int status = 0;
    if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_ &&
        (WIFEXITED(status) || WIFSIGNALED(status))) {
        end_ = status;
        pid_ = -1;
    }
    return end_.has_value();
}

}  // namespace qt::test
