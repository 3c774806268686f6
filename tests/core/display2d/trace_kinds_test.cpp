// The renderers' further trace kinds on small images: FFT zero crossings, the
// circular angle plots, dead-reckoning markers, turning points, rotated data
// points, the fly-wire sensors, GPS fixes, audio triggers, goose ECG bands,
// cytometry ticks and the differential channels, each against its rule worked
// out here;
// and the trace switches read from the window's own controls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "../channels/channel_fixture.h"
#include "analyses/state.h"
#include "app/per_load_parts.h"
#include "channels/differentials.h"
#include "channels/per_load_arrays.h"
#include "channels/state.h"
#include "core/control_store.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "display2d/state.h"
#include "display2d/trace_raster.h"
#include "import/state.h"
#include "markers/state.h"
#include "orientation/per_load_arrays.h"
#include "ui/control_table.h"
#include "vis/per_load_arrays.h"

namespace zark {
namespace {

using testing_support::fill;
using testing_support::load_empty_split;

constexpr int kW = 200, kH = 100;

cv::Vec3b px(const cv::Mat& m, int x, int y) { return m.at<cv::Vec3b>(y, x); }
bool is(const cv::Vec3b& p, int b, int g, int r) { return p[0] == b && p[1] == g && p[2] == r; }
bool is(const cv::Vec3b& p, const cv::Scalar& c) { return is(p, int(c[0]), int(c[1]), int(c[2])); }
int count_colour(const cv::Mat& m, const cv::Scalar& c) {
    cv::Mat hit;
    cv::inRange(m, c, c, hit);
    return cv::countNonZero(hit);
}
// Rows of column x in colour c, as [first, last]; {-1, -1} when none.
std::pair<int, int> rows_in(const cv::Mat& m, int x, const cv::Scalar& c) {
    int first = -1, last = -1;
    for (int y = 0; y < m.rows; ++y)
        if (is(px(m, x, y), c)) {
            if (first < 0) first = y;
            last = y;
        }
    return {first, last};
}

// A split of `points` points with its per-load arrays, the window over all of it.
class TraceKinds : public ::testing::Test {
protected:
    TraceImages images;
    TraceSettings s;
    bool allocated_ = false;

    void load(std::int64_t points, bool with_arrays = false) {
        load_empty_split(points);
        events_per_file = points;
        if (with_arrays) {
            SizeSymbols sym;
            sym.E = points;
            sym.T = 4 * points;
            sym.V = sym.B = sym.F = sym.G = 4;
            sym.D = 63;
            sym.burst = sym.splits = sym.values = sym.image_width = sym.channels = sym.marker_channels = 4;
            ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), sym, {}), nullptr);
            allocated_ = true;
        }
        Left_extreme_value = 0;
        Right_extreme_value = points - 1;
    }
    void SetUp() override { size(kW, kH); }
    void size(int w, int h) {
        for (cv::Mat* m : {&images.image1, &images.image2, &images.flywire, &images.overlay1})
            *m = cv::Mat::zeros(h, w, CV_8UC3);
        images.zoom_panel = cv::Mat::zeros(500, 500, CV_8UC3);
        colourscheme_2d_array.fill(0);
        s.values.clear();
        s.thickness = 1;
        s.white_background = false;
    }
    void TearDown() override {
        if (allocated_) per_load_arena().release();
        differentials = DifferentialState{};
        audio_triggers.clear();
        audio_triggers_present = false;
        cyto = 0;
        new_flywire_2 = 0;
        flywire1_copy.clear();
        flywire2_copy.clear();
        diffs_turning_point_threshold = 0;
    }
    static void colour(int c, int b, int g, int r) {
        colourscheme_2d_array[3 * c] = b;
        colourscheme_2d_array[3 * c + 1] = g;
        colourscheme_2d_array[3 * c + 2] = r;
    }
    template <class T> static std::span<T> array(const ArraySpec& spec) { return per_load_arena().get<T>(spec); }
    // One processed differential entry of `points` values, ticked or not.
    void one_differential(std::int64_t points, float value, bool ticked) {
        differentials.points = points;
        differentials.rows.assign(static_cast<std::size_t>(points), value);
        s.set("differential_channels_channels_view_cbl#", 1);
        s.set("differential_channels_channels_view_cbl[0]", ticked ? 1 : 0);
    }
};

