// Live capture headless: the poll over a port in memory (rings, means,
// corrections, capture into the channels, a full buffer stopping or sliding,
// the read time-out on an injected clock) and the buffer's two filters
// against sums and sorts of the test's own.
#include "links/live_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/state.h"
#include "links/state.h"
#include "orientation/state.h"
#include "support/fake_serial_port.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// A standard line with acceleration X given in counts before the div 16 (the
// other fields fixed): status, X = value, Y = 0, Z = 0x1000, mag 1000, 980, 1100.
std::string line_with_x(int status, int x_counts) {
    // Masking to 16 bits turns negative counts into two's complement, and the low byte is printed
    // before the high byte. For example, 160 is 0x00A0 and becomes "A000". The status is one hex
    // digit.
    const unsigned v = static_cast<unsigned>(x_counts) & 0xFFFFu;
    char text[64];
    std::snprintf(text, sizeof text, "%X%02X%02X%s%s%s%s%s\n", status, v & 0xFFu, v >> 8, "0000", "0010", "03E8",
                  "03D4", "044C");
    return text;
}

double x_in_g(int x_counts) {
    // Reads the two bytes back as a signed 16-bit value, divides by 16 with truncation, then
    // scales by 0.012. For example, 160 gives 10, which is 0.12 g. The fixed Z field "0010" reads
    // as 0x1000 = 4096, then 256, then 3.072 g.
    return (static_cast<std::int16_t>(static_cast<unsigned>(x_counts) & 0xFFFFu) / 16) * 0.012;
}

class LiveCapture : public ::testing::Test {
protected:
    // Zeroes the 300-slot rings, the ring position, the capture flags and the magnetometer
    // offsets. It also sets smoothing to 1 so each live value is one sample, and opens the
    // in-memory port.
    void SetUp() override {
        realtime_acc.assign(300, 0.0);
        realtime_mag.assign(300, 0.0);
        realtime_average_position_counter = 0;
        realtime_calibration_running = false;
        realtime_calibration_index = 0;
        realtime_wireless = false;
        magxoff = magyoff = magzoff = 0;
        c.set_text("realtime_smoothing_tb", "1");
        port.open("/dev/fake", error);
    }
    void TearDown() override {
        graph_data.release();
        realtime_calibration_running = false;
        realtime_calibration_index = 0;
        realtime_set_events_buffer_tb_val = 0;
        Right_extreme_value = 0;
        values2_slider_value = 0;
    }
    // The allocation, the buffer length setting and the events per file are all set to the same
    // point count.
    void buffer_of(int points) {
        ASSERT_TRUE(graph_data.allocate(points));
        realtime_set_events_buffer_tb_val = points;
        events_per_file = points;
    }
    // now is the injected clock in milliseconds, which the read time-out is measured against.
    LivePollReport poll(std::int64_t now = 0) { return line.call_serial_listen_routine(c, port, now); }

    ControlStore c{control_table(), polled_controls()};
    test::FakeSerialPort port;
    LiveLine line;
    std::string error;
};

TEST_F(LiveCapture, FiveLinesLandAtIndicesZeroToFour) {
    buffer_of(10);
    EXPECT_TRUE(toggle_live_capture());
    // Line k carries status k + 1 and X = 16 × 10 × (k + 1) counts, so each captured point can be
    // told apart by both fields.
    for (int k = 0; k < 5; ++k) port.incoming += line_with_x(k + 1, 16 * (k + 1) * 10);
    const LivePollReport r = poll();
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(r.captured, 5);
    EXPECT_EQ(realtime_calibration_index, 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(graph_data.at(ch::acc_x, k), static_cast<std::int32_t>(x_in_g(16 * (k + 1) * 10) * 4096)) << k;
        EXPECT_EQ(graph_data.at(ch::acc_decoded_x, k), graph_data.at(ch::acc_x, k)) << k;
        EXPECT_EQ(graph_data.at(ch::acc_smoothed_x, k), graph_data.at(ch::acc_x, k)) << k;
        // The temperature channel holds the status digit times 100. The magnetometer X of 1000 is
        // divided by the third magnetometer field, 0x044C = 1100, before scaling by 4096.
        EXPECT_EQ(graph_data.at(ch::temperature, k), (k + 1) * 100) << "status digit x 100 at " << k;
        EXPECT_EQ(graph_data.at(ch::acc_z, k), static_cast<std::int32_t>(3.072 * 4096)) << k;
        EXPECT_EQ(graph_data.at(ch::mag_x, k), static_cast<std::int32_t>(1000 / 1100.0 * 4096)) << k;
        EXPECT_EQ(graph_data.at(ch::mag_median_z, k), static_cast<std::int32_t>(0x03D4 / 980.0 * 4096)) << k;
    }
    EXPECT_EQ(graph_data.at(ch::acc_x, 5), 0);
    // Only five of ten points are filled, so point 5 is still 0 and the right extreme is the last
    // written index, 4.
    EXPECT_EQ(Right_extreme_value, 4);
}

