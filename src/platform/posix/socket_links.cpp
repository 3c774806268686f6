/*
 * Implements the link interfaces on POSIX sockets: pipes are Unix-domain stream sockets whose
 * files live in a per-user folder, and TCP uses IPv4. Each stream and listener owns its descriptor
 * and closes it when destroyed; a pipe listener also removes its socket file. All waiting goes
 * through wait_for, which polls against one deadline, so a transfer that needs several system
 * calls still ends within its single time-out. Sends and receives are non-blocking and run only
 * after poll reports readiness.
 */
#include "platform/posix/socket_links.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace zark {
namespace {

using Clock = std::chrono::steady_clock;

std::string system_reason() { return std::strerror(errno); }

// Waits for `events` on `fd` until `deadline`; false on a time-out or an error.
bool wait_for(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        // The time left is recomputed on every pass, so a signal that interrupts poll does not
        // lengthen the total wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0) return false;
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        // A hang-up or error also counts as ready, so the following send or recv reports the
        // failure instead of waiting out the time-out.
        if (r > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (r == 0) return false;
        // Only an interrupted poll is retried; any other error ends the wait.
        if (errno != EINTR) return false;
    }
}

class SocketListener final : public LinkListener {
public:
    SocketListener(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    ~SocketListener() override {
        ::close(fd_);
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove(path_, ec);
        }
    }
    std::unique_ptr<LinkStream> accept(int timeout_ms) override {
        // Returns null when no peer arrives before the time-out; the accepted descriptor is
        // close-on-exec.
        if (!wait_for(fd_, POLLIN, Clock::now() + std::chrono::milliseconds(timeout_ms))) return nullptr;
        const int peer = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0) return nullptr;
        return std::make_unique<SocketStream>(peer);
    }

private:
    int fd_;
    std::filesystem::path path_;
};

bool unix_address(const std::filesystem::path& path, sockaddr_un& a, std::string& error) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    const std::string s = path.string();
    // sun_path must also hold the terminating zero, hence the >=; a path that does not fit is
    // refused rather than cut short.
    if (s.size() >= sizeof a.sun_path) {
        error = "the pipe's path is too long: " + s;
        return false;
    }
    std::memcpy(a.sun_path, s.c_str(), s.size() + 1);
    return true;
}

bool ipv4_address(std::string_view host, int port, sockaddr_in& a, std::string& error) {
    std::memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    // Only numeric dotted IPv4 text is accepted; host names are not looked up.
    if (::inet_pton(AF_INET, std::string(host).c_str(), &a.sin_addr) != 1) {
        error = "not an IPv4 address: " + std::string(host);
        return false;
    }
    return true;
}

}  // namespace

SocketStream::~SocketStream() { ::close(fd_); }

bool SocketStream::write_all(std::span<const std::uint8_t> bytes, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!bytes.empty()) {
        if (!wait_for(fd_, POLLOUT, deadline)) return false;
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE, so the failure comes back as a
        // false return.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            // A spurious wakeup or an interruption goes back to waiting under the same deadline.
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool SocketStream::read_exact(std::span<std::uint8_t> out, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!out.empty()) {
        if (!wait_for(fd_, POLLIN, deadline)) return false;
        const ssize_t n = ::recv(fd_, out.data(), out.size(), MSG_DONTWAIT);
        if (n == 0) return false;  // the peer closed
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            return false;
        }
        // A short read is normal on a stream; the loop goes on until the span is filled.
        out = out.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

std::filesystem::path local_pipe_path(std::string_view name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // With XDG_RUNTIME_DIR unset or empty, the base is a folder named after the user id under the
    // temporary folder; for example, user id 1000 gives zark-1000.
    std::filesystem::path base = runtime && *runtime ? std::filesystem::path(runtime) / "zark"
                                                     : std::filesystem::temp_directory_path() /
                                                           ("zark-" + std::to_string(::getuid()));
    return base / std::string(name);
}

std::unique_ptr<LinkListener> SocketLinks::listen_pipe(std::string_view name, std::string& error) {
    const auto path = local_pipe_path(name);
    std::error_code ec;
    // Both calls take an error_code, so a folder that cannot be made shows up as the bind error
    // below.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all, ec);
    sockaddr_un a;
    if (!unix_address(path, a, error)) return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = system_reason();
        return nullptr;
    }
    // A pipe left by an earlier run that ended without removing it.
    if (std::filesystem::is_socket(path, ec)) std::filesystem::remove(path, ec);
    // bind fails while a file still exists at the path, which is why a stale socket is removed
    // first; up to 8 peers may wait to be accepted.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
        error = system_reason();
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketListener>(fd, path);
}

std::unique_ptr<LinkStream> SocketLinks::connect_pipe(std::string_view name, std::string& error) {
    sockaddr_un a;
    if (!unix_address(local_pipe_path(name), a, error)) return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        error = system_reason();
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketStream>(fd);
}

std::unique_ptr<LinkListener> SocketLinks::listen_tcp(std::string_view host, int port, std::string& error) {
    sockaddr_in a;
    if (!ipv4_address(host, port, a, error)) return nullptr;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // SO_REUSEADDR lets the port be bound again right after an earlier listener closed, while its
    // old connections still linger.
    if (fd >= 0) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0) {
        error = system_reason();
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    // An empty path tells the listener that there is no socket file to remove.
    return std::make_unique<SocketListener>(fd, std::filesystem::path{});
}

std::unique_ptr<LinkStream> SocketLinks::connect_tcp(std::string_view host, int port, std::string& error) {
    sockaddr_in a;
    if (!ipv4_address(host, port, a, error)) return nullptr;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        error = system_reason();
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    return std::make_unique<SocketStream>(fd);
}

}  // namespace zark