// Column of point i in a window [L, R] of width W.
int column(std::int64_t i, std::int64_t L, std::int64_t R) {
    return static_cast<int>(static_cast<double>(i - L) / static_cast<double>(R - L) * kW);
}

TEST_F(TraceKinds, FftZeroCrossingsOnTheSelectedImages) {
    struct Case {
        const char* what;
        int channel;
        bool sel1, sel2, box;
        bool on1, on2;
    };
    const Case cases[] = {
        {"channel 77, image 1", 77, true, false, true, true, false},
        {"channel 139, both images", 139, true, true, true, true, true},
        {"image 2 only", 77, false, true, true, false, true},
        {"box not ticked", 77, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        load(100);
        graph_data.set(c.channel, 40, 3);
        s.set("fft_show_zero_crossing", c.box);
        s.set("fftsel_1", c.sel1);
        s.set("fftsel_2", c.sel2);
        s.set("fft_offset", 30);
        display_raw_data(images, s);
        const int x = column(40, 0, 99);
        const cv::Scalar white(255, 255, 255);
        // From H - O - 50 to H - O + 50, inside the image: rows 20 to 99.
        EXPECT_EQ(rows_in(images.image1, x, white), c.on1 ? std::pair(20, 99) : std::pair(-1, -1));
        EXPECT_EQ(rows_in(images.image2, x, white), c.on2 ? std::pair(20, 99) : std::pair(-1, -1));
        EXPECT_EQ(count_colour(images.image1, white), c.on1 ? 80 : 0) << "one mark, nowhere else";
    }
}

TEST_F(TraceKinds, CircularAnglesFollowTheCosineAndTellTheHalfByColour) {
    struct Case {
        const char* box;
        int channel;
        std::int32_t value;
        double degrees;  // the angle the value stands for
        double reach;    // 10 for pitch and roll, 50 for the headings
        bool swapped;
    };
    const Case cases[] = {
        {"CB1_pitch", 140, 500 * 60, 60, 10, false},
        {"CB1_pitch", 140, -500 * 60, -60, 10, true},
        {"CB1_pitch", 140, -499, -499.0 / 500, 10, false},  // v / 500 is 0, not negative
        {"CB1_roll", 61, 500 * 120, 120, 10, false},
        {"roll_smoothed_cb", 68, -500 * 30, -30, 10, true},
        {"heading_cb", 133, 4096 * 90, 90, 50, true},        // below 180 degrees
        {"heading_smoothed_cb", 69, 4096 * 300, 300, 50, false},
    };
    const int colours[] = {45, 82, 85, 86, 87, 81};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + std::to_string(c.value));
        SetUp();
        for (int k : colours) colour(k, 10, 120, 230);
        load(400);
        fill(c.channel, c.value);
        s.set("undersample_cb", 1);
        s.set("data_resolution", 4);
        s.set("pitch_roll_heading_2d_circular_cb", 1);
        s.set(c.box, 1);
        const bool heading = c.reach == 50;
        s.set(heading ? "heading_amplitude_slider" : "slider_scale1_pitch", 3);
        s.set("slider_scale1_roll", 3);
        s.set(heading ? "PRH_offset_slider" : "slider1_offset_pitch", 20);
        s.set("slider1_offset_roll", 20);
        display_undersampled_data(images, s);
        const int y = static_cast<int>(kH - 20 - 3 * std::cos(c.degrees * std::numbers::pi / 180) * c.reach);
        const cv::Scalar want = c.swapped ? cv::Scalar(120, 10, 230) : cv::Scalar(10, 120, 230);
        EXPECT_TRUE(is(px(images.image1, 100, y), want)) << "row " << y;
        EXPECT_EQ(count_colour(images.image1, c.swapped ? cv::Scalar(10, 120, 230) : cv::Scalar(120, 10, 230)), 0);
        // Without the box the linear rule holds.
        SetUp();
        for (int k : colours) colour(k, 10, 120, 230);
        s.set("undersample_cb", 1);
        s.set("data_resolution", 4);
        s.set(c.box, 1);
        s.set(heading ? "heading_amplitude_slider" : "slider_scale1_pitch", 3);
        s.set("slider_scale1_roll", 3);
        display_undersampled_data(images, s);
        const std::int64_t linear = kH - static_cast<std::int64_t>(c.value) * 3 / (heading ? 40960 : 4096);
        if (linear >= 0 && linear < kH) {
            EXPECT_TRUE(is(px(images.image1, 100, static_cast<int>(linear)), 10, 120, 230));
        }
    }
}

