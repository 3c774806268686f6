// The "Wireless" page: a logger's live serial line opened ("Init comms",
// "Close port"), polled every 10 ms while "Listen" is ticked, a live buffer
// set up ("Set buffer", the analysis loop without a file) and filled
// ("Capture data"), and the buffer's filters. The window owns the poll timer
// and the bars; this page keeps the port and the line being read.
#pragma once

#include <cstdint>
#include <memory>

#include "links/live_capture.h"
#include "platform/serial_port.h"

namespace zark {

class ControlStore;

// `findports_realtime`: the port list of the page from the ports found at
// start-up, the first chosen; with none the list and "Set buffer" are disabled.
void findports_realtime(ControlStore& c);

class WirelessPage {
public:
    explicit WirelessPage(SerialPort& port) : port_(port) {}

    // "Init comms": opens the chosen port; the status names the outcome.
    void init_comms(ControlStore& c, std::int64_t now_ms);
    // "Close port".
    void close_port(ControlStore& c);
    // "Listen" ticked or unticked; true when the poll timer is to run.
    bool listen_changed(ControlStore& c, std::int64_t now_ms);
    // "Set buffer", before the analysis loop runs in live mode: the buffer's
    // length becomes the recording's length and the page's buttons change.
    void set_buffer(ControlStore& c);
    // "Capture data": starts or finishes a capture; true when one runs now.
    bool capture_data(ControlStore& c);
    // One tick of the poll timer (`timer2`).
    LivePollReport tick(ControlStore& c, std::int64_t now_ms);

    bool port_open() const { return port_.is_open(); }
    LiveLine& line() { return line_; }

private:
    SerialPort& port_;
    LiveLine line_;
};

}  // namespace zark
