// The links on POSIX sockets: local pipes are Unix-domain stream sockets at
// $XDG_RUNTIME_DIR/zark/<name> (a private folder under the temporary folder
// when that variable is not set), TCP is IPv4.
#pragma once

#include <filesystem>

#include "platform/local_links.h"

namespace zark {

// A connected socket; closed with the object.
class SocketStream final : public LinkStream {
public:
    explicit SocketStream(int fd) : fd_(fd) {}
    ~SocketStream() override;
    SocketStream(const SocketStream&) = delete;
    SocketStream& operator=(const SocketStream&) = delete;
    bool write_all(std::span<const std::uint8_t> bytes, int timeout_ms) override;
    bool read_exact(std::span<std::uint8_t> out, int timeout_ms) override;

private:
    int fd_;
};

class SocketLinks final : public LinkPorts {
public:
    std::unique_ptr<LinkListener> listen_pipe(std::string_view name, std::string& error) override;
    std::unique_ptr<LinkStream> connect_pipe(std::string_view name, std::string& error) override;
    std::unique_ptr<LinkListener> listen_tcp(std::string_view host, int port, std::string& error) override;
    std::unique_ptr<LinkStream> connect_tcp(std::string_view host, int port, std::string& error) override;
};

// Where the pipe of that name lives.
std::filesystem::path local_pipe_path(std::string_view name);

}  // namespace zark
