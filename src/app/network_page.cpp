/*
 * Runs the page's test links through the given LinkPorts, holding at most one client stream and
 * one server with its accepted peer. network_server_connected is the shared flag marking the
 * client open.
 */
#include "app/network_page.h"

#include <array>

#include "links/state.h"

namespace zark {

bool NetworkPage::client_connected() const { return network_server_connected != 0; }

void NetworkPage::open_client() {
    if (network_server_connected) return;
    // The flag is raised before connecting and lowered again if connect_tcp fails, so a failed
    // attempt leaves the client closed and can be retried.
    network_server_connected = 1;
    std::string error;
    client_ = ports_.connect_tcp("127.0.0.1", kPort, error);
    if (!client_) {
        network_server_connected = 0;
        return;
    }
    if (console_) console_("Connected ");
}

void NetworkPage::close_client() {
    if (!network_server_connected) return;
    // A second close returns early at the flag check above.
    network_server_connected = 0;
    client_.reset();
}

void NetworkPage::receive_data() {
    if (!client_) return;  // nothing to read from before a client is open
    // Up to 14 bytes, read and let go; a peer that sends fewer ends the read at the time-out.
    std::array<std::uint8_t, 1> byte{};
    // The first read may wait kReceiveWaitMs (2000 ms) and each later one 10 ms; the first failed
    // read ends the loop.
    for (int i = 0; i < 14 && client_->read_exact(byte, i == 0 ? kReceiveWaitMs : 10); ++i) {
    }
}

void NetworkPage::open_server() {
    std::string error;
    server_ = ports_.listen_tcp("127.0.0.1", kPort, error);
    if (!server_) {
        if (console_) console_("SocketException: " + error);
    } else {
        if (console_) console_("Waiting for a connection... ");
        // A null peer means no caller came within kServerWaitMs.
        server_peer_ = server_->accept(kServerWaitMs);
        if (console_) console_(server_peer_ ? "Connected!" : "SocketException: no connection within 5 s");
    }
    if (console_) console_("Hit enter to continue...");
}

void NetworkPage::close_server() {
    if (!server_) return;
    server_peer_.reset();
    server_.reset();
    if (console_) console_("Server closed");
}

}  // namespace zark
