// The acceptance run of live capture, on a real X display (skipped
// elsewhere): the test opens a pseudo-terminal and writes on it what a
// logger streams; the program reads its other end as the serial port.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <vector>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

// A standard line: status digit, acceleration X of `x` counts (bytes
// swapped), Y 0, Z 1 g, magnetometer fields fixed.
std::string logger_line(int status, int x) {
    const unsigned v = static_cast<unsigned>(x) & 0xFFFFu;
    char text[64];
    std::snprintf(text, sizeof text, "%X%02X%02X00005505" "03E803D4044C\r\n", status, v & 0xFFu, v >> 8);
    return text;
}

TEST(AcceptanceSerial, LiveBufferCapturedDrawnAndSaved) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0) << "no pseudo-terminal";
    constexpr int kPoints = 1000;
    // Known values: X sweeps -1.2 .. 1.2 g in steps of 0.012 g, so neighbours differ.
    std::vector<int> counts;
    std::vector<double> accel_x_g;
    for (int k = 0; k < kPoints; ++k) {
        const int step = (k * 7) % 201 - 100;
        counts.push_back(step * 16);
        accel_x_g.push_back(step * 0.012);
    }
    {
        AcceptanceRun run("zark_acceptance_serial", {name});
        // The logger writes on its own thread, at the line's pace set by the
        // reader: the window reads while it writes.
        std::thread logger;
        std::atomic<bool> stop{false};
        const auto write = [&] {
            logger = std::thread([&] {
                std::string all;
                for (int k = 0; k < kPoints; ++k) all += logger_line(k % 10, counts[static_cast<std::size_t>(k)]);
                // Non-blocking, so a reader that stopped never holds the test.
                ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
                for (std::size_t at = 0; at < all.size() && !stop;) {
                    const ssize_t n = ::write(master, all.data() + at, std::min<std::size_t>(all.size() - at, 997));
                    if (n > 0) at += static_cast<std::size_t>(n);
                    else if (n < 0 && (errno == EAGAIN || errno == EINTR))
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    else
                        break;
                }
            });
        };
        const bool captured = run.live_serial_capture(name, kPoints, write, accel_x_g);
        if (captured) run.live_buffer_saved_matches(accel_x_g);
        run.close_through_question();
        stop = true;
        if (logger.joinable()) logger.join();
    }
    ::close(master);
    ::close(slave);
}

}  // namespace
}  // namespace zark::test
