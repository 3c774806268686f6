// The links of a loaded recording to other programs: the view-sync server
// (this instance publishes its view's extremes), the view-sync client (this
// instance follows another's), the data pipe (the range's points as records)
// and the Marked Events stream. Made at each load from the start page's
// boxes; every wait is bounded, so an absent peer costs a console line, never
// a frozen window.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/local_links.h"

namespace zark {

class ControlStore;

class LinkSession {
public:
    // `post` runs a function on the window's thread and asks for a pass
    // afterwards (the client's reader hands its news over with it).
    using Post = std::function<void(std::function<void()>)>;
    LinkSession() = default;
    ~LinkSession();
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // The load set-up's links: the view-sync server or client ("ZARK Server",
    // "ZARK Client #" with the number in `textBox19`) and the data pipe; a
    // second load replaces the links of the first (one client reader at most).
    void open_at_load(const ControlStore& c, LinkPorts* ports, Post post);
    // The Marked Events stream to 127.0.0.1:5555, when its box is ticked.
    void open_marked_events_stream(const ControlStore& c, LinkPorts* ports);
    void close();

    // `transmit_data`: the view's extremes to the follower, while "ZARK Server" is ticked.
    void transmit_view_limits();
    // The follower's side, run by the update block once the reader saw 65:
    // the limits read and the extremes set from them.
    void receive_view_limits(ControlStore& c);
    // `transmit_data_actual`: the range between the extremes on the data
    // pipe; `white_line_only` sends one empty record.
    void transmit_data_actual(bool white_line_only);
    // One Marked Events message for the point under the left white line.
    void send_marked_event();

    bool server_open() const { return server_ != nullptr; }
    bool client_open() const { return client_ != nullptr; }
    bool data_pipe_open() const { return data_pipe_ != nullptr; }
    bool reader_running() const { return reader_.joinable(); }

    // Time-out of one read or write of an exchange, and how long a transmit
    // waits for a peer to come to a listening pipe.
    static constexpr int kExchangeTimeoutMs = 2000;
    static constexpr int kPeerWaitMs = 50;

private:
    void start_reader(Post post);
    void stop_reader();

    std::unique_ptr<LinkListener> server_;
    std::unique_ptr<LinkStream> server_peer_;
    bool acknowledged_ = false;
    std::unique_ptr<LinkStream> client_;
    std::unique_ptr<LinkListener> data_pipe_;
    std::unique_ptr<LinkStream> data_peer_;
    std::unique_ptr<LinkStream> marked_events_;

    // The client's reader and the window hand the client stream over: the
    // reader waits while the window runs an exchange on it.
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::condition_variable cv_;
    bool exchange_pending_ = false;
};

// The session of the loaded recording (made by the loop; the view and the
// 2D read-outs send through it).
LinkSession& link_session();

}  // namespace zark
