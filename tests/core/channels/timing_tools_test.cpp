// The FFT-sweep histogram, its read-out, the scrape integral, the VeDBA
// histogram's thresholds, manual zero crossings, the sampling-frequency
// estimate and the audio-trigger channel.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "channel_fixture.h"
#include "channels/state.h"
#include "channels/timing_tools.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/state.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// Channel 36 as a producer would fill it for a 2.5 Hz sine: 250 (Hz x 100)
// over most of the window, 500 elsewhere.
std::vector<std::int32_t> sine_sweep(int points) {
    // Every point starts at 250, the value given for 2.5 Hz.
    std::vector<std::int32_t> v(std::size_t(points), 250);
    // Every tenth point, starting at 0, becomes 500, so 1000 points hold 100 values of 500 and 900
    // of 250.
    for (int i = 0; i < points; i += 10) v[std::size_t(i)] = 500;
    return v;
}

TEST(FftHistogram, TallestBinOfA25HzSineReadsTwoAndAHalfHertz) {
    const auto v = sine_sweep(1000);
    std::vector<std::int32_t> counts(1000, 7);
    // White lines sit at points 1 and 1000, with 300 bins and a clamp of 20. The counts start at 7
    // so that the later sums show the array was overwritten, not added to.
    const FftHistogram h = fft_hist_count(v.data(), 1000, 1, 1000, "300", "20", false, counts);
    ASSERT_TRUE(h.drawable());
    EXPECT_EQ(h.bins, 300);
    EXPECT_EQ(h.max, 500);
    EXPECT_EQ(h.min, 0);
    // 250 of a maximum of 500, spread over 300 bins, lands in bin 250 / 500 × 300 = 150.
    const int tallest = int(std::max_element(counts.begin(), counts.begin() + 300) - counts.begin());
    EXPECT_EQ(tallest, 150);
    // Counted over points 0 ... 999: 100 of 500, 900 of 250.
    EXPECT_EQ(counts[150], 900);
    EXPECT_EQ(counts[299], 100) << "the largest value is counted in the last drawn bin";
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 1000);
    EXPECT_EQ(h.first, 150);
    EXPECT_EQ(h.last, 299);
    // The scale is the tallest count (900), which later sets the drawing's full height.
    EXPECT_EQ(h.scale, 900);
    const int W = 600;
    // 150 / 300 × 600 = 300 pixels, the column of the tallest bin in a 600-pixel-wide graph.
    const int x = int(std::round(tallest / 300.0 * W));
    const FftHistReadout r = fft_hist_readout(h, counts, x, W);
    // Bin 150 reads as 250 / 100 = 2.5 Hz, and its period is 1 / 2.5 = 0.4 s.
    EXPECT_EQ(r.frequency, "2.5 Hz, 0.4 s");
    EXPECT_EQ(r.value, "Value: 900");
}

TEST(FftHistogram, NothingToDraw) {
    const std::vector<std::int32_t> zeros(200, 0);
    const auto v = sine_sweep(200);
    // The counts start at 3 so the check below can show that a histogram with nothing to draw
    // zeroes them.
    std::vector<std::int32_t> counts(1000, 3);
    struct Case {
        const char* what;
        const std::vector<std::int32_t>* values;
        std::int64_t p1, p2;
        bool lock;
        bool counted;
    };
    const Case cases[] = {
        {"equal white lines", &v, 50, 50, false, false},
        {"zero channel, lock clear", &zeros, 10, 150, false, false},
        {"zero channel, lock ticked: counted in bin 0", &zeros, 10, 150, true, true},
    };
    // Equal white lines, or an all-zero channel with the lock clear, give nothing counted. With
    // the lock ticked, the zeros are counted in bin 0.
    for (const Case& c : cases) {
        const FftHistogram h = fft_hist_count(c.values->data(), 200, c.p1, c.p2, "300", "20", c.lock, counts);
        EXPECT_EQ(h.counted, c.counted) << c.what;
        if (!c.counted) {
            EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 0) << c.what << ": counts cleared";
            // A histogram that was not counted yields no line segments.
            EXPECT_TRUE(fft_hist_segments(h, counts, 400, 300).empty()) << c.what;
        }
    }
}