TEST_F(TraceKinds, DeadReckoningMarkersAndRotatedPoints) {
    load(200, true);
    const auto dr = array<double>(vis_arrays::new_3d_dr_array_export);
    dr[4 * 50 + 3] = 1;
    dr[4 * 150 + 3] = 2;
    dr[4 * 100 + 3] = 3;  // not a marker
    for (int e = 0; e < 20; ++e) marked_events_colours_array[static_cast<std::size_t>(e)] = {e, 7, 9};
    // Split 2 of 200 points starts at point 100 of the recording.
    const auto rotated = array<float>(orientation_arrays::global_rotation_matrix);
    rotated[100 + 20] = 3.7f;  // Marked Event 3's colour
    rotated[100 + 180] = 55;   // past the 20 colours: the last one
    rotated[20] = 5;           // split 1's point: not this split's
    s.set("undersample_cb", 1);
    s.set("data_resolution", 1);
    s.set("split_loaded_tb", 2);
    s.set("disp_dr_data", 1);
    s.set("rotation_correction_view_cb", 1);
    display_undersampled_data(images, s);
    EXPECT_TRUE(is(px(images.image1, column(50, 0, 199), kH / 6), 0, 255, 0));
    EXPECT_TRUE(is(px(images.image1, column(150, 0, 199), kH / 6 + 5), 255, 0, 0));
    EXPECT_FALSE(is(px(images.image1, column(100, 0, 199), kH / 6), 0, 255, 0));
    for (cv::Mat* m : {&images.image1, &images.image2}) {
        EXPECT_EQ(rows_in(*m, column(20, 0, 199), cv::Scalar(9, 7, 2)), std::pair(kH / 2 - 20, kH / 2 + 20));
        EXPECT_EQ(rows_in(*m, column(180, 0, 199), cv::Scalar(9, 7, 19)), std::pair(kH / 2 - 20, kH / 2 + 20));
        EXPECT_EQ(count_colour(*m, cv::Scalar(9, 7, 4)), 0) << "split 1's rotated point";
    }
}

