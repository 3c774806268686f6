// Links to other programs on this machine: named local pipes (stream sockets
// in the user's runtime folder) and TCP on the loopback address. Every item
// on these links has a known length, so reads ask for exactly that many
// bytes; every wait has a time-out, so a silent or vanished peer never holds
// the window.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zark {

// A connected byte stream.
class LinkStream {
public:
    virtual ~LinkStream() = default;
    // Writes every byte; false when the peer is gone or `timeout_ms` passed.
    virtual bool write_all(std::span<const std::uint8_t> bytes, int timeout_ms) = 0;
    // Reads exactly out.size() bytes; false on a close, an error or a time-out.
    virtual bool read_exact(std::span<std::uint8_t> out, int timeout_ms) = 0;
};

// A listening end; accept() gives the next peer, or nothing after the time-out.
class LinkListener {
public:
    virtual ~LinkListener() = default;
    virtual std::unique_ptr<LinkStream> accept(int timeout_ms) = 0;
};

// Makes the links. A pipe's name is its name alone ("PRIMARYNAMEDPIPE").
class LinkPorts {
public:
    virtual ~LinkPorts() = default;
    virtual std::unique_ptr<LinkListener> listen_pipe(std::string_view name, std::string& error) = 0;
    virtual std::unique_ptr<LinkStream> connect_pipe(std::string_view name, std::string& error) = 0;
    virtual std::unique_ptr<LinkListener> listen_tcp(std::string_view host, int port, std::string& error) = 0;
    virtual std::unique_ptr<LinkStream> connect_tcp(std::string_view host, int port, std::string& error) = 0;
};

}  // namespace zark