TEST(FftHistogram, BinAndClampBoxes) {
    // Text above 300 is held to 300. Text that is not a positive whole number gives 1.
    const std::pair<const char*, int> bins[] = {{"500", 300}, {"300", 300}, {"12", 12}, {"abc", 1}, {"0", 1}, {"-4", 1}, {"2.5", 1}};
    for (const auto& [text, n] : bins) EXPECT_EQ(fft_hist_bins_from_text(text), n) << text;
    // The clamp box follows the same rule: unparsable or fractional text gives 1.
    const std::pair<const char*, int> clamps[] = {{"20", 20}, {"x", 1}, {"7.5", 1}, {"3", 3}};
    for (const auto& [text, m] : clamps) EXPECT_EQ(fft_hist_clamp_from_text(text), m) << text;
}

TEST(FftHistogram, LinesSwappedAndPointZeroStayInBounds) {
    std::vector<std::int32_t> v = {900, 100, 200, 300, 400};
    std::vector<std::int32_t> counts(1000);
    // Lines at 0 and 4, given the wrong way round: extremes over 0 ... 2, counts over 0 ... 3.
    const FftHistogram h = fft_hist_count(v.data(), 5, 4, 0, "9", "20", false, counts);
    ASSERT_TRUE(h.counted);
    EXPECT_EQ(h.max, 900);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 4);
    // With 9 bins and a maximum of 900, each value v goes to bin v / 900 × 9, capped at 8. So 100,
    // 200 and 300 fall in bins 1, 2 and 3.
    EXPECT_EQ(counts[8], 1) << "900 belongs in the last bin";
    EXPECT_EQ(counts[1], 1);
    EXPECT_EQ(counts[2], 1);
    EXPECT_EQ(counts[3], 1);
}

TEST(FftHistogram, SegmentsFollowTheCounts) {
    // The histogram is built by hand here, so the segments depend only on bins, scale and counts.
    FftHistogram h;
    h.counted = true;
    h.bins = 4;
    h.scale = 8;
    const std::vector<std::int32_t> counts = {8, 4, 0, 2};
    // In a 400 × 200 area, 4 bins are 100 px apart. Joining the bin tops gives 3 segments for 4
    // counts.
    const auto s = fft_hist_segments(h, counts, 400, 200);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_DOUBLE_EQ(s[0].x0, 0);
    EXPECT_DOUBLE_EQ(s[0].y0, 0);
    EXPECT_DOUBLE_EQ(s[0].x1, 101);
    // A count of 8 equals the scale and sits at the top (y 0). A count of 4 sits halfway down (y
    // 100).
    EXPECT_DOUBLE_EQ(s[0].y1, 100);
    EXPECT_DOUBLE_EQ(s[2].y0, 200);
    EXPECT_DOUBLE_EQ(s[2].x1, 301);
    // A count of 0 sits on the bottom edge (y 200). A count of 2 is 2 / 8 × 200 = 50 px above it
    // (y 150).
    EXPECT_DOUBLE_EQ(s[2].y1, 150);
    // A scale of 0 would give no height per count, so nothing is drawn.
    h.scale = 0;
    EXPECT_TRUE(fft_hist_segments(h, counts, 400, 200).empty()) << "M = 0 draws nothing";
}

