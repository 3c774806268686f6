// The serial line on a real terminal: the test opens a pseudo-terminal pair,
// the "Wireless" page opens its slave end as the program opens a port, and the
// test writes what a logger would on the master end.
#include "platform/posix/termios_serial.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "app/wireless_page.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/state.h"
#include "links/state.h"
#include "support/fake_serial_port.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds since the steady clock's epoch, which is unspecified, so the value is only good for
// intervals. The page receives it as the time of each call.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// A pseudo-terminal pair: the test writes on `master`; `name` is the port.
struct Pty {
    // If openpty fails, the descriptors stay -1 and name stays empty, and SetUp turns that into a
    // failed assertion.
    Pty() {
        char path[256] = {};
        if (::openpty(&master, &slave, path, nullptr, nullptr) == 0) name = path;
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    // Loops because a write to the master may take only part of the bytes. EINTR and EAGAIN retry,
    // and any other error returns with the rest unwritten.
    void write(const std::string& bytes) const {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(master, bytes.data() + at, bytes.size() - at);
            if (n > 0) at += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EINTR && errno != EAGAIN) return;
        }
    }
    int master = -1, slave = -1;
    std::string name;
};

// A standard line: status digit, acceleration X of `x` counts (bytes swapped),
// Y and Z zero, magnetometer fields fixed.
std::string sample_line(int status, int x) {
    // Masking to 16 bits makes a negative count its two's-complement word: -800 becomes 0xFCE0. It
    // is then printed low byte first, as E0 then FC.
    const unsigned v = static_cast<unsigned>(x) & 0xFFFFu;
    char text[64];
    // The status is printed as a single hex digit only while it is below 16; the tests use 0 to 9.
    std::snprintf(text, sizeof text, "%X%02X%02X0000000003E803D4044C\n", status, v & 0xFFu, v >> 8);
    return text;
}

