// The raster trace renderers on small images: trace pixels against the scale
// rules computed here, the marks and bands, the averaging display's limits,
// the grids, time bars and zoom panel, and the dense-column drawing against
// one line per point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "../channels/channel_fixture.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "display2d/trace_raster.h"
#include "import/state.h"
#include "markers/state.h"

namespace zark {
namespace {

using testing_support::fill;
using testing_support::load_empty_split;

// Width and height of every test image in this file, so a point's column is column_of(..., kW) and
// a value's row is counted down from kH.
constexpr int kW = 200, kH = 100;

// Built fresh in each test or case. The constructor zeroes the images and the global colour
// scheme, then gives scheme colour 0 the BGR value 0,0,200, which is the pixel the acceleration X
// checks look for.
struct Fixture {
    TraceImages images;
    TraceSettings s;
    std::vector<std::string> messages;
    Fixture() {
        // The images are then replaced by zeroed mats of the same 200 by 100 size, and the zoom
        // panel by a 500 by 500 one.
        make_trace_images(kW, kH);
        images = TraceImages{};
        for (cv::Mat* m : {&images.image1, &images.image2, &images.flywire, &images.overlay1})
            *m = cv::Mat::zeros(kH, kW, CV_8UC3);
        images.zoom_panel = cv::Mat::zeros(500, 500, CV_8UC3);
        // Every scheme colour starts black, so a checked colour can only come from a set_colour
        // call in the test itself.
        colourscheme_2d_array.fill(0);
        set_colour(0, 0, 0, 200);
        s.values.clear();
        s.thickness = 1;
        // Renderer messages collect in `messages`. The destructor below clears the sink so that no
        // sink still refers to a destroyed fixture.
        set_trace_message_sink([this](const std::string& m) { messages.push_back(m); });
    }
    ~Fixture() { set_trace_message_sink({}); }
    // The scheme keeps three bytes per colour in B, G, R order, with colour c starting at index
    // 3c.
    static void set_colour(int c, int b, int g, int r) {
        colourscheme_2d_array[3 * c] = b;
        colourscheme_2d_array[3 * c + 1] = g;
        colourscheme_2d_array[3 * c + 2] = r;
    }
};

// cv::Mat::at takes the row first, so y goes before x.
cv::Vec3b px(const cv::Mat& m, int x, int y) { return m.at<cv::Vec3b>(y, x); }
// The three values are compared in OpenCV's B, G, R channel order.
bool is(const cv::Vec3b& p, int b, int g, int r) { return p[0] == b && p[1] == g && p[2] == r; }

// Sets the global first and last visible point indexes that the renderers read.
void window(std::int64_t L, std::int64_t R) {
    Left_extreme_value = L;
    Right_extreme_value = R;
}

// Column of data point i: trunc((i - L) / (R - L) * W).
int column_of(std::int64_t i, std::int64_t L, std::int64_t R, int W) {
    // For example, i = 30 in the window 0 .. 59 on 200 columns gives 30 / 59 × 200 = 101.69, which
    // truncates to column 101.
    return static_cast<int>(static_cast<double>(i - L) / static_cast<double>(R - L) * W);
}

// The expected row is H − offset − value × amp / 4096, using integer division. For "ramp, sparse"
// at i = 40, the value is 2000, 2000 × 40 / 4096 truncates to 19, and the row is 100 − 50 − 19 =
// 31.
TEST(RawRenderer, AccelerationXPixelsFollowTheLinearRule) {
    struct Case {
        const char* what;
        std::int64_t points;
        std::int64_t L, R;
        int amp, offset;
        std::int32_t (*value)(std::int64_t);
    };
    // The sparse cases have fewer window points than columns. The dense ones put many points in
    // each column, 24 for "ramp, dense" (4800 points on 200 columns), so both drawing regimes are
    // checked against the same rule.
    const Case cases[] = {
        {"ramp, sparse", 60, 0, 59, 40, 50, [](std::int64_t i) { return static_cast<std::int32_t>(i * 200 - 6000); }},
        {"sine, sparse", 80, 5, 70, 25, 40,
         [](std::int64_t i) { return static_cast<std::int32_t>(6000 * std::sin(i * 0.2)); }},
        {"ramp, dense", 5000, 100, 4900, 50, 50, [](std::int64_t i) { return static_cast<std::int32_t>(i * 3 - 7000); }},
        {"sine, dense", 3000, 0, 2999, 30, 60,
         [](std::int64_t i) { return static_cast<std::int32_t>(9000 * std::sin(i * 0.01)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        load_empty_split(c.points);
        for (std::int64_t i = 0; i < c.points; ++i) graph_data.set(0, i, c.value(i));
        window(c.L, c.R);
        f.s.set("CB1", 1);
        f.s.set("accx", 1);
        f.s.set("slider_scale1", c.amp);
        f.s.set("slider1_offset", c.offset);
        display_raw_data(f.images, f.s);
        int inside = 0;
        // Points whose pixel lands outside the image are skipped, and the count of checked points
        // must pass 10 so a trace drawn almost entirely off-image cannot pass.
        for (std::int64_t i = c.L; i < c.R; ++i) {
            const int x = column_of(i, c.L, c.R, kW);
            const std::int64_t y = kH - c.offset - static_cast<std::int64_t>(c.value(i)) * c.amp / 4096;
            if (x < 0 || x >= kW || y < 0 || y >= kH) continue;
            ++inside;
            ASSERT_TRUE(is(px(f.images.image1, x, static_cast<int>(y)), 0, 0, 200)) << "point " << i;
        }
        EXPECT_GT(inside, 10);
        // Nothing of the trace on image 2 (no image-2 selector).
        cv::Mat trace_colour;
        // inRange gives a mask of pixels equal to exactly the trace colour, so any stray trace
        // pixel on image 2 is counted.
        cv::inRange(f.images.image2, cv::Scalar(0, 0, 200), cv::Scalar(0, 0, 200), trace_colour);
        EXPECT_EQ(cv::countNonZero(trace_colour), 0);
    }
}

// In a window of points 3 and 4, point 4 maps to column 200, one past the edge. The single
// zero-valued segment on row 100 − 50 = 50 must therefore cover every column from 0 to 199.
TEST(RawRenderer, TwoPointWindowIsOneSegmentAcrossTheImage) {
    Fixture f;
    load_empty_split(10);
    fill(0, 0);
    window(3, 4);
    f.s.set("CB1", 1);
    f.s.set("accx", 1);
    f.s.set("slider1_offset", 50);
    display_raw_data(f.images, f.s);
    int drawn = 0;
    for (int x = 0; x < kW; ++x) drawn += is(px(f.images.image1, x, 50), 0, 0, 200);
    EXPECT_EQ(drawn, kW);
}

// These windows start before point 0, run far past the 40 points, or lie wholly before them. The
// expectation is that column 0 on the zero row carries the trace when the window reaches past
// point 0, and stays black when it does not.
TEST(RawRenderer, AWindowPastTheDataDrawsWhatTheDataHold) {
    struct Case {
        std::int64_t L, R;
    };
    for (const Case& c : {Case{-50, 30}, Case{10, 5000}, Case{-7, -1}}) {
        SCOPED_TRACE(c.L);
        Fixture f;
        load_empty_split(40);
        fill(0, 0);
        // Channel 87 holds Marked Events. With the marked-events, undersampling and speed options
        // turned on, those paths also run over the out-of-range windows, once with speed enabled
        // and once without.
        fill(87, 1);
        window(c.L, c.R);
        f.s.set("CB1", 1);
        f.s.set("accx", 1);
        f.s.set("slider1_offset", 50);
        f.s.set("exp_builder_marked_events_cb", 1);
        f.s.set("undersample_cb", 1);
        f.s.set("enable_speed", 1);
        draw_2d_traces(f.images, f.s, true);
        f.s.set("enable_speed", 0);
        draw_2d_traces(f.images, f.s, true);
        const bool drawn = c.R > 0;
        EXPECT_EQ(is(px(f.images.image1, 0, 50), 0, 0, 200), drawn);
    }
}

TEST(RawRenderer, LargeValuesTimesAmplitudeDoNotWrap) {
    // A heading of 360 degrees (1,474,560) at amplitude 2000: the product
    // passes 2^31, the row lands inside through a large offset.
    Fixture f;
    load_empty_split(20);
    fill(133, 1474560);
    window(0, 19);
    // Scheme colour 81 is set here because it is the colour the heading trace is checked for.
    f.set_colour(81, 10, 220, 30);
    f.s.set("heading_cb", 1);
    f.s.set("heading_amplitude_slider", 2000);
    f.s.set("PRH_offset_slider", -71950);
    display_raw_data(f.images, f.s);
    // y = 100 + 71950 - 1474560 * 2000 / 40960 = 50.
    EXPECT_TRUE(is(px(f.images.image1, 30, 50), 10, 220, 30));
}

// The rows fit 100 − d / 5, where d is the Kalman heading less the smoothed one plus 180 degrees,
// wrapped into one turn. For example, 90 + 180 = 270 gives row 46, and −200 + 180 = −20, plus 360,
// is 340, giving row 32.
TEST(RawRenderer, KalmanHeadingDifferenceIsBroughtIntoOneTurn) {
    struct Case {
        const char* what;
        std::int32_t kalman_minus_smoothed;  // 4096 per degree
        int row;                             // 100 - d / 5
    };
    const Case cases[] = {
        {"90 degrees apart: 270", 4096 * 90, 46},
        {"200 degrees apart: 380 less a turn", 4096 * 200, 96},
        {"-200 degrees apart: -20 plus a turn", -4096 * 200, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        load_empty_split(30);
        fill(69, 4096 * 10);
        // Channel 160, the Kalman heading, sits the case's difference away from channel 69, which
        // holds 10 degrees.
        fill(160, 4096 * 10 + c.kalman_minus_smoothed);
        window(0, 29);
        f.s.set("heading_smoothed_cb", 1);
        f.s.set("kalman_filter_smoothed_heading_cb", 1);
        f.s.set("heading_amplitude_slider", 1);
        f.s.set("PRH_offset_slider", 0);
        display_raw_data(f.images, f.s);
        const int x = column_of(12, 0, 29, kW);
        // The pixel one row lower must not be grey, so the difference line lies on exactly the
        // computed row.
        EXPECT_TRUE(is(px(f.images.image1, x, c.row), 180, 180, 180));
        EXPECT_FALSE(is(px(f.images.image1, x, c.row + 1), 180, 180, 180));
    }
}

TEST(RawRenderer, SolidLinesMakeBarsPointsAndKeepLines) {
    Fixture f;
    load_empty_split(20);
    fill(0, 4096 * 2);  // acceleration X: bars from the zero level
    window(0, 19);
    f.s.set("solid_lines", 1);
    f.s.set("CB1", 1);
    f.s.set("accx", 1);
    f.s.set("slider_scale1", 10);
    f.s.set("slider1_offset", 30);
    display_raw_data(f.images, f.s);
    // A bar at x(5) from row 70 (zero) up to 70 - 20 = 50, nothing between the columns.
    const int x = column_of(5, 0, 19, kW);
    for (int y = 50; y <= 70; ++y) EXPECT_TRUE(is(px(f.images.image1, x, y), 0, 0, 200)) << y;
    EXPECT_FALSE(is(px(f.images.image1, x + 3, 60), 0, 0, 200));
}

// Channel 56 is set over points 20 .. 60 only. Column_of(100) must stay black, so the band ends
// with its run, and it must appear on both images at row 80.
TEST(RawRenderer, MarksAndBands) {
    struct Case {
        const char* what;
        bool by_bookmark;
        std::int32_t value;
        int b, g, r;
    };
    const Case cases[] = {
        {"a run claimed by two bookmarks is white", true, 65535, 255, 255, 255},
        {"a plain band takes scheme colour 58", false, 1, 7, 8, 9},
        {"a bookmark's own colour", true, 1, 0, 128, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        load_empty_split(200);
        for (std::int64_t i = 20; i <= 60; ++i) graph_data.set(56, i, c.value);
        bookmark_table.assign(1, Bookmark{});
        // The first three fractions become red, green and blue, so this colour is drawn as BGR 0,
        // 128, 255.
        bookmark_table[0].colour = {1.0, 128 / 255.0, 0.0, 0.5};
        f.set_colour(58, 7, 8, 9);
        window(0, 199);
        f.s.set("bookmark_fill_between_limit_lines_cb", 1);
        f.s.set("colour_2D_by_bookmark_cb", c.by_bookmark ? 1 : 0);
        display_raw_data(f.images, f.s);
        const int x = column_of(40, 0, 199, kW);
        EXPECT_TRUE(is(px(f.images.image1, x, 80), c.b, c.g, c.r));
        EXPECT_TRUE(is(px(f.images.image2, x, 80), c.b, c.g, c.r));
        EXPECT_TRUE(is(px(f.images.image1, column_of(100, 0, 199, kW), 80), 0, 0, 0));
        // bookmark_table is global, so it is emptied for the cases and tests that follow.
        bookmark_table.clear();
    }
}

TEST(RawRenderer, MarkedEventsAndSaveTicks) {
    Fixture f;
    load_empty_split(100);
    // An event value of 2 takes entry 1 of the Marked Events table, and the {10, 20, 30} entry is
    // drawn as BGR 30, 20, 10.
    graph_data.set(87, 50, 2);
    // Channel 46 is 0 on the first half and 1 on the second. The checks below expect BGR 0,0,255
    // at row 45 where it is 0, and BGR 0,255,0 at row 55 where it is 1.
    for (std::int64_t i = 0; i < 100; ++i) graph_data.set(46, i, i < 50 ? 0 : 1);
    marked_events_colours_array[1] = {10, 20, 30};
    window(0, 99);
    f.s.set("exp_builder_marked_events_cb", 1);
    display_raw_data(f.images, f.s);
    const int x = column_of(50, 0, 99, kW);
    // The band runs between the Marked Events rows of this height (H/2 + H/4 ± 30).
    EXPECT_TRUE(is(px(f.images.image1, x, 75), 30, 20, 10));
    EXPECT_TRUE(is(px(f.images.image1, column_of(10, 0, 99, kW), 45), 0, 0, 255));
    EXPECT_TRUE(is(px(f.images.image1, column_of(80, 0, 99, kW), 55), 0, 255, 0));
}

TEST(RawRenderer, BehaviouralCascadeMarks) {
    struct Case {
        const char* what;
        std::int32_t bits;
        bool grey, state;
    };
    // Mask 0b101: highest bit 2, so the three low bits must read 101.
    const Case cases[] = {
        {"no cascade bits", 0, false, false},
        {"the engaged state", 0b101, true, true},
        {"the state with higher bits", 0b11101, true, true},
        {"another state", 0b111, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        make_trace_images(kW, 300);  // bands of this height: grey rows 90 .. 110, the state's 40 .. 60
        // Image 1 and image 2 are rebuilt at 300 rows to match the taller trace images.
        for (cv::Mat* m : {&f.images.image1, &f.images.image2}) *m = cv::Mat::zeros(300, kW, CV_8UC3);
        load_empty_split(40);
        fill(169, c.bits);
        window(0, 39);
        f.s.cascade_marks = true;
        f.s.cascade_mask = 0b101;
        display_raw_data(f.images, f.s);
        // Column 51 is checked, while point 11 lands on column 56, so x + 2 falls between marks
        // and must stay unmarked.
        const int x = column_of(10, 0, 39, kW);
        EXPECT_EQ(is(px(f.images.image1, x, 100), 200, 200, 200), c.grey);
        EXPECT_EQ(is(px(f.images.image2, x, 100), 200, 200, 200), c.grey);
        EXPECT_EQ(is(px(f.images.image1, x, 50), 50, 200, 200), c.state);
        EXPECT_FALSE(is(px(f.images.image1, x + 2, 100), 200, 200, 200));
    }
}

TEST(RawRenderer, FlatPressureDrawsSmoothedPressureOnTheCentreRow) {
    Fixture f;
    load_empty_split(50);
    // Both pressure channels hold the same constant, and the smoothed trace is expected on the
    // centre row, 50.
    fill(7, 101325);
    fill(32, 101325);
    window(0, 49);
    f.set_colour(21, 1, 2, 250);
    f.s.set("smooth_pressure_cb", 1);
    f.s.set("presssel_1", 1);
    display_raw_data(f.images, f.s);
    EXPECT_TRUE(is(px(f.images.image1, 100, kH / 2), 1, 2, 250));
}

TEST(UndersampledRenderer, SweepAndBitsStayInsideTheirData) {
    Fixture f;
    load_empty_split(300);
    fill(36, 500);  // 5 Hz, inside the 0 .. 10 Hz filter
    fill(161, -1);  // every bit set
    // Entry e is given red e, so the red value of a bit's pixel tells which entry it used: bit 2
    // reads 2, and bits from 19 on read 19.
    for (int e = 0; e < 20; ++e) marked_events_colours_array[static_cast<std::size_t>(e)] = {e, 100, 200};
    window(0, 299);
    f.s.set("undersample_cb", 1);
    f.s.set("data_resolution", 97);
    f.s.set("display_fft_sweep_cb", 1);
    f.s.set("filter_low", 0);
    f.s.set("filter_high", 100);
    f.s.set("fft_sweep_offset", 10);
    f.s.set("fftsel_1", 1);
    f.s.set("graph_bitwise_cb", 1);
    f.s.set("combined_analogue", 25);
    f.s.set("combined_analogue_sep_slider", 3);
    display_undersampled_data(f.images, f.s);
    // The renderer must leave the resolution setting as the test gave it.
    EXPECT_EQ(f.s.get("data_resolution"), 97);
    // Bits 19 and on take the last colour of the Marked Events table.
    for (int b : {19, 21, 24}) {
        SCOPED_TRACE(b);
        // Bit b sits on row H − 3b, using the separation slider's 3; bit 24, for example, is on
        // row 28.
        EXPECT_TRUE(is(px(f.images.image1, 100, kH - 3 * b), 200, 100, 19));
    }
    EXPECT_TRUE(is(px(f.images.image1, 100, kH - 3 * 2), 200, 100, 2));
}

TEST(UndersampledRenderer, TracesDrawnOnlyHere) {
    struct Case {
        const char* box;
        int channel;
        std::int32_t value;
        int row;
        int b, g, r;
    };
    // For example, mag_x_norm gives 100 − 20 − 4 × 30 / 10 = 68, while mag_z_norm's negative value
    // lands below the offset, on row 86.
    const Case cases[] = {
        {"tagged_marker_cb", 86, 1, 100 - 50 - 10, 30, 120, 50},           // H - v x 50 - offset
        {"mag_x_norm", 73, 4096 * 4, 100 - 20 - 4 * 30 / 10, 1, 2, 3},    // H - O - v x (scale / 10) / 4096
        {"mag_z_norm", 75, -4096 * 2, 100 - 20 + 2 * 30 / 10, 4, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        Fixture f;
        f.set_colour(12, 1, 2, 3);
        f.set_colour(14, 4, 5, 6);
        load_empty_split(400);
        fill(c.channel, c.value);
        window(0, 399);
        f.s.set("undersample_cb", 1);
        f.s.set("data_resolution", 3);
        f.s.set("CB2", 1);
        f.s.set(c.box, 1);
        f.s.set("tagged_marker_slider", 10);
        f.s.set("slider2_offset", 20);
        f.s.set("slider_scale2", 30);
        display_undersampled_data(f.images, f.s);
        EXPECT_TRUE(is(px(f.images.image1, 120, c.row), c.b, c.g, c.r));
        // The pixel two rows down must differ, so the trace sits on its computed row and is not a
        // wide band.
        EXPECT_FALSE(is(px(f.images.image1, 120, c.row + 2), c.b, c.g, c.r));
        // The raw renderer has no such trace.
        Fixture raw;
        raw.set_colour(12, 1, 2, 3);
        raw.set_colour(14, 4, 5, 6);
        // The raw renderer gets the same settings but fresh images, so any matching pixel could
        // only come from it.
        raw.s = f.s;
        display_raw_data(raw.images, raw.s);
        EXPECT_FALSE(is(px(raw.images.image1, 120, c.row), c.b, c.g, c.r));
    }
}

// Five hundred points at averaging resolution 100 are too few. Over three passes the message is
// expected once, nothing is drawn, and the window is left at 0 .. 499.
TEST(AveragingRenderer, TooLittleDataIsSaidOnce) {
    Fixture f;
    load_empty_split(500);
    fill(0, 4096);
    window(0, 499);
    f.s.set("enable_speed", 1);
    f.s.set("CB1", 1);
    f.s.set("accx", 1);
    f.s.set("slider1_offset", 50);
    f.s.set("data_resolution_averaging", 100);
    // The shown-message counter persists between tests, so the test compares the change, not the
    // absolute count.
    const int before = averaging_messages_shown();
    for (int pass = 0; pass < 3; ++pass) draw_2d_traces(f.images, f.s, true);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "Not enough data to show averaging display");
    EXPECT_EQ(averaging_messages_shown() - before, 1);
    int trace_pixels = 0;
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y) trace_pixels += is(px(f.images.image1, x, y), 0, 0, 200);
    EXPECT_EQ(trace_pixels, 0);
    EXPECT_EQ(Left_extreme_value, 0);
    EXPECT_EQ(Right_extreme_value, 499);
}

// With resolution 10, the window 3 .. 999 is expected to become 10 .. 990, which is 981 points
// over 200 columns.
TEST(AveragingRenderer, WindowPulledInAndColumnMeans) {
    Fixture f;
    load_empty_split(1000);
    for (std::int64_t i = 0; i < 1000; ++i) graph_data.set(0, i, static_cast<std::int32_t>(i * 40));
    window(3, 999);
    f.s.set("CB1", 1);
    f.s.set("accx", 1);
    f.s.set("slider_scale1", 5);
    f.s.set("slider1_offset", 10);
    f.s.set("data_resolution_averaging", 10);
    display_averaging_data(f.images, f.s);
    EXPECT_EQ(Left_extreme_value, 10);
    EXPECT_EQ(Right_extreme_value, 990);
    EXPECT_TRUE(f.messages.empty());
    // Column c's mean: the 9 points from trunc(981 / 200 * c - 5) + 10, each 40 i.
    for (int c : {1, 50, 120, 199}) {
        const std::int64_t first = static_cast<std::int64_t>(981.0 / kW * c - 5) + 10;
        std::int64_t sum = 0;
        for (int k = 0; k < 9; ++k) sum += (first + k) * 40;
        const std::int64_t mean = static_cast<std::int64_t>(static_cast<double>(sum) * (1.0 / 9));
        const std::int64_t y = kH - 10 - mean * 5 / 4096;
        SCOPED_TRACE(c);
        EXPECT_TRUE(is(px(f.images.image1, c, static_cast<int>(y)), 0, 0, 200));
    }
}

TEST(Grids, FadeLevels) {
    struct Case {
        int k, range, level, grad, grad_max, expected;
    };
    // The expected values fit level − (range − k) / range × F, with F = level × (grad_max − grad)
    // / grad_max. In the last case, F = 100 and 3/4 of it is 75, which leaves 125.
    const Case cases[] = {
        {0, 4, 200, 100, 100, 200},  // fade at its maximum: F = 0
        {3, 4, 200, 100, 100, 200},
        {0, 4, 200, 0, 100, 0},      // no fade relief: the outermost line is black
        {3, 4, 200, 0, 100, 150},    // 200 - 1/4 * 200
        {1, 4, 200, 50, 100, 125},   // 200 - 3/4 * 100
    };
    for (const Case& c : cases) EXPECT_EQ(grid_grey(c.k, c.range, c.level, c.grad, c.grad_max), c.expected);
}

TEST(Grids, AccelerationGridLines) {
    struct Case {
        int range;
        int lines;
    };
    // Range r is expected to give 2r grey lines, one every 10 rows (the scale) above and below the
    // zero row 50. The zero row is drawn in BGR 0, 128, 255, not grey, and range 0 draws only that
    // zero row.
    for (const Case& c : {Case{4, 8}, Case{0, 0}, Case{2, 4}}) {
        SCOPED_TRACE(c.range);
        Fixture f;
        load_empty_split(10);
        window(0, 9);
        f.s.set("gridlines_view_cb", 1);
        f.s.set("gridlines_view_acc_cb", 1);
        f.s.set("CB1", 1);
        f.s.set("gridlines", 200);
        f.s.set("grid_range", c.range);
        f.s.set("grid_lines_grad", 100);
        f.s.set("grid_lines_grad_max", 100);
        f.s.set("slider_scale1", 10);
        f.s.set("slider1_offset", 50);
        draw_gridlines(f.images, f.s);
        int grey = 0;
        for (int y = 0; y < kH; ++y) grey += is(px(f.images.image1, 5, y), 200, 200, 200);
        EXPECT_EQ(grey, c.lines);
        for (int k = 1; k <= c.range; ++k) {
            EXPECT_TRUE(is(px(f.images.image1, 5, 50 - 10 * k), 200, 200, 200));
            EXPECT_TRUE(is(px(f.images.image1, 5, 50 + 10 * k), 200, 200, 200));
        }
        EXPECT_TRUE(is(px(f.images.image1, 5, 50), 0, 128, 255));
    }
}

TEST(Grids, VedbaGridHasTwiceTheLinesAboveItsZero) {
    Fixture f;
    f.s.set("gridlines_view_cb", 1);
    f.s.set("gridlines_view_vedba_cb", 1);
    f.s.set("CB6", 1);
    f.s.set("gridlines", 200);
    f.s.set("grid_range", 4);
    f.s.set("grid_lines_grad", 100);
    f.s.set("slider_scale6", 25);
    f.s.set("slider6_offset", 10);
    // With range 4, there are eight grey lines, all above the zero row 90.
    draw_gridlines(f.images, f.s);
    int grey = 0;
    for (int y = 0; y < kH; ++y) grey += is(px(f.images.image1, 5, y), 100, 100, 100);
    EXPECT_EQ(grey, 8);
    EXPECT_TRUE(is(px(f.images.image1, 5, 85), 100, 100, 100));  // one step of 25 / 5 above 90
    EXPECT_TRUE(is(px(f.images.image1, 5, 90), 0, 128, 255));
}

TEST(TimeBars, ColoursOfHourAndDay) {
    Fixture f;
    load_empty_split(100);
    fill(12, 12);
    fill(17, 1);
    // The day counter is global, so it is set back to 0 at the end of the test.
    vl_day_counter = 1;
    window(0, 99);
    draw_top_and_bottom_time_bars(f.images, f.s);
    EXPECT_TRUE(is(px(f.images.image1, 10, 15), 0, 0, 127));
    EXPECT_TRUE(is(px(f.images.image1, 10, 5), 127, 0, 0));
    // The whole split in view: the bottom rectangle spans the image.
    EXPECT_TRUE(is(px(f.images.image2, 1, kH - 10), 0, 128, 255));
    EXPECT_TRUE(is(px(f.images.image2, kW - 3, kH - 10), 0, 128, 255));
    vl_day_counter = 0;
}

TEST(ZoomPanel, RangeFromTheWhiteLines) {
    struct Case {
        std::int64_t points, left, right;
        bool delta;
        int zoom;
        std::int64_t width;
    };
    // With the delta box set, the expected width is the distance between the white lines held
    // within 500 .. 10,000: 200 becomes 500, 20,000 becomes 10,000, and 2,000 stays. That width is
    // also written back to the zoom slider.
    const Case cases[] = {
        {100000, 100, 300, true, 500, 500},
        {100000, 100, 20100, true, 500, 10000},
        {100000, 100, 2100, true, 500, 2000},
        {300, 0, 0, false, 1000, 1000},  // wider than the split: its first part
    };
    for (const Case& c : cases) {
        Fixture f;
        load_empty_split(c.points);
        window(0, c.points - 1);
        f.s.left_white_line = c.left;
        f.s.right_white_line = c.right;
        f.s.set("zoom_panel_whitelines_delta_cb", c.delta ? 1 : 0);
        f.s.set("zoom_panel_zoom_slider", c.zoom);
        const ZoomRange z = zoom_panel_range(f.s);
        EXPECT_EQ(z.width, c.width);
        EXPECT_GE(z.first, 0);
        if (c.delta) {
            EXPECT_EQ(f.s.get("zoom_panel_zoom_slider"), c.width);
        }
        // display_zoom_panel is then run over the chosen range with acceleration X on a 600 by 600
        // overlay.
        f.images.overlay1 = cv::Mat::zeros(600, 600, CV_8UC3);
        f.s.set("zoom_panel_accx_cb", 1);
        display_zoom_panel(f.images, f.s);  // stays inside the split's data
    }
}

// The dense-column drawing and one line per point give the same pixels.
TEST(RawRenderer, DenseColumnsDrawTheSamePixelsAsOneLinePerPoint) {
    struct Case {
        int width;
        bool solid;
        std::int64_t points;
    };
    for (const Case& c : {Case{200, false, 10000}, Case{1000, false, 10000}, Case{200, true, 10000},
                          Case{1000, false, 700}}) {
        SCOPED_TRACE(c.width);
        load_empty_split(c.points);
        // The linear-congruential noise comes from a fixed seed, so every run sees the same data.
        // It adds jitter around the sine, so dense columns hold spread-out values.
        std::uint32_t seed = 7;
        for (std::int64_t i = 0; i < c.points; ++i) {
            seed = seed * 1664525u + 1013904223u;
            graph_data.set(0, i, static_cast<std::int32_t>(20000 * std::sin(i * 0.003) + (seed >> 20) - 2048));
            graph_data.set(9, i, static_cast<std::int32_t>(seed >> 18));
            graph_data.set(46, i, (i / 37) % 2 == 0 ? 0 : 1);         // saved and unsaved runs
            graph_data.set(87, i, (i / 53) % 3 == 0 ? 1 + (i % 2) : 0);  // Marked Events 1 and 2
        }
        marked_events_colours_array[0] = {250, 0, 0};
        marked_events_colours_array[1] = {0, 0, 250};
        window(0, c.points - 1);
        TraceImages a, b;
        for (TraceImages* t : {&a, &b})
            for (cv::Mat* m : {&t->image1, &t->image2, &t->flywire}) *m = cv::Mat::zeros(300, c.width, CV_8UC3);
        TraceSettings s;
        for (auto [name, v] : {std::pair{"CB1", 1}, {"accx", 1}, {"slider_scale1", 20}, {"slider1_offset", 150},
                               {"CB6", 1}, {"slider6_offset", 20}, {"winsel_acc_2", 1},
                               {"exp_builder_marked_events_cb", 1}})
            s.set(name, v);
        s.set("solid_lines", c.solid ? 1 : 0);
        s.reduce_dense_columns = true;
        display_raw_data(a, s);
        s.reduce_dense_columns = false;
        display_raw_data(b, s);
        cv::Mat diff;
        cv::absdiff(a.image1, b.image1, diff);
        // countNonZero needs a single-channel image, and reshape(1) lets a difference in any of
        // the B, G, R bytes count.
        EXPECT_EQ(cv::countNonZero(diff.reshape(1)), 0);
        cv::absdiff(a.image2, b.image2, diff);
        EXPECT_EQ(cv::countNonZero(diff.reshape(1)), 0);
        // This requires that something was drawn, so two blank images cannot pass as equal.
        EXPECT_GT(cv::countNonZero(a.image1.reshape(1)), 100);
    }
}

}  // namespace
}  // namespace zark
