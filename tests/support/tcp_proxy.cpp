// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tcp_proxy.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace qt::test {

namespace {

// A reset, not an orderly end: the peer sees its connection broken.
// An eventfd's counter takes every add short of 2^64 - 1: the write cannot fail here.
void wake(int fd) {
    const std::uint64_t one = 1;
    const ssize_t n = ::write(fd, &one, sizeof one);
    (void)n;
}

// Linger on with a zero timeout makes close() drop unsent data and send a RST, so the peer gets an
// error instead of an end of file.
void reset(int fd) {
    const linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd);
}

// Gives a connected descriptor the caller owns, or -1 with nothing left open.
int connect_unix(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Moves what one side has sent to the other; false when that side has ended or failed.
bool pass(int from, int to) {
    char buffer[16384];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n <= 0) return false;
    // send() may take only part of the data, so the rest is offered again. MSG_NOSIGNAL turns a
    // broken peer into an error return; SIGPIPE would end the whole test process.
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t k = ::send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
        if (k <= 0) return false;
        sent += k;
    }
    return true;
}

}  // namespace

// Binding to port 0 lets the kernel pick a free one, which getsockname() writes back into
// `address`. The thread starts last because serve() polls both descriptors at once.
TcpProxy::TcpProxy(std::filesystem::path target) : target_(std::move(target)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("the proxy cannot listen on the loopback");
    port_ = ntohs(address.sin_port);
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { serve(); });
}

TcpProxy::~TcpProxy() {
    // Set before the wake, so serve() finds it when poll() returns. The descriptors are closed
    // only after the join, as the thread uses them until then.
    ending_ = true;
    wake(wake_);
    thread_.join();
    ::close(wake_);
    ::close(listener_);
}

void TcpProxy::drop(bool down) {
    // Stored before the count goes up: once serve() sees the new count, it also refuses new
    // connections. The cutting itself happens on the thread, possibly after this returns.
    down_ = down;
    ++drops_;
    wake(wake_);
}

void TcpProxy::up() { down_ = false; }

void TcpProxy::cut(Pair& pair) {
    reset(pair.client);
    reset(pair.server);
    // The -1 marks the pair for serve() to erase.
    pair = {-1, -1};
}

void TcpProxy::serve() {
    std::vector<Pair> pairs;
    int drops_seen = 0;
    while (!ending_) {
        // Slot 0 is the eventfd, slot 1 the listener, and pair i has slots 2 + 2i and 3 + 2i.
        std::vector<pollfd> fds{{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Pair& p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents != 0) {
            std::uint64_t count = 0;
            if (::read(wake_, &count, sizeof count) < 0) continue;
        }
        if (drops_ != drops_seen) {
            drops_seen = drops_;
            for (Pair& p : pairs) cut(p);
            pairs.clear();
            // The poll results belong to the pairs just cut, so poll afresh.
            continue;
        }
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const pollfd& c = fds[2 + 2 * i];
            const pollfd& s = fds[3 + 2 * i];
            // A hangup or error also sets revents; the read in pass() then fails or returns 0, and
            // both sides are cut.
            const bool ok = (c.revents == 0 || pass(c.fd, pairs[i].server)) &&
                            (s.revents == 0 || pass(s.fd, pairs[i].client));
            if (!ok) cut(pairs[i]);
        }
        // Erased only after the loop, which needs pairs and poll slots to stay in step.
        std::erase_if(pairs, [](const Pair& p) { return p.client < 0; });
        if (fds[1].revents != 0) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            const int server = down_ ? -1 : connect_unix(target_);
            if (server < 0) {
                reset(client);
                continue;
            }
            // Counts only clients that reached the target, not those reset above.
            ++accepted_;
            pairs.push_back({client, server});
        }
    }
    for (Pair& p : pairs) cut(p);
}

}  // namespace qt::test