class SerialOnPty : public ::testing::Test {
protected:
    // These are globals shared with every other test, so each test starts with the pty as the only
    // listed port, empty 300-entry acceleration and magnetometer arrays, capture off and smoothing
    // 1.
    void SetUp() override {
        ASSERT_FALSE(pty.name.empty()) << "no pseudo-terminal";
        available_serial_ports = {pty.name};
        findports_realtime(c);
        realtime_acc.assign(300, 0.0);
        realtime_mag.assign(300, 0.0);
        realtime_average_position_counter = 0;
        realtime_calibration_running = false;
        realtime_wireless = false;
        c.set_text("realtime_smoothing_tb", "1");
    }
    // Puts back the globals a test may have changed, so the next test starts from zero whatever
    // buffer size this one used.
    void TearDown() override {
        available_serial_ports.clear();
        graph_data.release();
        realtime_calibration_running = false;
        realtime_calibration_index = 0;
        realtime_set_events_buffer_tb_val = 0;
        realtime_wireless = false;
    }
    // Ticks the page as the poll timer does until `state` holds (false after 10 s).
    bool tick_until(const std::function<bool()>& state) {
        // The 10-second deadline turns a stall into a failed wait instead of a hung test. The 1 ms
        // sleep gives the writer and the terminal time to move bytes between ticks.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!state()) {
            if (Clock::now() > deadline) return false;
            page.tick(c, now_ms());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    Pty pty;
    ControlStore c{control_table(), polled_controls()};
    TermiosSerialPort port;
    WirelessPage page{port};
};

// Init enables Listen only after the port opens. A second init on an already open page reports
// that the port isn't opened instead of opening it again.
TEST_F(SerialOnPty, InitCommsOpensThePortOnce) {
    EXPECT_FALSE(c.at("serial_listen_realtime").enabled);
    page.init_comms(c, now_ms());
    EXPECT_EQ(c.text("serial_received_realtime"), "Port opened");
    EXPECT_TRUE(port.is_open());
    EXPECT_FALSE(c.at("serial_init_button_realtime").enabled);
    EXPECT_TRUE(c.at("serial_listen_realtime").enabled);
    // The line is raw at 19200 baud.
    termios t{};
    // The settings are read back from the slave end to see what the port set: 19200 baud, 8 data
    // bits, no parity, one stop bit, and neither canonical mode nor echo.
    ASSERT_EQ(::tcgetattr(pty.slave, &t), 0);
    EXPECT_EQ(::cfgetispeed(&t), B19200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);

    page.init_comms(c, now_ms());
    EXPECT_EQ(c.text("serial_received_realtime"), "Port isn't opened");

    // Another user of the same port is refused.
    TermiosSerialPort other;
    WirelessPage second(other);
    second.init_comms(c, now_ms());
    EXPECT_EQ(c.text("serial_received_realtime"), "UnauthorizedAccess");
    EXPECT_FALSE(other.is_open());

    page.close_port(c);
    EXPECT_EQ(c.text("serial_received_realtime"), "Port closed");
    EXPECT_TRUE(c.at("serial_init_button_realtime").enabled);
    second.init_comms(c, now_ms());
    EXPECT_EQ(c.text("serial_received_realtime"), "Port opened") << "free again once closed";
}

TEST_F(SerialOnPty, PortsThatCannotBeOpened) {
    test::TempFolder dir("zark_serial");
    const std::filesystem::path plain = dir.path() / "not_a_port";
    std::ofstream(plain) << "x";
    struct Case {
        std::string name;
        SerialPort::OpenResult result;
    };
    // An empty name, a missing path, a regular file and a directory all give failed rather than
    // access_denied. Each comes with a reason and leaves the port closed.
    const Case cases[] = {{"", SerialPort::OpenResult::failed},
                          {(dir.path() / "missing").string(), SerialPort::OpenResult::failed},
                          {plain.string(), SerialPort::OpenResult::failed},
                          {dir.path().string(), SerialPort::OpenResult::failed}};
    for (const Case& k : cases) {
        TermiosSerialPort p;
        std::string error;
        EXPECT_EQ(p.open(k.name, error), k.result) << k.name;
        EXPECT_FALSE(error.empty()) << k.name;
        EXPECT_FALSE(p.is_open()) << k.name;
    }
    // Through the page: the reason is said.
    available_serial_ports = {(dir.path() / "missing").string()};
    findports_realtime(c);
    page.init_comms(c, now_ms());
    EXPECT_EQ(c.text("serial_received_realtime").rfind("Port not opened", 0), 0u) << c.text("serial_received_realtime");
}

// With no ports, the list and the set-buffer button are disabled. With two ports, the list holds
// them in order, the first is selected, and set-buffer is enabled again.
TEST_F(SerialOnPty, NoPortsDisableTheListAndSetBuffer) {
    available_serial_ports.clear();
    findports_realtime(c);
    EXPECT_FALSE(c.at("serial_port_realtime_combo").enabled);
    EXPECT_FALSE(c.at("realtime_set_events_buffer").enabled);
    available_serial_ports = {"/dev/ttyS9", "/dev/ttyUSB0"};
    findports_realtime(c);
    EXPECT_EQ(c.at("serial_port_realtime_combo").items, available_serial_ports);
    EXPECT_EQ(c.value("serial_port_realtime_combo"), 0);
    EXPECT_TRUE(c.at("realtime_set_events_buffer").enabled);
}

// An access-denied result from the port shows the same UnauthorizedAccess text as a second user of
// an open port.
TEST_F(SerialOnPty, AccessDeniedFromTheSystemReadsUnauthorizedAccess) {
    test::FakeSerialPort fake;
    fake.open_result = SerialPort::OpenResult::access_denied;
    WirelessPage p(fake);
    p.init_comms(c, now_ms());
    EXPECT_EQ(c.text("serial_received_realtime"), "UnauthorizedAccess");
}

TEST_F(SerialOnPty, LinesSplitAcrossWritesAreReassembled) {
    page.init_comms(c, now_ms());
    ASSERT_TRUE(port.is_open());
    ASSERT_TRUE(graph_data.allocate(8));
    realtime_set_events_buffer_tb_val = 8;
    page.capture_data(c);
    // The x counts are 16 times 100, 200 and -50. acc_x is expected to hold 100, 200 and -50 times
    // 0.012 times 4096, truncated, so 100 gives 4915. Status digits 1, 2 and 3 show as
    // temperatures 100, 200 and 300.
    const std::string a = sample_line(1, 16 * 100), b = sample_line(2, 16 * 200), d = sample_line(3, -16 * 50);
    const std::string all = a + b + d;
    // Cut inside the first line, across the first line end, and inside the last.
    const std::size_t cuts[] = {0, 7, a.size() - 1, a.size() + 3, all.size() - 5, all.size()};
    // Each piece is written and the page ticked once, so the assembler sees partial lines across
    // ticks. The tick_until after the loop picks up bytes still in the terminal.
    for (std::size_t k = 0; k + 1 < std::size(cuts); ++k) {
        pty.write(all.substr(cuts[k], cuts[k + 1] - cuts[k]));
        page.tick(c, now_ms());
    }
    ASSERT_TRUE(tick_until([] { return realtime_calibration_index >= 3; })) << realtime_calibration_index;
    const int xs[] = {100, 200, -50};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(graph_data.at(ch::acc_x, k), static_cast<std::int32_t>(xs[k] * 0.012 * 4096)) << k;
        EXPECT_EQ(graph_data.at(ch::temperature, k), (k + 1) * 100) << k;
    }
    // The status box shows the last line without its newline.
    EXPECT_EQ(c.text("serial_received_realtime"), d.substr(0, d.size() - 1));
}