TEST(FftHistogram, ReadOutAtFrequencyZero) {
    FftHistogram h;
    h.counted = true;
    h.bins = 10;
    h.max = 500;
    const std::vector<std::int32_t> counts(10, 4);
    const FftHistReadout r = fft_hist_readout(h, counts, 0, 300);
    // At frequency 0 the period has no value and is shown as a dash.
    EXPECT_EQ(r.frequency, "0 Hz, – s");
    EXPECT_EQ(r.value, "Value: 4");
    EXPECT_EQ(fft_hist_readout(h, counts, 299, 300).value, "Value: 4");
    // x equal to the full width points past bin 9, so the value reads 0.
    EXPECT_EQ(fft_hist_readout(h, counts, 300, 300).value, "Value: 0") << "past the last bin";
}

TEST(ScrapeIntegral, RowsSummedWithinTheirWidth) {
    // 3 lines of width 4.
    const std::vector<double> scrape = {1, 2, 3, 4, 10, 20, 30, 40, 100, 200, 300, 400};
    std::vector<double> integral;
    EXPECT_DOUBLE_EQ(fft_scrape_fft_integral(scrape, 4, 3, 1, 2, 0, 2, integral), 5 + 50 + 500);
    EXPECT_EQ(integral, (std::vector<double>{5, 50, 500}));
    // Columns past the width and lines past the array are not read.
    EXPECT_DOUBLE_EQ(fft_scrape_fft_integral(scrape, 4, 5, 2, 900, 1, 9, integral), 70 + 700);
    // Each line of the array still gets its row sum in the integral, and lines past the array hold
    // 0.
    EXPECT_EQ(integral, (std::vector<double>{7, 70, 700, 0, 0}));
    // An empty array or a width of 0 sums to 0.
    EXPECT_DOUBLE_EQ(fft_scrape_fft_integral({}, 4, 3, 0, 3, 0, 2, integral), 0);
    EXPECT_DOUBLE_EQ(fft_scrape_fft_integral(scrape, 0, 3, 0, 3, 0, 2, integral), 0);
}

// A moved threshold is held between its neighbours. In the fifth case, 70 at position 0 is lowered
// to its neighbour, 20.
TEST(VedbaThresholds, NeverCross) {
    using T = std::array<int, 5>;
    struct Case {
        T in;
        int moved;
        T out;
    };
    const Case held[] = {
        {{10, 40, 30, 50, 60}, 1, {10, 30, 30, 50, 60}},  // 2 raised above 3 becomes 3
        {{10, 5, 30, 50, 60}, 1, {10, 10, 30, 50, 60}},   // below 1 becomes 1
        {{10, 20, 30, 50, 45}, 4, {10, 20, 30, 50, 50}},
        {{10, 20, 30, 50, 60}, 2, {10, 20, 30, 50, 60}},
        {{70, 20, 30, 50, 60}, 0, {20, 20, 30, 50, 60}},
    };
    for (const Case& c : held) EXPECT_EQ(hold_vedba_threshold(c.in, c.moved), c.out) << c.moved;
    // Each threshold is lowered to the smallest value at or after it. For {1, 9, 3, 8, 5} that
    // gives {1, 3, 3, 5, 5}.
    EXPECT_EQ(order_vedba_thresholds({50, 40, 30, 20, 10}), (T{10, 10, 10, 10, 10}));
    EXPECT_EQ(order_vedba_thresholds({1, 9, 3, 8, 5}), (T{1, 3, 3, 5, 5}));
}

TEST(VedbaHistogram, CountsWithinTheScrapeRange) {
    // Smoothed VeDBA of 0, 0.5 g and 1 g; maximum 1 g; 11 bins.
    const std::vector<std::int32_t> v = {0, 2048, 4096, 4096, 2048, 999999};
    std::vector<std::int32_t> counts(1000, 9);
    const auto ext = vedba_hist_count(v.data(), 6, 0, 4, 11, 1.0, counts);
    // With 11 bins over 0 to 1 g, 0 falls in bin 0, 2048 (0.5 g) in bin 5 and 4096 (1 g) in bin
    // 10.
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[5], 2);
    EXPECT_EQ(counts[10], 2);
    EXPECT_EQ(ext[0], 2);
    EXPECT_EQ(ext[1], 0);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 5) << "point 5 lies past the range";
    // A maximum of 0 clears the counts and counts nothing.
    const auto none = vedba_hist_count(v.data(), 6, 0, 5, 11, 0.0, counts);
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), 0), 0) << "a maximum of 0 counts nothing";
    EXPECT_EQ(none[0], 0);
}

