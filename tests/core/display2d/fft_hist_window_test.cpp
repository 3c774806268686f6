// The window "fft_filtered_hist": the histogram's outline, nothing for equal
// white lines, and the read-out of a click on the shown picture.
#include <gtest/gtest.h>

#include "../channels/channel_fixture.h"
#include "channels/state.h"
#include "core/state.h"
#include "display2d/fft_hist_window.h"
#include "core/control_store.h"
#include "support/fake_image_windows.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// Counts the pixels in columns [x0, x1) and rows [y0, y1) that exactly equal bgr.
int pixels_of(const test::FakeImageWindows::Window& w, std::array<int, 3> bgr, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += w.pixel(x, y) == bgr;
    return n;
}

// Grey to white pixels (the anti-aliased text's strokes).
int light_pixels(const test::FakeImageWindows::Window& w, int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto p = w.pixel(x, y);
            // A pixel counts only when all three channels are at least 100.
            n += p[0] >= 100 && p[1] >= 100 && p[2] >= 100;
        }
    return n;
}

class FftHistWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Channel 36 holds 250 with a 500 spike at every tenth point, over an empty split of 1000
        // points; both white-line sliders and the image size are set afterwards.
        load_empty_split(1000);
        main_controls().reset_to_start();
        for (std::int64_t i = 0; i < 1000; ++i) graph_data.set(36, i, i % 10 == 0 ? 500 : 250);
        Left_extreme_value = 0;
        values_slider_value = 1;
        values2_slider_value = 1000;
        fft_hist_image_width = 600;
        fft_hist_image_height = 300;
        fft_hist_pointer = {};
    }
    test::FakeImageWindows windows;
};

TEST_F(FftHistWindowTest, OutlinePeaksAtTwoAndAHalfHertzAndAClickReadsItOut) {
    fft_hist_display_graphs(windows, 1);
    ASSERT_TRUE(windows.is_open("fft_filtered_hist"));
    const auto& w = windows.windows.at("fft_filtered_hist");
    ASSERT_EQ(w.width, 600);
    // The outline colour is given in blue, green, red order.
    const std::array<int, 3> outline{150, 75, 255};
    // The tallest bin (150 of 300) reaches the top row at column 300.
    EXPECT_GT(pixels_of(w, outline, 295, 306, 0, 3), 0);
    // The count over the whole top three rows equals the count in columns 295 to 305, so no other
    // bin reaches that high.
    EXPECT_EQ(pixels_of(w, outline, 0, 600, 0, 3), pixels_of(w, outline, 295, 306, 0, 3)) << "only the peak is that high";
    EXPECT_EQ(light_pixels(w, 0, 600, 0, 300), 0) << "no read-out before a click";

    // The click at column 300 draws a white line there and two lines of read-out text, checked
    // through light pixels in rows 38 to 52 and 58 to 72.
    windows.click("fft_filtered_hist", 300, 150);
    const auto& after = windows.windows.at("fft_filtered_hist");
    EXPECT_GT(light_pixels(after, 80, 200, 38, 52), 40) << "read-out text at (80, 50)";
    EXPECT_GT(light_pixels(after, 80, 200, 58, 72), 40) << "\"Value: \" at (80, 70)";
    EXPECT_EQ(after.pixel(300, 200), (std::array<int, 3>{255, 255, 255})) << "white line at the click";
    // Calling fft_hist_readout directly for column 300 of 600 gives the same frequency text.
    EXPECT_EQ(fft_hist_readout(fft_hist_display(), fft_hist_array, 300, 600).frequency, "2.5 Hz, 0.4 s");
}

TEST_F(FftHistWindowTest, FilterBarsReachTenTimesTheClamp) {
    ControlStore& c = main_controls();
    // Each pair holds the clamp text and the maximum expected for both filter bars; "abc" gives
    // 10, which is ten times a fallback clamp of 1.
    const std::pair<const char*, int> cases[] = {{"5", 50}, {"abc", 10}, {"20", 200}};
    for (const auto& [clamp, maximum] : cases) {
        c.set_text("hist_max_clamp", clamp);
        c.at("filter_high").value = 120;
        fft_hist_display();
        EXPECT_EQ(c.at("filter_low").maximum, maximum) << clamp;
        EXPECT_EQ(c.at("filter_high").maximum, maximum) << clamp;
        // filter_high keeps 120 when the maximum allows it and is cut to the maximum otherwise,
        // for example 50 for a clamp of "5".
        EXPECT_EQ(c.value("filter_high"), std::min(120, maximum)) << clamp;
    }
}

TEST_F(FftHistWindowTest, EqualWhiteLinesOrAZeroChannelDrawNothing) {
    // With both white lines at 1, the whole window stays black.
    values2_slider_value = 1;
    fft_hist_display_graphs(windows, 2);
    const std::array<int, 3> black{0, 0, 0};
    EXPECT_EQ(pixels_of(windows.windows.at("fft_filtered_hist"), black, 0, 600, 0, 300), 600 * 300);
    values2_slider_value = 900;
    // With the lines apart but the channel all zero, the window is still entirely black.
    for (std::int64_t i = 0; i < 1000; ++i) graph_data.set(36, i, 0);
    fft_hist_display_graphs(windows, 2);
    EXPECT_EQ(pixels_of(windows.windows.at("fft_filtered_hist"), black, 0, 600, 0, 300), 600 * 300);
}

}  // namespace
}  // namespace zark