TEST_F(LiveCapture, LiveValuesAreMeansOverTheSmoothingWidthWithCorrections) {
    // With width 3 the ring wraps after three samples. The X correction 0.5 is subtracted from the
    // mean, and the magnetometer correction text lands in magxoff as 4096.
    c.set_text("realtime_smoothing_tb", "3");
    c.set_text("serial_live_acccorx_tb", "0.5");
    c.set_text("serial_live_magcorx_tb", "4096");
    c.set_checked("wireless_update_visuals_cb", true);
    const int xs[] = {16 * 10, 16 * 20, 16 * 60, 16 * 30};
    for (int x : xs) port.incoming += line_with_x(0, x);
    poll();
    // Ring positions 0, 1, 2, 0: the last mean is over samples 4, 2, 3.
    const double mean = (x_in_g(xs[3]) + x_in_g(xs[1]) + x_in_g(xs[2])) / 3 - 0.5;
    EXPECT_NEAR(live_values[0], std::clamp(mean, -1.0, 1.0), 1e-12);
    // Bars are drawn at 122 + 31 × the value clamped to [−1, 1]. Z at 3.072 g therefore sits at
    // the clamped end and shows as "1.000".
    EXPECT_NEAR(live_bar_x[0], 122 + 31 * std::clamp(mean, -1.0, 1.0), 1e-10);
    EXPECT_DOUBLE_EQ(live_bar_x[2], 122 + 31 * 1.0) << "3.072 g is clamped to 1";
    EXPECT_DOUBLE_EQ(live_bar_x[3], 319 + 31 * (1000 / 1100.0 - 1.0)) << "magnetometer bar less the offset";
    EXPECT_EQ(c.text("serial_live_accz_tb"), "1.000");
    // Four samples at width 3 fill positions 0, 1, 2, 0, leaving the next position at 1.
    EXPECT_EQ(realtime_average_position_counter, 1);
    EXPECT_EQ(magxoff, 4096);
}

TEST_F(LiveCapture, AxisCorrectionsApplyToTheStandardFormatOnly) {
    c.set_checked("wireless_update_visuals_cb", true);
    c.set_text("serial_live_acccorx_tb", "0.25");
    // Standard fields give X = 3.072 g; the long format's field 6 gives 0.5 g (0x2000 / 16384).
    const std::string standard = "1" "0010" "0000" "0000" "03E8" "03D4" "044C";
    const std::string long_line = standard + "2000" "0000" "0000" "0666" "0666" "0666";
    struct Case {
        std::string line;
        bool brevanta;
        double x;
    };
    // The long format reads X from field 6, 0x2000 / 16384 = 0.5 g, and takes no correction. The
    // standard format gives 3.072 − 0.25, which is clamped to 1. A standard line read as long
    // leaves the sentinel −9 untouched.
    const Case cases[] = {{standard, false, 1.0}, {long_line, true, 0.5}, {long_line, false, 1.0}, {standard, true, -9}};
    for (const Case& k : cases) {
        live_values[0] = -9;
        c.set_checked("wireless_brevanta_cb", k.brevanta);
        port.incoming = k.line + "\n";
        poll();
        if (k.x == -9) {
            EXPECT_EQ(live_values[0], -9) << "a standard line is too short for the long format";
            continue;
        }
        const double corrected = k.brevanta ? k.x : std::min(3.072 - 0.25, 1.0);
        EXPECT_DOUBLE_EQ(live_values[0], corrected) << k.line << (k.brevanta ? " long" : " standard");
        EXPECT_DOUBLE_EQ(realtime_acc[0], k.brevanta ? 0.5 : 3.072 - 0.25);
        // The ring position is reset after each case, so each case's sample lands at ring slot 0
        // where realtime_acc[0] is checked.
        realtime_average_position_counter = 0;
    }
}