TEST_F(TraceKinds, TurningPointsMarksThresholdDotsAndBoxes) {
    constexpr int H = 300;
    size(kW, H);
    load(100, true);
    const auto marks = array<std::int32_t>(vis_arrays::turning_point_array);
    marks[30] = 2;
    marks[60] = -1;
    array<std::int32_t>(channels_arrays::differential_channels_array_offset_slider)[0] = 30;
    array<std::int32_t>(channels_arrays::differential_channels_array_amplitude_slider)[0] = 4;
    array<double>(channels_arrays::differential_channels_coeffs_viewed)[0] = 0.5;
    const auto colours = array<std::int32_t>(channels_arrays::differential_channels_array_channels_colours);
    colours[0] = 11, colours[1] = 22, colours[2] = 33;  // red first
    diffs_turning_point_threshold = 5;
    s.set("undersample_cb", 1);
    s.set("data_resolution", 1);
    s.set("diffs_turning_points_mark_events_cb", 1);
    s.set("diffs_turning_points_combo", 0);
    s.set("turning_points_width_slider", 3);
    display_undersampled_data(images, s);
    const cv::Scalar magenta(255, 0, 255), yellow(0, 255, 255), grey(50, 50, 50), entry(33, 22, 11);
    const cv::Mat& m = images.image1;
    // Centred on H/2 - 60 = 90, 10 |t| long: t = 2 from 80 to 100 (the box
    // drawn after it covers rows 70 to 90), t = -1 from 85 to 95.
    const int x30 = column(30, 0, 99), x60 = column(60, 0, 99);
    for (int y : {93, 97, 99}) EXPECT_TRUE(is(px(m, x30, y), magenta)) << y;
    EXPECT_FALSE(is(px(m, x30, 104), magenta));
    for (int y : {86, 94}) EXPECT_TRUE(is(px(m, x60, y), yellow)) << y;
    for (int y : {81, 99}) EXPECT_FALSE(is(px(m, x60, y), yellow)) << y;
    // Every other point: a yellow dot at row 90.
    EXPECT_TRUE(is(px(m, column(10, 0, 99), 90), yellow));
    // Threshold dots at H - O -/+ A x threshold x coefficient = 270 -/+ 10.
    EXPECT_TRUE(is(px(m, column(10, 0, 99), 260), entry));
    EXPECT_TRUE(is(px(m, column(10, 0, 99), 280), entry));
    EXPECT_FALSE(is(px(m, column(10, 0, 99), 270), entry));
    // The box of t = 2: W / (R - L) x (width - 1) columns right of the mark, rows 70 to 90.
    const int right = x30 + static_cast<int>(200.0 / 99 * 2);
    EXPECT_TRUE(is(px(m, right, 75), grey));
    EXPECT_TRUE(is(px(m, x30, 72), grey));
    EXPECT_FALSE(is(px(m, right + 2, 75), grey));
    EXPECT_FALSE(is(px(m, x30, 66), grey));
    EXPECT_FALSE(is(px(m, x60 + 2, 75), grey)) << "no box for t = -1";
}

TEST_F(TraceKinds, AudioTriggersOfTheSplitInsideTheWindow) {
    load(1000);
    Left_extreme_value = 100;
    Right_extreme_value = 600;
    // Split 3 of 1000 points starts at point 1000 of the recording; only the
    // triggers of [L, R) of this split are drawn.
    audio_triggers = {1000 + 99, 1000 + 150, 1000 + 350, 1000 + 550, 1000 + 600, 450};
    audio_triggers_present = true;
    s.set("undersample_cb", 1);
    s.set("split_loaded_tb", 3);
    display_undersampled_data(images, s);
    const cv::Scalar white(255, 255, 255);
    for (std::int64_t t : {150, 350, 550}) {
        SCOPED_TRACE(t);
        // From H/2 - 50 to H/2 + 50, cut by the image's last row.
        EXPECT_EQ(rows_in(images.image1, column(t, 100, 600), white), std::pair(0, kH - 1));
    }
    // Not at the left edge (1099, before L), nor where 450 would fall were it this split's.
    for (int x : {0, column(450, 100, 600)})
        EXPECT_EQ(rows_in(images.image1, x, white), std::pair(-1, -1)) << x;
    // Drawn before the background is copied onto image 2.
    EXPECT_EQ(count_colour(images.image2, white), count_colour(images.image1, white));
    // Nothing without triggers present.
    SetUp();
    audio_triggers_present = false;
    display_undersampled_data(images, s);
    EXPECT_EQ(count_colour(images.image1, white), 0);
}

