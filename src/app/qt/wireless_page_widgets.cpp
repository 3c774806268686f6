/*
 * Draws the six live bars and wires the Wireless page's buttons and 10 ms poll timer to a
 * WirelessPage. Each button runs the page's step on the control store and re-syncs the widgets.
 * listen_changed starts or stops the timer. Each tick polls the page, stops the timer on a
 * time-out, repaints the bars and the progress rectangle, and calls after_poll when samples were
 * captured or the poll timed out. The bars read their positions from live_bar_x; the rectangle
 * compares realtime_calibration_index with realtime_set_events_buffer_tb_val.
 */
#include "app/qt/wireless_page_widgets.h"

#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "app/qt/control_widgets.h"
#include "core/control_store.h"
#include "links/live_capture.h"
#include "links/state.h"

namespace zark {

LiveBars::LiveBars(QWidget* parent) : QWidget(parent) {
    setObjectName("realtime_bars");
    // Matches sizeHint, so the panel's layout never squeezes the 360 by 48 drawing.
    setMinimumSize(360, 48);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void LiveBars::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Entries 0 to 2 of live_bar_x place the acceleration bars and entries 3 to 5 the magnetometer
    // bars. For example, row k = 1 draws its bars from y 18 to 32, with the guide line at y 25.
    static constexpr const char* kLabels[] = {"X", "Y", "Z"};
    // Acceleration bars about x = 122, magnetometer bars about x = 319, 31
    // pixels per unit; three rows, one per axis.
    for (int k = 0; k < 3; ++k) {
        const int y = 2 + 16 * k;
        painter.setPen(QPen(Qt::lightGray, 1));
        // Guide lines run from x 91 to 153 and from x 288 to 350.
        painter.drawLine(122 - 31, y + 7, 122 + 31, y + 7);
        painter.drawLine(319 - 31, y + 7, 319 + 31, y + 7);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(74, y + 11), kLabels[k]);
        painter.drawText(QPoint(267, y + 11), kLabels[k]);
        painter.setPen(QPen(QColor(220, 20, 60), 3));
        // Positions are converted to whole pixels by the cast.
        const int ax = static_cast<int>(live_bar_x[static_cast<std::size_t>(k)]);
        painter.drawLine(ax, y, ax, y + 14);
        painter.setPen(QPen(QColor(30, 90, 200), 3));
        const int mx = static_cast<int>(live_bar_x[static_cast<std::size_t>(3 + k)]);
        painter.drawLine(mx, y, mx, y + 14);
    }
}

WirelessPageWidgets::WirelessPageWidgets(ControlWidgets& widgets, SerialPort& port,
                                         std::function<void()> set_buffer_load, std::function<void(bool)> after_poll)
    : widgets_(widgets), page_(port), set_buffer_load_(std::move(set_buffer_load)), after_poll_(std::move(after_poll)) {
    // The timer is only configured here; listen_changed is what starts it.
    timer2_.setInterval(10);
    QObject::connect(&timer2_, &QTimer::timeout, [this] { tick(); });
    if (QWidget* panel = widgets_.widget("realtime_bars_panel")) {
        // The panel becomes the bars' parent and so owns them. Without a panel, bars_ stays null
        // and tick skips the repaint.
        bars_ = new LiveBars(panel);
        if (panel->layout()) panel->layout()->addWidget(bars_);
    }
    widgets_.on_click("serial_init_button_realtime", [this] {
        page_.init_comms(widgets_.store(), now_ms());
        widgets_.sync_from_store();
    });
    widgets_.on_click("serial_close_button_realtime", [this] {
        page_.close_port(widgets_.store());
        // Closing the port also stops polling.
        timer2_.stop();
        widgets_.sync_from_store();
    });
    widgets_.on_click("realtime_set_events_buffer", [this] {
        page_.set_buffer(widgets_.store());
        if (auto* b = widgets_.as<QPushButton>("realtime_set_events_buffer"))
            b->setStyleSheet("background-color: gainsboro;");
        widgets_.sync_from_store();
        // The widgets are synced before set_buffer_load, so they show the new buffer, and again
        // after it, so they show whatever the loop changed.
        if (set_buffer_load_) set_buffer_load_();
        widgets_.sync_from_store();
    });
    widgets_.on_click("serial_live_capture_data", [this] {
        const bool running = page_.capture_data(widgets_.store());
        if (auto* b = widgets_.as<QPushButton>("serial_live_capture_data"))
            b->setStyleSheet(running ? "background-color: red;" : "background-color: gainsboro;");
        if (auto* b = widgets_.as<QPushButton>("set_working_directory_button"))
            b->setStyleSheet("background-color: lime;");
        show_capture_progress();
        widgets_.sync_from_store();
        // `true` asks after_poll to redraw the traces.
        if (after_poll_) after_poll_(true);
    });
    // The click is taken but does nothing.
    widgets_.on_click("realtime_clear_data", [] {});
    widgets_.on_click("realtime_run_smooth_acc_only", [this] {
        realtime_run_smooth_acc_only(widgets_.store());
        widgets_.sync_from_store();
        if (after_poll_) after_poll_(true);
    });
    widgets_.on_click("realtime_run_median_all_channels", [this] {
        realtime_run_median_all_channels(widgets_.store());
        widgets_.sync_from_store();
        if (after_poll_) after_poll_(true);
    });
    // Draws the progress rectangle once, from the current globals.
    show_capture_progress();
}

std::int64_t WirelessPageWidgets::now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WirelessPageWidgets::listen_changed() {
    // The page decides whether polling should go on after the change.
    if (page_.listen_changed(widgets_.store(), now_ms()))
        timer2_.start();
    else
        timer2_.stop();
}

void WirelessPageWidgets::tick() {
    ControlStore& c = widgets_.store();
    const LivePollReport r = page_.tick(c, now_ms());
    // A time-out stops the timer, but the window is still updated below.
    if (r.timed_out) timer2_.stop();
    // A tick that read no lines and did not time out leaves the window untouched.
    if (r.lines == 0 && !r.timed_out) return;
    if (r.capture_finished) {
        if (auto* b = widgets_.as<QPushButton>("serial_live_capture_data")) b->setStyleSheet("background-color: gainsboro;");
    }
    show_capture_progress();
    if (bars_) bars_->update();
    widgets_.sync_from_store();
    // after_poll runs only when samples were captured or the poll timed out. Its redraw flag is
    // set when the page asks for a redraw or the capture has just finished.
    if (after_poll_ && (r.captured > 0 || r.timed_out)) after_poll_(r.redraw || r.capture_finished);
}

void WirelessPageWidgets::show_capture_progress() {
    QWidget* rect = widgets_.widget("realtime_capture_calibration_rect");
    if (!rect) return;
    // A buffer of at least 1 keeps the division below from dividing by zero.
    const int buffer = std::max(realtime_set_events_buffer_tb_val, 1);
    // 74 pixels stand for a full buffer. For example, index 250 of a 1000 buffer gives 250 * 74 /
    // 1000 = 18 px. The index is clamped to 0..buffer, and the product is taken in 64 bits.
    const int width = static_cast<int>(std::int64_t{std::clamp(realtime_calibration_index, 0, buffer)} * 74 / buffer);
    // The rectangle is always at least 1 px wide and 18 px high.
    rect->setFixedSize(std::max(width, 1), 18);
    rect->setStyleSheet("background-color: red;");
    rect->setAutoFillBackground(true);
}

}  // namespace zark
