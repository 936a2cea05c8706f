// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pg_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace qt::test {

namespace fs = std::filesystem;

namespace {

constexpr auto command_deadline = std::chrono::seconds(60);

// Debian's server binaries, the newest major version installed.
std::optional<fs::path> server_bin() {
    const fs::path root = "/usr/lib/postgresql";
    std::error_code ec;
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const fs::path bin = entry.path() / "bin";
        if (::access((bin / "initdb").c_str(), X_OK) == 0 &&
            ::access((bin / "pg_ctl").c_str(), X_OK) == 0 &&
            ::access((bin / "psql").c_str(), X_OK) == 0)
            found.push_back(bin);
    }
    if (found.empty()) return std::nullopt;
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::stoi(a.parent_path().filename()) < std::stoi(b.parent_path().filename());
    });
    return found.back();
}

std::string text_of(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quoted(const std::vector<std::string>& words) {
    std::string line;
    for (const auto& w : words) line += (line.empty() ? "" : " ") + w;
    return line;
}

}  // namespace

std::optional<std::string> pg_absent() {
    if (server_bin()) return std::nullopt;
    return "no initdb, pg_ctl and psql under /usr/lib/postgresql/*/bin (Debian's postgresql "
           "package; scripts/deps.sh test installs it)";
}

int run_program(const std::vector<std::string>& words, std::string& output,
                std::chrono::seconds deadline) {
    char name[] = "/tmp/qtprog-run-XXXXXX";
    const int out = ::mkstemp(name);
    if (out < 0) return -1;
    ::unlink(name);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out);
        return -1;
    }
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        std::_Exit(127);
    }
    // Waits on the child's pidfd: no polling loop, and the deadline holds.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    pollfd ready{pidfd, POLLIN, 0};
    const int ms = static_cast<int>(std::chrono::milliseconds(deadline).count());
    if (pidfd < 0 || ::poll(&ready, 1, ms) != 1) ::kill(child, SIGKILL);
    if (pidfd >= 0) ::close(pidfd);
    int status = 0;
    ::waitpid(child, &status, 0);
    output.clear();
    char buffer[4096];
    ::lseek(out, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(out, buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

// A port of the loopback that nothing listens on now.
int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool ok = fd >= 0 &&
                    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    if (fd >= 0) ::close(fd);
    if (!ok) throw std::runtime_error("no free port on the loopback");
    return ntohs(address.sin_port);
}

std::string random_password() {
    std::random_device random;
    std::string out;
    for (int i = 0; i < 4; ++i) out += std::to_string(random());
    return out;
}

}  // namespace

PgServer::PgServer(bool tcp) : bin_(*server_bin()), tcp_(tcp) {
    char name[] = "/tmp/qtprog-pg-XXXXXX";
    if (::mkdtemp(name) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = name;
    // The server refuses to run as root: it runs as nobody, in a folder of its own.
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("nobody");
        if (user == nullptr) throw std::runtime_error("no user nobody to run the server as");
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
        if (::chown(folder_.c_str(), *uid_, *gid_) != 0)
            throw std::runtime_error("cannot give " + folder_.string() + " to nobody");
    }
    std::string output;
    // Trust on the Unix socket only: the socket lies in this folder, which only the server's
    // user (and root) can enter; TCP asks for the password.
    if (run_program(as_server_user({(bin_ / "initdb").string(), "-D", (folder_ / "data").string(),
                                    "-U", "postgres", "--auth-local=trust", "--auth-host=scram-sha-256",
                                    "--no-sync", "-E", "UTF8",
                                    "--locale=C"}),
                    output, command_deadline) != 0)
        throw std::runtime_error("initdb failed: " + output);
    if (tcp_) port_ = free_port();
    {
        std::ofstream conf(folder_ / "data" / "postgresql.conf", std::ios::app);
        conf << "listen_addresses = '" << (tcp_ ? "127.0.0.1" : "") << "'\n"
             << "unix_socket_directories = '" << folder_.string() << "'\n"
             << "port = " << port_ << "\n"
             // A crash of the server's processes, which the tests make, loses nothing
             // without fsync; only a crash of the machine would.
             << "fsync = off\n"
             << "max_connections = 200\n"
             << "log_min_messages = warning\n";
    }
    start();
    sql("CREATE DATABASE qtprog", "postgres");
    if (tcp_) {
        const std::string password = random_password();
        sql("ALTER ROLE postgres PASSWORD '" + password + "'", "postgres");  // digits only
        std::ofstream pass(folder_ / "pgpass");
        pass << "127.0.0.1:" << port_ << ":*:postgres:" << password << "\n";
        pass.close();
        ::chmod((folder_ / "pgpass").c_str(), 0600);
    }
}

PgServer::~PgServer() {
    std::string output;
    run_program(as_server_user({(bin_ / "pg_ctl").string(), "-D", (folder_ / "data").string(),
                                "-m", "immediate", "-w", "-t", "30", "stop"}),
                output, command_deadline);
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

std::vector<std::string> PgServer::as_server_user(std::vector<std::string> words) const {
    if (!uid_) return words;
    std::vector<std::string> as{"setpriv", "--reuid=" + std::to_string(*uid_),
                                "--regid=" + std::to_string(*gid_), "--clear-groups", "--"};
    as.insert(as.end(), words.begin(), words.end());
    return as;
}

std::string PgServer::conninfo(const std::string& database) const {
    return "host=" + folder_.string() + " port=" + std::to_string(port_) +
           " user=postgres dbname=" + database + " connect_timeout=10";
}

std::string PgServer::tcp_conninfo(const std::string& database) const {
    return "host=127.0.0.1 port=" + std::to_string(port_) + " user=postgres dbname=" + database +
           " passfile=" + (folder_ / "pgpass").string() + " connect_timeout=10";
}

fs::path PgServer::socket() const { return folder_ / (".s.PGSQL." + std::to_string(port_)); }

void PgServer::stop_immediately() {
    std::string output;
    if (run_program(as_server_user({(bin_ / "pg_ctl").string(), "-D",
                                    (folder_ / "data").string(), "-m", "immediate", "-w", "-t",
                                    "30", "stop"}),
                    output, command_deadline) != 0)
        throw std::runtime_error("pg_ctl stop failed: " + output);
}

void PgServer::start() {
    std::string output;
    const std::vector<std::string> words =
        as_server_user({(bin_ / "pg_ctl").string(), "-D", (folder_ / "data").string(), "-l",
                        (folder_ / "server.log").string(), "-w", "-t", "30", "start"});
    if (run_program(words, output, command_deadline) != 0)
        throw std::runtime_error(quoted(words) + " failed: " + output +
                                 text_of(folder_ / "server.log"));
}

void PgServer::sql(const std::string& command, const std::string& database) const {
    std::string output;
    if (run_program({(bin_ / "psql").string(), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d",
                     conninfo(database), "-c", command},
                    output, command_deadline) != 0)
        throw std::runtime_error("psql: " + output);
}

}  // namespace qt::test