TEST_F(TraceKinds, GooseEcgBandsOnRunsOfOne) {
    struct Case {
        bool white;
        int t;
        cv::Scalar fill;
    };
    const Case cases[] = {{false, 90, cv::Scalar(3, 90, 90)}, {true, 90, cv::Scalar(225, 165, 165)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.white);
        size(kW, 300);
        load(600);
        for (std::int64_t i = 100; i <= 200; ++i) graph_data.set(39, i, 1);
        graph_data.set(39, 400, 2);  // not a band
        s.white_background = c.white;
        s.set("enable_speed", 1);
        s.set("data_resolution_averaging", 10);
        s.set("load_goose_ECG_data", 1);
        s.set("goose_ecg_18sec_highlight_cb", 1);
        s.set("goose_ecg_18sec_highlight_trackbar", c.t);
        display_averaging_data(images, s);
        // The band, rows 61 to H - 40, from the run's first to its last column.
        EXPECT_EQ(rows_in(images.image1, column(150, 0, 599), c.fill), std::pair(61, 300 - 40));
        EXPECT_TRUE(is(px(images.image1, column(100, 0, 599), 61), c.fill));
        EXPECT_FALSE(is(px(images.image1, column(200, 0, 599) + 1, 61), c.fill));
        EXPECT_FALSE(is(px(images.image1, column(400, 0, 599), 61), c.fill));
        // Copied onto image 2 with the rest of the background.
        EXPECT_TRUE(is(px(images.image2, column(150, 0, 599), 70), c.fill));
    }
    // Without the highlight box: no band.
    SetUp();
    s.set("enable_speed", 1);
    s.set("data_resolution_averaging", 10);
    s.set("load_goose_ECG_data", 1);
    display_averaging_data(images, s);
    EXPECT_EQ(count_colour(images.image1, cv::Scalar(3, 0, 0)), 0);
}

TEST_F(TraceKinds, CytometryTicksWhileModelsAreLoaded) {
    load(600);
    for (std::int64_t i = 300; i < 600; ++i) graph_data.set(76, i, 1);
    cyto = 1;
    s.set("enable_speed", 1);
    s.set("data_resolution_averaging", 10);
    display_averaging_data(images, s);
    // The averaging display pulled the window in to [10, 590].
    ASSERT_EQ(Left_extreme_value, 10);
    ASSERT_EQ(Right_extreme_value, 590);
    const auto x = [](std::int64_t i) { return static_cast<int>(static_cast<double>(i - 10) / 581 * (kW - 1)); };
    const cv::Scalar red(0, 0, 255), green(0, 255, 0);
    // Only rows H - 90 to H - 80 (red) and H - 90 to H - 81 (green) are the
    // ticks' (the save ticks lie at rows 41 to 60).
    auto column_rows = [](const cv::Mat& m, int x, const cv::Scalar& c) {
        std::vector<int> rows;
        for (int y = 0; y < 40; ++y)
            if (is(px(m, x, y), c)) rows.push_back(y);
        return rows;
    };
    auto span = [](int a, int b) {
        std::vector<int> r;
        for (int y = a; y <= b; ++y) r.push_back(y);
        return r;
    };
    for (cv::Mat* m : {&images.image1, &images.image2}) {
        EXPECT_EQ(column_rows(*m, x(100), red), span(kH - 90, kH - 80));
        EXPECT_EQ(column_rows(*m, x(500), green), span(kH - 90, kH - 81));
        EXPECT_EQ(column_rows(*m, x(500), red), std::vector<int>{});
    }
    SetUp();
    cyto = 0;
    display_averaging_data(images, s);
    EXPECT_EQ(column_rows(images.image1, x(100), red), std::vector<int>{});
}