// The buffer size goes in through the page's text box and set_buffer. The graph is then allocated
// to the same 100000 points, and capture starts after the port opens.
TEST_F(SerialOnPty, AHundredThousandLinesAtFullSpeedNoneLostInOrder) {
    constexpr int kLines = 100000;
    c.set_text("realtime_set_events_buffer_tb", std::to_string(kLines));
    page.set_buffer(c);
    ASSERT_EQ(realtime_set_events_buffer_tb_val, kLines);
    ASSERT_TRUE(graph_data.allocate(kLines));
    page.init_comms(c, now_ms());
    ASSERT_TRUE(port.is_open());
    page.capture_data(c);
    // (k*37) % 4001 - 2000 spans -2000 to 2000, so times 16 stays within 16 bits, at most 32000.
    // The value also changes from line to line, so a lost or repeated line shows up as a wrong
    // value.
    auto x_of = [](int k) { return ((k * 37) % 4001 - 2000) * 16; };
    std::thread writer([&] {
        std::string chunk;
        for (int k = 0; k < kLines; ++k) {
            chunk += sample_line(k % 10, x_of(k));
            // Lines go out in chunks of just over 4000 bytes from a separate thread, so the page
            // reads while the writer is still sending.
            if (chunk.size() > 4000) {
                pty.write(chunk);
                chunk.clear();
            }
        }
        pty.write(chunk);
    });
    // The wait comes before join, so ticks drain the terminal while the writer may block on a full
    // buffer. Joining first could wait on a writer that cannot finish.
    const bool all = tick_until([] { return realtime_calibration_index >= kLines; });
    writer.join();
    ASSERT_TRUE(all) << "captured " << realtime_calibration_index << " of " << kLines;
    EXPECT_FALSE(realtime_calibration_running) << "the full buffer stops the capture";
    int wrong = 0;
    // Stops after five mismatches, so a shifted stream does not report a hundred thousand
    // failures.
    for (int k = 0; k < kLines && wrong < 5; ++k) {
        const auto want = static_cast<std::int32_t>((x_of(k) / 16) * 0.012 * 4096);
        if (graph_data.at(ch::acc_x, k) != want || graph_data.at(ch::temperature, k) != (k % 10) * 100) {
            ++wrong;
            ADD_FAILURE() << "sample " << k << ": " << graph_data.at(ch::acc_x, k) << " for " << want;
        }
    }
}

