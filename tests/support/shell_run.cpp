// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/shell_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

#include "platform/stop_request.h"
#include "support/doubles.h"
#include "support/watchdog.h"

namespace qt::test {

// Runs a subcommand on a test clock with the password already waiting in a pipe, then returns its
// status and captured text; with `out_to` given, Ran::out stays empty.
Ran run(Subcommand command, Args args, std::string_view password, CradleBackends table,
        std::streambuf* out_to) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const std::string line = std::string(password) + "\n";
    (void)!::write(fds[1], line.data(), line.size());
    ::close(fds[1]);
    args.insert(args.end(), {"--password-fd", std::to_string(fds[0]), "--link-delay-us", "0"});
    std::ostringstream out, err;
    std::ostream gone(out_to);
    TestClock clock;
    Shell shell{out_to != nullptr ? gone : out, err, clock, "/dev", table};
    int status = 0;
    {
        Watchdog watchdog(std::chrono::seconds(120));
        status = command(args, shell);
        EXPECT_FALSE(watchdog.fired()) << "stopped by the watchdog: " << out.str() << err.str();
    }
    ::close(fds[0]);
    // The watchdog stops a command by setting this process-wide flag, so it is cleared here; left
    // set, it would tell the next run to stop as well.
    stop_requested = 0;
    return {status, out.str(), err.str()};
}

}  // namespace qt::test