TEST_F(LiveCapture, WidthsOutOfRangeTakeTheirDefaults) {
    struct Case {
        const char* text;
        int minimum, width;
    };
    // A text out of range or not a number falls back to 3. The minimum decides whether "1" is
    // kept, and the text box is rewritten with the width used.
    const Case cases[] = {{"150", 1, 3}, {"150", 2, 3}, {"1", 1, 1}, {"1", 2, 3}, {"0", 1, 3},
                          {"-4", 1, 3},  {"x", 2, 3},   {"2", 2, 2}, {"100", 2, 100}};
    for (const Case& k : cases) {
        c.set_text("realtime_smoothing_tb", k.text);
        EXPECT_EQ(live_smoothing_width(c, k.minimum), k.width) << k.text << " from " << k.minimum;
        EXPECT_EQ(c.text("realtime_smoothing_tb"), std::to_string(k.width)) << k.text;
    }
    // Median widths above 100 or below the accepted range fall back to 5; 100 itself is kept.
    const std::pair<const char*, int> medians[] = {{"150", 5}, {"101", 5}, {"1", 5}, {"x", 5}, {"7", 7}, {"100", 100}};
    for (const auto& [text, width] : medians) {
        c.set_text("realtime_median_filter_tb", text);
        EXPECT_EQ(live_median_width(c), width) << text;
    }
    const std::pair<const char*, std::int64_t> buffers[] = {
        {"1000", 1000}, {"x", 10000}, {"0", 10000}, {"99999999999", kLiveBufferMax}, {"1", 1}};
    for (const auto& [text, n] : buffers) {
        c.set_text("realtime_set_events_buffer_tb", text);
        EXPECT_EQ(live_buffer_length(c), n) << text;
    }
}

TEST_F(LiveCapture, AFullBufferStops) {
    buffer_of(4);
    toggle_live_capture();
    // Six lines reach a four-point buffer without slide. Capture stops once four are stored, so
    // samples 5 and 6 are never written and the capture flag clears.
    for (int k = 1; k <= 6; ++k) port.incoming += line_with_x(0, 16 * k);
    const LivePollReport r = poll();
    EXPECT_TRUE(r.capture_finished);
    EXPECT_FALSE(realtime_calibration_running);
    EXPECT_EQ(r.captured, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(graph_data.at(ch::acc_x, k), static_cast<std::int32_t>(x_in_g(16 * (k + 1)) * 4096));
}

TEST_F(LiveCapture, WithSlideTheNewestSampleStaysLast) {
    buffer_of(4);
    c.set_checked("realtime_wireless_slide_cb", true);
    c.set_checked("lock_rhs_white_line_cb", true);
    toggle_live_capture();
    // With slide, the buffer shifts each time it is full, so after seven samples it holds samples
    // 4 to 7. The status k % 10 marks each one in the temperature channel.
    for (int k = 1; k <= 7; ++k) port.incoming += line_with_x(k % 10, 16 * k);
    const LivePollReport r = poll();
    EXPECT_FALSE(r.capture_finished);
    EXPECT_TRUE(realtime_calibration_running);
    EXPECT_EQ(realtime_calibration_index, 4);
    // Samples 4 to 7 in order, every captured row moved alike.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(graph_data.at(ch::acc_x, k), static_cast<std::int32_t>(x_in_g(16 * (k + 4)) * 4096)) << k;
        EXPECT_EQ(graph_data.at(ch::acc_smoothed_x, k), graph_data.at(ch::acc_x, k)) << k;
        EXPECT_EQ(graph_data.at(ch::temperature, k), (k + 4) * 100) << k;
    }
    EXPECT_EQ(Right_extreme_value, 3);
    EXPECT_EQ(values2_slider_value, 3) << "the right white line on the newest sample";
}