// A whole line is followed by four bytes and then silence. Once the shortened timeout passes
// mid-line, the page shows Timeout Exception, unticks Listen and sets its value to 0.
TEST_F(SerialOnPty, SilenceMidLineGivesTimeoutException) {
    page.init_comms(c, now_ms());
    ASSERT_TRUE(port.is_open());
    c.set_checked("serial_listen_realtime", true);
    EXPECT_TRUE(page.listen_changed(c, now_ms()));
    page.line().set_timeout_ms(50);  // the port's 2 s, shortened for the test
    pty.write(sample_line(1, 16));
    pty.write("1002");
    ASSERT_TRUE(tick_until([&] { return c.text("serial_received_realtime") == "Timeout Exception"; }))
        << c.text("serial_received_realtime");
    EXPECT_FALSE(c.checked("serial_listen_realtime"));
    EXPECT_EQ(serial_listen_realtime_val, 0);
}

TEST_F(SerialOnPty, ALineCutByACloseDoesNotJoinTheNextOne) {
    ASSERT_TRUE(graph_data.allocate(4));
    realtime_set_events_buffer_tb_val = 4;
    page.init_comms(c, now_ms());
    page.capture_data(c);
    const std::string first = sample_line(1, 16 * 10);
    pty.write(first.substr(0, 12));
    // Waits until the page has read the first 12 bytes into its assembler, so the close really
    // cuts a pending line.
    ASSERT_TRUE(tick_until([&] { return page.line().assembler().pending() == 12; }));
    page.close_port(c);
    page.init_comms(c, now_ms());
    ASSERT_TRUE(port.is_open());
    // The rest of the cut line, then a whole one: only the whole one is a sample.
    pty.write(first.substr(12) + sample_line(2, 16 * 20));
    ASSERT_TRUE(tick_until([] { return realtime_calibration_index >= 1; }));
    page.tick(c, now_ms());
    // One extra tick checks that no second sample arrives. The rest of the cut line did not join
    // the next line, and the only sample is the status-2 line, with temperature 200.
    EXPECT_EQ(realtime_calibration_index, 1);
    EXPECT_EQ(graph_data.at(ch::temperature, 0), 200);
    EXPECT_EQ(graph_data.at(ch::acc_x, 0), static_cast<std::int32_t>(20 * 0.012 * 4096));
}

// A non-number in the buffer box falls back to 10000, which is copied into the events-per-file
// boxes with one file. Capture and close are enabled, but Listen stays off until a port opens, and
// the wireless flag is set.
TEST_F(SerialOnPty, SetBufferPreparesTheLiveLoad) {
    c.set_text("realtime_set_events_buffer_tb", "abc");
    page.set_buffer(c);
    EXPECT_EQ(c.text("realtime_set_events_buffer_tb"), "10000");
    EXPECT_FALSE(c.at("realtime_set_events_buffer_tb").enabled);
    EXPECT_EQ(c.text("eventsperfile"), "10000");
    EXPECT_EQ(c.text("textBox4"), "10000");
    EXPECT_EQ(c.text("xfiles"), "1");
    EXPECT_FALSE(c.at("realtime_set_events_buffer").enabled);
    EXPECT_TRUE(c.at("serial_live_capture_data").enabled);
    EXPECT_TRUE(c.at("serial_close_button_realtime").enabled);
    EXPECT_FALSE(c.at("serial_listen_realtime").enabled) << "no port open yet";
    EXPECT_TRUE(realtime_wireless);
    realtime_wireless = false;
}

}  // namespace
}  // namespace zark
