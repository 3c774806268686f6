/*
 * Drives the Wireless page's serial controls. findports_realtime fills the port list, and
 * init_comms opens the chosen port. listen_changed and tick handle reading the live line,
 * set_buffer fixes the live buffer's length, and capture_data toggles a capture. Each method
 * writes status text and enables or disables controls in the store. WirelessPage holds a reference
 * to a port it does not own, plus the line reader. "Listen" is enabled only by a successful open,
 * or by Set buffer while the port is already open.
 */
#include "app/wireless_page.h"

#include "core/control_store.h"
#include "core/state.h"
#include "links/state.h"

namespace zark {

void findports_realtime(ControlStore& c) {
    // at is used, so the store must hold the combo.
    ControlState& combo = c.at("serial_port_realtime_combo");
    combo.items = available_serial_ports;
    // A value of -1 means nothing is chosen; with ports present, the first one, index 0, is
    // chosen.
    combo.value = combo.items.empty() ? -1 : 0;
    combo.enabled = !combo.items.empty();
    c.set_enabled("realtime_set_events_buffer", !combo.items.empty());
    c.set_enabled("realtime_set_events_buffer_tb", true);
    // Listening waits for an open port, capturing for a live buffer.
    c.set_enabled("serial_listen_realtime", false);
    c.set_enabled("serial_live_capture_data", false);
    c.set_enabled("realtime_clear_data", false);
}

void WirelessPage::init_comms(ControlStore& c, std::int64_t now_ms) {
    if (port_.is_open()) {
        c.set_text("serial_received_realtime", "Port isn't opened");
        return;
    }
    // An index out of range, including -1, gives an empty name, which is passed to open as it is.
    const ControlState& combo = c.at("serial_port_realtime_combo");
    const std::string name = combo.value >= 0 && static_cast<std::size_t>(combo.value) < combo.items.size()
                                 ? combo.items[static_cast<std::size_t>(combo.value)]
                                 : std::string();
    std::string error;
    switch (port_.open(name, error)) {
    case SerialPort::OpenResult::opened:
        c.set_text("serial_received_realtime", "Port opened");
        c.set_enabled("serial_init_button_realtime", false);
        // The port's pending input and the line reader's state are both cleared at the open, so
        // reading starts from bytes that arrive afterwards.
        port_.discard_input();
        line_.discard(now_ms);
        c.set_enabled("serial_listen_realtime", true);
        break;
    // The port stays closed, and "Init comms" stays enabled for another try.
    case SerialPort::OpenResult::access_denied:
        c.set_text("serial_received_realtime", "UnauthorizedAccess");
        break;
    case SerialPort::OpenResult::failed:
        // A port gone since the list was made, or none chosen: said, not ignored.
        c.set_text("serial_received_realtime", "Port not opened: " + error);
        break;
    }
}

void WirelessPage::close_port(ControlStore& c) {
    port_.close();
    // Closing also unticks "Listen" and clears its flag, so polling is off until "Listen" is
    // ticked again.
    line_.discard(0);
    c.set_text("serial_received_realtime", "Port closed");
    c.set_enabled("serial_init_button_realtime", true);
    c.set_checked("serial_listen_realtime", false);
    serial_listen_realtime_val = 0;
}

bool WirelessPage::listen_changed(ControlStore& c, std::int64_t now_ms) {
    // Ticking clears input that piled up while "Listen" was off; unticking keeps it. The return
    // value tells the window whether to run the poll timer.
    const bool on = c.checked("serial_listen_realtime");
    if (on) {
        port_.discard_input();
        line_.discard(now_ms);
    }
    serial_listen_realtime_val = on ? 1 : 0;
    return on;
}

void WirelessPage::set_buffer(ControlStore& c) {
    // For example, a length of 5000 writes "5000" into both "eventsperfile" and "textBox4", with
    // "xfiles" set to "1".
    const std::int64_t n = live_buffer_length(c);
    realtime_set_events_buffer_tb_val = static_cast<int>(n);
    // The length box and "Set buffer" are disabled once the buffer is set.
    c.set_enabled("realtime_set_events_buffer_tb", false);
    c.set_text("eventsperfile", std::to_string(n));
    c.set_text("textBox4", std::to_string(n));
    c.set_text("xfiles", "1");
    c.set_enabled("realtime_set_events_buffer", false);
    for (const char* name : {"serial_init_button_realtime", "serial_close_button_realtime", "serial_live_capture_data",
                             "realtime_clear_data"})
        c.set_enabled(name, true);
    // "Listen" waits for an open port; an open one keeps it.
    c.set_enabled("serial_listen_realtime", port_.is_open());
    realtime_wireless = true;
}

bool WirelessPage::capture_data(ControlStore& c) {
    // toggle_live_capture returns whether a capture runs now; the label then names the next
    // action.
    const bool running = toggle_live_capture();
    c.set_text("serial_live_capture_data", running ? "Finish" : "Capture data");
    c.set_enabled("set_working_directory_button", true);
    return running;
}

LivePollReport WirelessPage::tick(ControlStore& c, std::int64_t now_ms) {
    LivePollReport r = line_.call_serial_listen_routine(c, port_, now_ms);
    // A finished capture resets the label only when "wireless_update_visuals_cb" is ticked;
    // otherwise the label stays as it was.
    if (r.capture_finished && c.checked("wireless_update_visuals_cb")) c.set_text("serial_live_capture_data", "Capture data");
    return r;
}

}  // namespace zark