TEST_F(LiveCapture, SlidingGivesTheSameBufferHoweverTheLinesArriveInPolls) {
    // 14 samples into a buffer of 4 in polls of these sizes: always samples 11 to 14.
    const std::vector<std::vector<int>> ways = {{14}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 3, 9}, {4, 4, 6}, {3, 11}};
    for (const auto& polls : ways) {
        // SetUp and TearDown are called by hand because every way of splitting runs inside one
        // test and must start from the same empty state.
        SetUp();
        buffer_of(4);
        c.set_checked("realtime_wireless_slide_cb", true);
        toggle_live_capture();
        int k = 0;
        for (int n : polls) {
            // Status (k + 1) % 10 stays one hex digit, so sample 11 carries status 1 and reads as
            // 100 in the temperature channel.
            for (int j = 0; j < n; ++j, ++k) port.incoming += line_with_x((k + 1) % 10, 16 * (k + 1));
            poll();
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(graph_data.at(ch::acc_x, i), static_cast<std::int32_t>(x_in_g(16 * (11 + i)) * 4096))
                << polls.size() << " polls, point " << i;
            EXPECT_EQ(graph_data.at(ch::temperature, i), ((11 + i) % 10) * 100) << polls.size() << " polls, point " << i;
        }
        EXPECT_EQ(realtime_calibration_index, 4);
        TearDown();
    }
}

TEST_F(LiveCapture, CaptureRestartClearsTheBuffer) {
    buffer_of(3);
    toggle_live_capture();
    port.incoming += line_with_x(1, 160) + line_with_x(1, 160);
    poll();
    // The second press ends the capture, and the third starts a new one that zeroes both the index
    // and the stored points.
    EXPECT_FALSE(toggle_live_capture()) << "a second press finishes the capture";
    EXPECT_TRUE(toggle_live_capture());
    EXPECT_EQ(realtime_calibration_index, 0);
    EXPECT_EQ(graph_data.at(ch::acc_x, 0), 0);
    EXPECT_EQ(graph_data.at(ch::temperature, 1), 0);
}

TEST_F(LiveCapture, MalformedLinesAreSkippedAndTheNextGoodLineTaken) {
    buffer_of(4);
    toggle_live_capture();
    using namespace std::string_literals;
    // Four lines arrive: plain text, a real line cut to 24 characters, raw bytes including a zero,
    // and one whole line. Only the last is captured, at index 0, and its status 2 reads as 200.
    port.incoming = "garbage\n"s + line_with_x(1, 160).substr(0, 24) + "\n\xff\xfe\x00zz\n"s + line_with_x(2, 320);
    const LivePollReport r = poll();
    EXPECT_EQ(r.lines, 4);
    EXPECT_EQ(r.rejected, 3);
    EXPECT_EQ(r.captured, 1);
    EXPECT_EQ(graph_data.at(ch::temperature, 0), 200);
}

TEST_F(LiveCapture, ALineBegunThenSilenceTimesOut) {
    line.set_timeout_ms(2000);
    c.set_checked("serial_listen_realtime", true);
    serial_listen_realtime_val = 1;
    const int errors = serial_realtime_exception_counter;
    // The poll at 1000 takes the whole line and leaves "0100" pending. Silence is then measured
    // from 1000, so 3000 is exactly 2000 ms later and not yet a time-out, while 3001 is.
    port.incoming = line_with_x(0, 16) + "0100";  // a whole line and a line begun
    EXPECT_FALSE(poll(1000).timed_out);
    EXPECT_FALSE(poll(3000).timed_out) << "2 s of silence is within the time-out";
    const LivePollReport r = poll(3001);
    EXPECT_TRUE(r.timed_out);
    // A time-out shows its text, unchecks listening, zeroes the listen value and adds one to the
    // exception counter.
    EXPECT_EQ(c.text("serial_received_realtime"), "Timeout Exception");
    EXPECT_FALSE(c.checked("serial_listen_realtime"));
    EXPECT_EQ(serial_listen_realtime_val, 0);
    EXPECT_EQ(serial_realtime_exception_counter, errors + 1);
    // Silence with no line begun is no time-out.
    EXPECT_FALSE(poll(100000).timed_out);
    // A read error (the device gone) is one too.
    port.read_fails = true;
    EXPECT_TRUE(poll(100001).timed_out);
}