TEST(SamplingEstimate, OneHourOfData) {
    struct Case {
        int hz;
        int seconds;
        double expected;
    };
    // 3700 s of data gives the true rate and 3500 s gives 0. At 1 Hz, 3602 s is the first length
    // that gives an estimate.
    for (const Case c : {Case{25, 3700, 25.0}, Case{40, 3700, 40.0}, Case{25, 3500, 0.0}, Case{1, 3602, 1.0}, Case{1, 3601, 0.0}}) {
        const std::int64_t n = std::int64_t(c.hz) * c.seconds;
        std::vector<std::int32_t> dec(n), sec(n), min(n);
        // The recording starts 3 points into second 17 of minute 42.
        for (std::int64_t i = 0; i < n; ++i) {
            // The offset of 3 makes the first second a partial one.
            const std::int64_t k = i + 3;
            // The time in seconds from the start of the hour, starting at 42:17.
            const std::int64_t s = 42 * 60 + 17 + k / c.hz;
            // The point within its second, times 100 / hz in integer division. At 25 Hz this steps
            // 0, 4, ... 96.
            dec[i] = std::int32_t(k % c.hz * (100 / c.hz));
            sec[i] = std::int32_t(s % 60);
            min[i] = std::int32_t(s / 60 % 60);
        }
        EXPECT_DOUBLE_EQ(estimated_sampling_frequency(dec.data(), sec.data(), min.data(), n), c.expected)
            << c.hz << " Hz over " << c.seconds << " s";
    }
}

class TimingSplit : public ::testing::Test {
protected:
    // Each test starts from an empty split of 100 points with every control at its start value.
    void SetUp() override {
        load_empty_split(100);
        main_controls().reset_to_start();
    }
};

TEST_F(TimingSplit, ManualZeroCrossingToggles) {
    Left_extreme_value = 20;
    values_slider_value = 5;
    graph_data.set(139, 25, 7);
    // The mark goes on channel 139 at Left_extreme_value + values_slider_value = 25.
    add_manual_zero_crossing();
    EXPECT_EQ(graph_data.at(139, 25), 1) << "anything but 1 becomes 1";
    // A second call on the same point, which now holds 1, turns it back to 0.
    add_manual_zero_crossing();
    EXPECT_EQ(graph_data.at(139, 25), 0);
    add_manual_zero_crossing();
    graph_data.set(139, 60, 1);
    // Clearing zeroes every point of the channel, including the hand-set point 60.
    clear_manual_zero_crossings();
    EXPECT_EQ(graph_data.at(139, 25), 0);
    EXPECT_EQ(graph_data.at(139, 60), 0);
}

TEST_F(TimingSplit, ScrapeRangeSetTakesTheWhiteLinesAndCountsTheHistogramAgain) {
    ControlStore& c = main_controls();
    c.set_visible("show_vedba_smoothed_hist_cb", false);
    Left_extreme_value = 10;
    values_slider_value = 60;
    values2_slider_value = 20;
    // Threshold 2 above threshold 3: the recount puts them in order.
    c.set_value("vedba_sm_2", 5);
    c.set_value("vedba_sm_3", 3);
    vedba_sm_2_val = 5;
    vedba_sm_3_val = 3;
    vedba_sm_bins_val = c.value("vedba_sm_bins");
    // The white lines sit at 10 + 60 = 70 and 10 + 20 = 30. The smaller becomes the start and the
    // larger the stop.
    fft_scrape_range_set_Click();
    EXPECT_EQ(fft_scrape_range_start_val, 30);
    EXPECT_EQ(fft_scrape_range_stop_val, 70);
    EXPECT_EQ(c.text("fft_scrape_range_start_tb"), "30");
    EXPECT_EQ(c.text("fft_scrape_range_stop_tb"), "70");
    EXPECT_TRUE(c.at("show_vedba_smoothed_hist_cb").visible);
    EXPECT_EQ(vedba_sm_bins_val, c.value("vedba_sm_bins")) << "counted afresh";
    EXPECT_LE(c.value("vedba_sm_2"), c.value("vedba_sm_3"));

    // The histogram box is hidden again so that the next call has to show it.
    c.set_visible("show_vedba_smoothed_hist_cb", false);
    values2_slider_value = 60;
    // Both lines now sit at 70, so start and stop are equal.
    fft_scrape_range_set_Click();
    EXPECT_EQ(c.text("fft_scrape_range_start_tb"), "70");
    EXPECT_FALSE(c.at("show_vedba_smoothed_hist_cb").visible) << "equal lines leave the histogram hidden";
}

