// Links for tests: every pipe or TCP connection the program makes is one end
// of a socket pair whose other end the test holds and plays the peer on.
#pragma once

#include <sys/socket.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/local_links.h"
#include "platform/posix/socket_links.h"

namespace zark::test {

inline std::pair<std::unique_ptr<LinkStream>, std::unique_ptr<LinkStream>> stream_pair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return {};
    return {std::make_unique<SocketStream>(fds[0]), std::make_unique<SocketStream>(fds[1])};
}

class SocketpairLinks final : public LinkPorts {
public:
    // The peers' ends, by pipe name or "tcp:<port>", in the order made.
    std::map<std::string, std::deque<std::unique_ptr<LinkStream>>> peers;
    // Names that refuse a connection (no peer there).
    std::map<std::string, bool> refused;
    // Listening pipes: the program's ends handed out by accept(), made by the test with `call`.
    struct Listener : LinkListener {
        std::deque<std::unique_ptr<LinkStream>> waiting;
        std::unique_ptr<LinkStream> accept(int) override {
            if (waiting.empty()) return nullptr;
            auto s = std::move(waiting.front());
            waiting.pop_front();
            return s;
        }
    };
    std::map<std::string, Listener*> listeners;

    // A peer calls the listening pipe `name`: the test gets the peer's end.
    std::unique_ptr<LinkStream> call(const std::string& name) {
        auto it = listeners.find(name);
        if (it == listeners.end()) return nullptr;
        auto [mine, theirs] = stream_pair();
        it->second->waiting.push_back(std::move(mine));
        return std::move(theirs);
    }

    std::unique_ptr<LinkListener> listen_pipe(std::string_view name, std::string&) override {
        auto l = std::make_unique<Listener>();
        listeners[std::string(name)] = l.get();
        return l;
    }
    std::unique_ptr<LinkStream> connect_pipe(std::string_view name, std::string& error) override {
        return connect(std::string(name), error);
    }
    std::unique_ptr<LinkListener> listen_tcp(std::string_view, int port, std::string& error) override {
        std::string e;
        return listen_pipe("tcp:" + std::to_string(port), e);
    }
    std::unique_ptr<LinkStream> connect_tcp(std::string_view, int port, std::string& error) override {
        return connect("tcp:" + std::to_string(port), error);
    }

private:
    std::unique_ptr<LinkStream> connect(const std::string& key, std::string& error) {
        if (refused[key]) {
            error = "connection refused";
            return nullptr;
        }
        auto [mine, theirs] = stream_pair();
        peers[key].push_back(std::move(theirs));
        return std::move(mine);
    }
};

}  // namespace zark::test