TEST_F(LiveCapture, AClosedPortSaysSo) {
    port.close();
    poll();
    EXPECT_EQ(c.text("serial_received_realtime"), "Port not opened");
}

TEST_F(LiveCapture, SmoothFilterMeansOverTwoHPoints) {
    // Inputs range from −500 to 499 in a pseudo-random order, so the means differ from point to
    // point.
    const int e = 40;
    buffer_of(e);
    std::vector<std::int32_t> x(e);
    for (int i = 0; i < e; ++i) x[static_cast<std::size_t>(i)] = (i * 7919) % 1000 - 500;
    for (int i = 0; i < e; ++i) graph_data.set(ch::acc_x, i, x[static_cast<std::size_t>(i)]);
    for (int w : {2, 3, 5, 8}) {
        c.set_text("realtime_smoothing_tb", std::to_string(w));
        realtime_run_smooth_acc_only(c);
        const int h = w / 2;
        for (int i = 0; i < e; ++i) {
            // Width w averages the 2h points x[i − h] to x[i + h − 1], where h = w / 2, with the
            // integer division truncating. For example, w = 3 gives h = 1 and the mean of x[i − 1]
            // and x[i]. Points where the window does not fit must read 0.
            std::int64_t want = 0;
            if (i >= h && i < e - h) {
                for (int j = i - h; j < i + h; ++j) want += x[static_cast<std::size_t>(j)];
                want /= 2 * h;
            }
            EXPECT_EQ(graph_data.at(ch::acc_smoothed_x, i), want) << "w " << w << " i " << i;
        }
    }
    // Width 1 would divide by zero: it is taken as 3.
    c.set_text("realtime_smoothing_tb", "1");
    realtime_run_smooth_acc_only(c);
    EXPECT_EQ(c.text("realtime_smoothing_tb"), "3");
}

TEST_F(LiveCapture, MedianFilterTakesTheMiddleOfTheSortedWindow) {
    const int e = 300;
    buffer_of(e);
    std::vector<std::int32_t> x(e);
    for (int i = 0; i < e; ++i) x[static_cast<std::size_t>(i)] = (i * 104729) % 977;
    for (int i = 0; i < e; ++i) {
        graph_data.set(ch::acc_decoded_x, i, x[static_cast<std::size_t>(i)]);
        graph_data.set(ch::mag_y, i, -x[static_cast<std::size_t>(i)]);
    }
    for (const char* text : {"5", "4", "100", "150"}) {
        c.set_text("realtime_median_filter_tb", text);
        realtime_run_median_all_channels(c);
        // "150" is out of range and falls back to width 5. Every other text is used as given.
        const int w = std::string(text) == "150" ? 5 : std::stoi(text);
        // The window x[i − h] to x[i − h + w − 1] is sorted and the element at index w / 2 taken.
        // For even w = 4, h = 1 and the window runs from i − 1 to i + 2, taking its upper middle.
        // Decoded X feeds acc_x, and mag_y feeds mag_median_y.
        const int h = (w - 1) / 2;
        for (int i = h; i - h + w <= e; ++i) {
            std::vector<std::int32_t> win(x.begin() + (i - h), x.begin() + (i - h + w));
            std::sort(win.begin(), win.end());
            EXPECT_EQ(graph_data.at(ch::acc_x, i), win[static_cast<std::size_t>(w / 2)]) << text << " at " << i;
            std::vector<std::int32_t> neg(win.size());
            // Negating the sorted window in reverse keeps it ascending, so the same index gives
            // the median of the negated series.
            std::transform(win.rbegin(), win.rend(), neg.begin(), [](std::int32_t v) { return -v; });
            EXPECT_EQ(graph_data.at(ch::mag_median_y, i), neg[static_cast<std::size_t>(w / 2)]) << text << " at " << i;
        }
    }
}

}  // namespace
}  // namespace zark
