// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP port on the loopback in front of a server's Unix socket, which a test can cut: every
// connection it carries dropped at once (a reset, as a network fault gives), and new ones
// refused while it is down.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace qt::test {

class TcpProxy {
public:
    explicit TcpProxy(std::filesystem::path target);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int port() const { return port_; }
    // Resets every connection now carried; with `down`, refuses new ones until up() is called.
    void drop(bool down = false);
    void up();
    int accepted() const { return accepted_; }

private:
    struct Pair {
        int client;
        int server;
    };
    void serve();
    void cut(Pair& pair);

    std::filesystem::path target_;
    int listener_ = -1;
    int port_ = 0;
    int wake_ = -1;  // an eventfd: drop, or the end
    std::atomic<bool> ending_{false};
    std::atomic<bool> down_{false};
    std::atomic<int> drops_{0};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

}  // namespace qt::test
