// The "Wireless" page's window side: the 10 ms poll timer `timer2`, the six
// live bars (acceleration and magnetometer X, Y, Z) drawn where the poll put
// them, and the capture's progress rectangle.
#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "app/wireless_page.h"

namespace zark {

class ControlWidgets;

// The six bar lines `realtime_line_accx` to `realtime_line_magz`.
class LiveBars : public QWidget {
public:
    explicit LiveBars(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {360, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class WirelessPageWidgets {
public:
    // `set_buffer_load` runs the analysis loop in live mode; `after_poll`
    // runs after a tick that read lines (`redraw`: the traces are due a redraw).
    WirelessPageWidgets(ControlWidgets& widgets, SerialPort& port, std::function<void()> set_buffer_load,
                        std::function<void(bool redraw)> after_poll);
    WirelessPageWidgets(const WirelessPageWidgets&) = delete;
    WirelessPageWidgets& operator=(const WirelessPageWidgets&) = delete;

    // "Listen" was ticked or unticked.
    void listen_changed();
    WirelessPage& page() { return page_; }
    QTimer& timer2() { return timer2_; }
    LiveBars* bars() const { return bars_; }

private:
    void tick();
    void show_capture_progress();
    static std::int64_t now_ms();

    ControlWidgets& widgets_;
    WirelessPage page_;
    std::function<void()> set_buffer_load_;
    std::function<void(bool)> after_poll_;
    QTimer timer2_;
    LiveBars* bars_ = nullptr;
};

}  // namespace zark
