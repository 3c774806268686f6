// The network page's test links on 127.0.0.1 port 5556: a TCP client ("Open
// client", "Close client", "Receive data"; "Transmit data" does nothing) and
// a TCP server ("Open server", "Close server"). Every wait is bounded: a
// server without a caller or a client that sends nothing gives up after the
// time-out instead of holding the window.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/local_links.h"

namespace zark {

class NetworkPage {
public:
    using Console = std::function<void(std::string_view)>;
    NetworkPage(LinkPorts& ports, Console console) : ports_(ports), console_(std::move(console)) {}

    void open_client();    // network_socket_open_button
    void close_client();   // network_socket_close_button
    void receive_data();   // network_socket_receive_button
    void open_server();    // network_server_open_button
    void close_server();   // network_server_close_button
    bool client_connected() const;

    static constexpr int kPort = 5556;
    static constexpr int kServerWaitMs = 5000;  // the server's receive time-out
    static constexpr int kReceiveWaitMs = 2000;

private:
    LinkPorts& ports_;
    Console console_;
    std::unique_ptr<LinkStream> client_;
    std::unique_ptr<LinkListener> server_;
    std::unique_ptr<LinkStream> server_peer_;
};

}  // namespace zark
