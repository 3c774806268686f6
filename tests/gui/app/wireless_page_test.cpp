// The "Wireless" page in the real window (offscreen), over a serial port in
// memory: the port list from start-up, "Init comms", "Listen" running the
// 10 ms poll timer, the bars and read-outs following the lines, a read error
// stopping the timer with "Timeout Exception", and "Close port".
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "app/qt/main_form.h"
#include "app/reset.h"
#include "app/qt/wireless_page_widgets.h"
#include "gui/app/gui_fixture.h"
#include "links/live_capture.h"
#include "links/state.h"
#include "support/fake_serial_port.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"

namespace zark::ketravon {
namespace {

// Builds Form1 directly from fakes. The two port names feed the port list, and port_ is the memory
// port that the page opens, reads and closes.
class WirelessPageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name holds the process id, and TearDown removes the folder.
        settings_.folder = std::filesystem::temp_directory_path() / ("zark_gui_wireless_" + std::to_string(::getpid()));
        serial_ports_.ports = {"/dev/ttyUSB0", "/dev/ttyUSB1"};
        Services services{ui_, display_, serial_ports_, settings_, view3d_, links_, store_};
        services.serial_port = &port_;
        form_ = std::make_unique<Form1>(services);
        // This counter is global, so each test sets it to 0 first.
        realtime_average_position_counter = 0;
    }
    void TearDown() override {
        // The form is destroyed before the view placeholder is released and the folder removed.
        form_.reset();
        zark::release_view3d_placeholder();
        std::filesystem::remove_all(settings_.folder);
    }
    // Runs the event loop in 5 ms slices until the state holds, or gives up after 10 s with false.
    // The poll timer fires only while events are processed.
    bool wait_for(const std::function<bool()>& state) {
        QElapsedTimer t;
        t.start();
        while (!state()) {
            if (t.elapsed() > 10000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    template <class W>
    W* widget(const char* name) {
        return form_->controls().as<W>(name);
    }

    test::ScriptedUi ui_;
    FixedDisplay display_{DisplaySize{1920, 1080}};
    test::FakeSerialPorts serial_ports_;
    test::FakeSettingsLocation settings_;
    test::FakeView3dFactory view3d_;
    test::RecordingLinks links_;
    test::FakeSerialPort port_;
    ControlStore store_{control_table(), polled_controls()};
    std::unique_ptr<Form1> form_;
};

TEST_F(WirelessPageWindow, ListenPollsEveryTenMillisecondsAndMovesTheBars) {
    auto* combo = widget<QComboBox>("serial_port_realtime_combo");
    ASSERT_TRUE(combo);
    // The list comes from serial_ports_ at start-up, with the first port selected.
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "/dev/ttyUSB0");
    auto* listen = widget<QCheckBox>("serial_listen_realtime");
    ASSERT_TRUE(listen);
    EXPECT_FALSE(listen->isEnabled()) << "no port open yet";
    // Choosing the second port checks that the selection, not the default, reaches the opened
    // port.
    combo->setCurrentIndex(1);
    widget<QPushButton>("serial_init_button_realtime")->click();
    EXPECT_EQ(port_.opened_name, "/dev/ttyUSB1");
    EXPECT_EQ(widget<QLineEdit>("serial_received_realtime")->text(), "Port opened");
    EXPECT_FALSE(widget<QPushButton>("serial_init_button_realtime")->isEnabled());
    ASSERT_TRUE(listen->isEnabled());
    WirelessPageWidgets* page = form_->wireless_page();
    ASSERT_TRUE(page);
    // The interval is already 10 ms before "Listen" starts the timer.
    EXPECT_EQ(page->timer2().interval(), 10);
    listen->click();
    EXPECT_TRUE(page->timer2().isActive());
    // X = 0x0100 counts (16 x 16): 16 x 0.012 = 0.192 g; Z = 0x1000: 3.072 g, clamped to 1.
    widget<QLineEdit>("realtime_smoothing_tb")->setText("1");
    port_.incoming = "1000100000010" "03E803D4044C\r\n";
    ASSERT_TRUE(wait_for([&] { return widget<QLineEdit>("serial_live_accx_tb")->text() == "0.192"; }))
        << widget<QLineEdit>("serial_live_accx_tb")->text().toStdString();
    EXPECT_EQ(widget<QLineEdit>("serial_live_accz_tb")->text(), "1.000");
    // The bar sits at 122 plus 31 per g: 122 + 31 × 0.192 = 127.952.
    EXPECT_DOUBLE_EQ(live_bar_x[0], 122 + 31 * 0.192);
    EXPECT_EQ(widget<QLineEdit>("serial_received_realtime")->text(), "1000100000010" "03E803D4044C");
    // A read error: "Timeout Exception", "Listen" unticked and the timer stopped.
    port_.read_fails = true;
    ASSERT_TRUE(wait_for([&] { return !page->timer2().isActive(); }));
    EXPECT_EQ(widget<QLineEdit>("serial_received_realtime")->text(), "Timeout Exception");
    EXPECT_FALSE(listen->isChecked());
    port_.read_fails = false;
    // "Listen" can restart polling after the error.
    listen->click();
    EXPECT_TRUE(page->timer2().isActive());
    // Closing stops polling, unticks "Listen" and closes the port.
    widget<QPushButton>("serial_close_button_realtime")->click();
    EXPECT_FALSE(page->timer2().isActive());
    EXPECT_FALSE(listen->isChecked());
    EXPECT_FALSE(port_.is_open());
    EXPECT_EQ(widget<QLineEdit>("serial_received_realtime")->text(), "Port closed");
}

TEST_F(WirelessPageWindow, AnAccessErrorReadsUnauthorizedAccess) {
    // A refused open shows "UnauthorizedAccess" and leaves "Listen" disabled.
    port_.open_result = SerialPort::OpenResult::access_denied;
    widget<QPushButton>("serial_init_button_realtime")->click();
    EXPECT_EQ(widget<QLineEdit>("serial_received_realtime")->text(), "UnauthorizedAccess");
    EXPECT_FALSE(widget<QCheckBox>("serial_listen_realtime")->isEnabled());
}

}  // namespace
}  // namespace zark::ketravon