TEST_F(TraceKinds, DifferentialTracesAndZeroLines) {
    struct Case {
        const char* what;
        bool undersampled, ticked, sel1, sel2;
        std::int64_t row_points;  // a row shorter than the split is drawn where it holds values
    };
    const Case cases[] = {
        {"raw, image 1", false, true, true, false, 300},
        {"undersampled, both images", true, true, true, true, 300},
        {"not ticked", false, false, true, true, 300},
        {"short row", false, true, true, false, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        load(300, true);
        one_differential(c.row_points, -2.5f, c.ticked);
        array<std::int32_t>(channels_arrays::differential_channels_array_offset_slider)[0] = 40;
        array<std::int32_t>(channels_arrays::differential_channels_array_amplitude_slider)[0] = 6;
        array<double>(channels_arrays::differential_channels_coeffs_viewed)[0] = 2;
        const auto colours = array<std::int32_t>(channels_arrays::differential_channels_array_channels_colours);
        colours[0] = 200, colours[1] = 100, colours[2] = 50;
        s.set("undersample_cb", c.undersampled);
        s.set("data_resolution", 3);
        s.set("diffsel_1", c.sel1);
        s.set("diffsel_2", c.sel2);
        if (c.undersampled) display_undersampled_data(images, s);
        else display_raw_data(images, s);
        // y = H - O - d x A x coefficient = 100 - 40 + 30.
        const cv::Scalar trace(50, 100, 200), zero(0, 255, 255);
        const int x_in = column(60, 0, 299), x_past = column(200, 0, 299);
        EXPECT_EQ(is(px(images.image1, x_in, 90), trace), c.ticked && c.sel1);
        EXPECT_EQ(is(px(images.image2, x_in, 90), trace), c.ticked && c.sel2);
        EXPECT_EQ(is(px(images.image1, x_past, 90), trace), c.ticked && c.sel1 && c.row_points > 200);
        // The zero line across the image at H - O.
        EXPECT_EQ(rows_in(images.image1, kW - 1, zero), c.ticked && c.sel1 ? std::pair(60, 60) : std::pair(-1, -1));
        EXPECT_EQ(rows_in(images.image2, 0, zero), c.ticked && c.sel2 ? std::pair(60, 60) : std::pair(-1, -1));
    }
}

TEST_F(TraceKinds, FlyWireSensorsOfATwoSensorRecording) {
    load(300);
    colour(0, 1, 2, 3);
    colour(1, 4, 5, 6);
    new_flywire_2 = 1;
    // Sensor 1 for 150 points only: nothing is read past its stream.
    flywire1_copy.assign(3 * 150, 0.0f);
    for (std::size_t i = 0; i < 150; ++i) flywire1_copy[3 * i] = 0.25f;
    flywire2_copy.assign(3 * 300, 0.0f);
    for (std::size_t i = 0; i < 300; ++i) flywire2_copy[3 * i + 1] = -0.5f;
    s.set("undersample_cb", 1);
    s.set("data_resolution", 2);
    s.set("accx", 1);
    s.set("slider1_offset", 150);
    s.set("slider_scale1", 40);
    s.set("CB1_invert_y_cb", 1);
    display_undersampled_data(images, s);
    // Sensor 1 X: (H - 150 + 100) - 0.25 x 40 = 40; sensor 2 Y, inverted: (H - 150 + 200) - 0.5 x 40 = 130 (off the image).
    EXPECT_TRUE(is(px(images.image1, column(50, 0, 299), 40), 1, 2, 3));
    EXPECT_FALSE(is(px(images.image1, column(200, 0, 299), 40), 1, 2, 3));
    SetUp();
    colour(0, 1, 2, 3);
    colour(1, 4, 5, 6);
    colour(2, 7, 8, 9);
    s.set("undersample_cb", 1);
    s.set("data_resolution", 2);
    s.set("accx", 1);
    s.set("slider1_offset", 230);
    s.set("slider_scale1", 40);
    s.set("CB1_invert_y_cb", 1);
    display_undersampled_data(images, s);
    // Sensor 2 Y, inverted: (H - 230 + 200) - (-1 x -0.5) x 40 = 50; sensor 1 above the image.
    EXPECT_TRUE(is(px(images.image1, column(250, 0, 299), 50), 4, 5, 6));
    EXPECT_FALSE(is(px(images.image1, column(250, 0, 299), 90), 4, 5, 6));
    EXPECT_TRUE(is(px(images.image1, column(250, 0, 299), 70), 7, 8, 9)) << "sensor 2's Z at zero, over its X";
    // Not without a two-sensor recording.
    SetUp();
    new_flywire_2 = 0;
    s.set("undersample_cb", 1);
    s.set("accx", 1);
    s.set("slider1_offset", 230);
    s.set("slider_scale1", 40);
    s.set("CB1_invert_y_cb", 1);
    display_undersampled_data(images, s);
    EXPECT_EQ(count_colour(images.image1, cv::Scalar(4, 5, 6)), 0);
}

TEST_F(TraceKinds, GpsFixesShortAsTraceOrBarsLongAsThinLinesAndDots) {
    // Channel 18 holds the fix's length: 100 over the first half, 3000 over the second.
    struct Case {
        const char* what;
        bool undersampled, averaging;
    };
    const Case cases[] = {{"every point", false, false}, {"undersampled", true, false}, {"averaging", false, true}};
    const cv::Scalar short_colour(1, 2, 3), long_colour(4, 5, 6), bar_colour(7, 8, 9), dot_colour(10, 11, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        colour(29, 1, 2, 3);
        colour(32, 4, 5, 6);
        colour(31, 7, 8, 9);
        colour(33, 10, 11, 12);
        load(400);
        for (std::int64_t i = 0; i < 400; ++i) graph_data.set(18, i, i < 200 ? 100 : 3000);
        graph_data.set(82, 60, 1);
        s.set("CB7", 1);
        s.set("gps_combo", 1);  // "fix"
        s.set("slider_scale7", 10);
        s.set("slider7_offset", 20);
        s.set("undersample_cb", c.undersampled);
        s.set("data_resolution", 4);
        s.set("enable_speed", c.averaging);
        s.set("data_resolution_averaging", 10);
        if (c.averaging) display_averaging_data(images, s);
        else if (c.undersampled) display_undersampled_data(images, s);
        else display_raw_data(images, s);
        const cv::Mat& m = images.image1;
        const int x_short = column(100, 0, 399), x_long = column(300, 0, 399);
        // y = H - O - v x A / 200: 75 for the short fixes, above the image for the long ones.
        if (c.averaging) {
            EXPECT_TRUE(is(px(m, 50, 75), cv::Scalar(200, 200, 75)));
            EXPECT_EQ(count_colour(m, short_colour), 0);
            continue;
        }
        if (c.undersampled) {
            // From H - O to the fix's row, three pixels thick (the thick line's round ends reach two rows further).
            const auto [top, bottom] = rows_in(m, x_short, bar_colour);
            EXPECT_TRUE(top >= 73 && top <= 75 && bottom >= 80 && bottom <= 82) << top << " to " << bottom;
            EXPECT_EQ(count_colour(m, short_colour), 0) << "no trace";
        } else {
            EXPECT_EQ(rows_in(m, x_short, short_colour), std::pair(75, 75));
            EXPECT_EQ(count_colour(m, bar_colour), 0) << "no bars";
        }
        EXPECT_EQ(rows_in(m, x_long, long_colour), std::pair(0, 80));
        EXPECT_EQ(rows_in(m, x_short, long_colour), std::pair(-1, -1));
        // The dot of channel 82 at H - O - 30, five pixels across.
        EXPECT_TRUE(is(px(m, column(60, 0, 399), 50), dot_colour));
        EXPECT_TRUE(is(px(m, column(60, 0, 399) + 2, 50), dot_colour));
        EXPECT_FALSE(is(px(m, column(60, 0, 399) + 5, 50), dot_colour));
    }
}

TEST(TraceSettingsFromTheWindow, PolledBoxesAndListTicksAreRead) {
    ControlStore& c = main_controls();
    c.reset_to_start();
    // Boxes the change test polls that have no widget row of their own.
    c.set_checked("CB1", true);
    c.set_checked("accx", true);
    c.set_checked("fft_show_zero_crossing", true);
    c.at("differential_channels_channels_view_cbl").items = {"Accel X (R=5)", "VeDBA (R=3)"};
    c.at("differential_channels_channels_view_cbl").ticks = {0, 1};
    TraceSettings s;
    read_trace_settings(c, s);
    EXPECT_TRUE(s.on("CB1"));
    EXPECT_TRUE(s.on("accx"));
    EXPECT_TRUE(s.on("fft_show_zero_crossing"));
    EXPECT_EQ(s.get("differential_channels_channels_view_cbl#"), 2);
    EXPECT_FALSE(s.on("differential_channels_channels_view_cbl[0]"));
    EXPECT_TRUE(s.on("differential_channels_channels_view_cbl[1]"));
    EXPECT_TRUE(s.on("diffsel_1")) << "differentials go to image 1 from the start";
    EXPECT_FALSE(s.on("diffsel_2"));
    c.reset_to_start();
}

}  // namespace
}  // namespace zark