TEST_F(TimingSplit, AudioTriggersInsideTheWindowOnly) {
    Left_extreme_value = 10;
    Right_extreme_value = 60;
    const std::int64_t s = 1000;  // the split's first data point
    graph_data.set(ch::audio_trigger, 3, 99);
    const std::vector<int> triggers = {1005, 1010, 1030, 1059, 1060, 1200};
    // Points s + L to s + R − 1 are written. Each one receives its trigger's position in the list
    // plus one.
    create_audio_triggers_channel(triggers, true, s);
    EXPECT_EQ(graph_data.at(ch::audio_trigger, 3), 0) << "cleared first";
    EXPECT_EQ(graph_data.at(ch::audio_trigger, 5), 0) << "left of the window";
    // 1010 is the second trigger in the list, so point 10 holds 2. 1005 is the first, but it lies
    // left of the window.
    EXPECT_EQ(graph_data.at(ch::audio_trigger, 10), 2);
    EXPECT_EQ(graph_data.at(ch::audio_trigger, 30), 3);
    EXPECT_EQ(graph_data.at(ch::audio_trigger, 59), 4);
    EXPECT_EQ(graph_data.at(ch::audio_trigger, 60), 0) << "a trigger exactly at R + s is not written";
    // With the flag false the channel is only cleared, whatever the list holds.
    create_audio_triggers_channel(triggers, false, s);
    EXPECT_EQ(graph_data.at(ch::audio_trigger, 10), 0) << "no triggers present: only cleared";
}

TEST(SamplingEstimateBox, ShownWithTheEstimateOnly) {
    for (const int seconds : {3500, 3700}) {
        // 25 Hz data for 3500 s or 3700 s, either side of one hour.
        load_empty_split(std::int64_t(25) * seconds);
        ControlStore& c = main_controls();
        c.reset_to_start();
        c.set_visible("estimated_sampling_freq_tb", false);  // as the window starts
        c.set_visible("estimated_sampling_freq_label", false);
        for (std::int64_t i = 0; i < graph_data.points(); ++i) {
            // Decimal seconds step by 4 hundredths at 25 Hz, and the minute turns over every 1500
            // points.
            graph_data.set(ch::decimal_seconds, i, std::int32_t(i % 25 * 4));
            graph_data.set(ch::second, i, std::int32_t(i / 25 % 60));
            graph_data.set(ch::minute, i, std::int32_t(i / 1500 % 60));
        }
        determine_actual_sampling_frequency();
        const bool shown = seconds > 3600;
        EXPECT_EQ(c.at("estimated_sampling_freq_tb").visible, shown) << seconds;
        EXPECT_EQ(c.at("estimated_sampling_freq_label").visible, shown) << seconds;
        // Without an estimate, the box keeps the text "40" it has after reset_to_start.
        EXPECT_EQ(c.text("estimated_sampling_freq_tb"), shown ? "25" : "40") << seconds;
    }
}

}  // namespace
}  // namespace zark
