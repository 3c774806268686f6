// The dot-plot builders on generated channels: points, filters,
// normalisation, colours, second smoothing, centroid share, k-means and the
// density neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/random15.h"
#include "support/scripted_ui.h"
#include "vis/dot_plot.h"

namespace zark {
namespace {

// A grey ramp as colour map 0: entry p is (p/999, p/999, p/999).
std::vector<double> grey_bank() {
    // 1000 RGB entries, 3000 doubles, the size the colour bank and the designer map are given
    // here.
    std::vector<double> b(3000);
    for (int p = 0; p < 1000; ++p) b[3 * p] = b[3 * p + 1] = b[3 * p + 2] = p / 999.0;
    return b;
}

class DotPlot : public ::testing::Test {
protected:
    static constexpr std::int64_t kPoints = 16;
    void SetUp() override { setup(kPoints); }
    // setup can be called again inside a test to resize the matrix to n points. It resets the
    // inputs and the visualisation so that each test starts from the same grey map, full range and
    // opaque points.
    void setup(std::int64_t n) {
        ASSERT_TRUE(m.allocate(n));
        bank = grey_bank();
        in = DotPlotInputs{};
        in.data = &m;
        in.points = n;
        in.colour_bank = bank;
        in.designer_map = bank;
        me_colours = {};
        // Only Marked Event 3 has a colour (red); the colour test expects every other event to
        // come out black.
        me_colours[3] = {255, 0, 0};
        in.marked_event_colours = me_colours;
        v = Visualisation{};
        v.vis_active = true;
        v.data_start_event = 0;
        v.data_stop_event = n - 1;
        v.point_alpha = 1.0f;
    }
    ChannelMatrix m;
    std::vector<double> bank;
    std::array<std::array<std::int32_t, 3>, 20> me_colours{};
    DotPlotInputs in;
    Visualisation v;

    // The point of data point i (the range starts at 0 and nothing is filtered).
    std::array<double, 3> point(int p) const {
        // The points buffer holds three doubles per kept point, in plot units.
        return {v.buffers.points[3 * p], v.buffers.points[3 * p + 1], v.buffers.points[3 * p + 2]};
    }
};

TEST_F(DotPlot, XyzOfAKnownSignal) {
    // x = 0.25 g·sin, y = −0.5 g, z = i/16 g; colour by temperature i °C.
    for (int i = 0; i < kPoints; ++i) {
        // Raw channel values are g × 4096; plot positions are g × 0.5. So 1024·sin gives 0.25·sin
        // g and 0.125·sin in the plot.
        m.set(ch::acc_x, i, static_cast<int>(std::lround(1024 * std::sin(i * 0.4))));
        m.set(ch::acc_y, i, -2048);
        m.set(ch::acc_z, i, 256 * i);
        m.set(ch::temperature, i, 100 * i);
    }
    v.channel_x = 4;   // Accel X
    v.channel_y = 6;   // Accel Y
    v.channel_z = 8;   // Accel Z
    v.channel_colour = 22;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    ASSERT_EQ(v.point_count, kPoints);
    for (int i = 0; i < kPoints; ++i) {
        SCOPED_TRACE(i);
        const auto p = point(i);
        EXPECT_NEAR(p[0], std::lround(1024 * std::sin(i * 0.4)) / 4096.0 * 0.5, 1e-12);
        // −2048 / 4096 = −0.5 g, halved to −0.25.
        EXPECT_NEAR(p[1], -0.25, 1e-12);
        EXPECT_NEAR(p[2], i / 16.0 * 0.5, 1e-12);
        // Colour position (i/15)·0.999 on the grey map.
        const float g = static_cast<int>(i / 15.0 * 0.999 * 999) / 999.0f;
        EXPECT_NEAR(v.buffers.colours[4 * i], g, 1e-6);
        EXPECT_NEAR(v.buffers.colours[4 * i + 3], 1.0f, 1e-6);
        EXPECT_EQ(v.buffers.reference[i], i);
        EXPECT_FLOAT_EQ(v.buffers.temp_points[3 * i + 2], static_cast<float>(p[2]));
    }
    // axis_limits holds min/max pairs for x, y and z (entries 0..5) in g, not in plot units: Y is
    // −0.5 at both ends and Z tops out at 256·15/4096 = 15/16.
    EXPECT_DOUBLE_EQ(v.axis_limits[2], -0.5);  // Y data extremes
    EXPECT_DOUBLE_EQ(v.axis_limits[3], -0.5);
    EXPECT_DOUBLE_EQ(v.axis_limits[5], 15.0 / 16.0);
    // Z spread over the 100 cells of its histogram: one point per cell used.
    EXPECT_FLOAT_EQ(v.axis_hist_max_z, 1.0f);
    // Y is flat: no histogram.
    EXPECT_FLOAT_EQ(v.axis_hist_max_y, 0.0f);
    EXPECT_EQ(v.dotplot_values_x.size(), static_cast<std::size_t>(kPoints));
}

TEST_F(DotPlot, MagnetometerOffsetsAreRemovedOnReadAndTheChannelIsUntouched) {
    // 5000 − 904 = 4096 raw, so X reads 1 g and plots at 0.5.
    for (int i = 0; i < kPoints; ++i) m.set(ch::mag_x, i, 5000);
    in.magxoff = 904;
    v.channel_x = 10;  // Geomag X
    v.channel_y = 13;  // Geomag X Median (channel 53, also offset)
    v.channel_z = 2;   // magnitude of 3-5 without offsets
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_NEAR(point(0)[0], 4096 / 4096.0 * 0.5, 1e-12);
    // The median channel holds 0 here, so only the offset is left: −904 raw.
    EXPECT_NEAR(point(0)[1], -904 / 4096.0 * 0.5, 1e-12);
    EXPECT_NEAR(point(0)[2], 1.0 * 0.5, 1e-12);
    // The offset is taken off on read only; the stored raw value is still 5000.
    EXPECT_EQ(m.at(ch::mag_x, 3), 5000);
}

TEST_F(DotPlot, PointFilters) {
    // Marked Events 0,1,...,5 repeating; cascade bits i; cell i % 4.
    for (int i = 0; i < kPoints; ++i) {
        m.set(ch::marked_events, i, i % 6);
        m.set(ch::cascade_bits, i, i);
        m.set(113, i, i % 4);
    }
    // me is the Marked Event filter, cascade and address drive the cascade-bit filter, and
    // deselect_cell_2 clears sky cell 2. All points sit in cell i % 4.
    struct Case { int me; bool cascade; std::int64_t address; bool deselect_cell_2; std::vector<int> expected; };
    // me 3 keeps only events equal to 3 (3, 9, 15); me 10 drops the points whose event is 0 (0, 6,
    // 12); address 5 keeps 0101 and 1101, i.e. 5 and 13; clearing cell 2 drops 2, 6, 10 and 14.
    const Case cases[] = {
        {0, false, 1, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {3, false, 1, false, {3, 9, 15}},
        {10, false, 1, false, {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15}},
        // Address 5: bit 0 set, bit 1 clear, bit 2 set; higher bits free.
        {0, true, 5, false, {5, 13}},
        {0, false, 1, true, {0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15}},
    };
    std::vector<bool> cells(55000, true);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.me);
        std::vector<bool> sel = cells;
        if (k.deselect_cell_2) sel[2] = false;
        // std::vector<bool> is packed into bits and has no bool array to point a span at, so the
        // flags are copied into a real bool array.
        std::unique_ptr<bool[]> flags(new bool[sel.size()]);
        std::copy(sel.begin(), sel.end(), flags.get());
        in.sky_selected = std::span<const bool>(flags.get(), sel.size());
        v.marked_events_filter = k.me;
        v.cascade_filter_on = k.cascade;
        v.cascade_address = k.address;
        v.channel_x = 4;
        opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
        std::vector<int> got;
        for (int p = 0; p < v.point_count; ++p) got.push_back(v.buffers.reference[p]);
        EXPECT_EQ(got, k.expected);
    }
}

TEST_F(DotPlot, NoPassingPointStoresNothing) {
    // Every Marked Event is 0 here, so filter 7 passes nothing in either the 3D or the 2D builder.
    v.marked_events_filter = 7;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_EQ(v.point_count, 0);
    opengl_1d2d_dotplot_arrays_new_vis(v, in);
    EXPECT_EQ(v.point_count, 0);
    // A range entirely outside the split.
    v.marked_events_filter = 0;
    // Events 100..200 lie past the 16 allocated points.
    v.data_start_event = 100;
    v.data_stop_event = 200;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_EQ(v.point_count, 0);
}

TEST_F(DotPlot, NormalisationModes) {
    for (int i = 0; i < kPoints; ++i) {
        m.set(ch::acc_x, i, 4096 * i);      // 0 .. 15 g
        m.set(ch::acc_y, i, 1000);          // flat
        m.set(ch::acc_z, i, -4096 * i);
    }
    v.channel_x = 4;
    v.channel_y = 6;
    v.channel_z = 8;
    // mode 0 plots raw g × 0.5. Mode 1 maps each axis's data extremes onto −0.5..0.5 and
    // multiplies X alone by the scale. Mode 2 does the same with the manual limits. A zero span
    // (flat Y, or manual 3..3) gives 0.
    struct Case { int mode; double scale; int p; std::array<double, 3> expected; };
    // Mode 2, point 5: X is (5 − 0)/10 − 0.5 = 0, and Z is (−5 + 10)/20 − 0.5 = −0.25.
    const Case cases[] = {
        {0, 1.0, 3, {1.5, 1000 / 4096.0 * 0.5, -1.5}},
        {1, 1.0, 0, {-0.5, 0.0, 0.5}},   // flat Y gives 0
        {1, 2.0, 15, {1.0, 0.0, -0.5}},  // the scale acts on X only
        {2, 1.0, 5, {(5 - 0.0) / 10.0 - 0.5, 0.0, (-5 + 10.0) / 20.0 - 0.5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        v.normalise_mode = k.mode;
        v.normalise_scale = k.scale;
        // Entries 8..13 are the manual min/max pairs for X, Y and Z, used only by mode 2.
        v.axis_limits[8] = 0;   v.axis_limits[9] = 10;   // manual X
        v.axis_limits[10] = 3;  v.axis_limits[11] = 3;   // manual Y equal: 0
        v.axis_limits[12] = -10; v.axis_limits[13] = 10; // manual Z
        opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(point(k.p)[a], k.expected[a], 1e-12) << a;
    }
}

TEST_F(DotPlot, HeadingCircleWithZAsRadius) {
    // Heading 0°, 90°, 180°, 270° repeating; Z channel (VeDBA) 0 .. 15 × 0.25 g.
    for (int i = 0; i < kPoints; ++i) {
        // The heading is stored as degrees × 4096; (i % 4)·90 cycles through 0°, 90°, 180° and
        // 270°.
        m.set(ch::heading_smoothed, i, 4096 * 90 * (i % 4));
        m.set(ch::vedba, i, 1024 * i);
        m.set(ch::acc_x, i, 4096);
    }
    v.channel_x = 4;
    v.channel_y = 50;  // heading circle
    v.channel_z = 25;  // VeDBA
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    // Y is cos(heading) × 0.5 and Z is sin(heading) × 0.5, so the 90° point sits at (0, 0.5).
    EXPECT_NEAR(point(1)[1], 0.0, 1e-9);   // cos 90° × 0.5
    EXPECT_NEAR(point(1)[2], 0.5, 1e-9);   // sin 90° × 0.5
    EXPECT_NEAR(point(2)[1], -0.5, 1e-9);
    EXPECT_DOUBLE_EQ(v.axis_limits[2], -1.0);
    EXPECT_DOUBLE_EQ(v.axis_limits[5], 1.0);
    // The radius buffer keeps the Z channel's value: VeDBA 1024·3/4096 = 0.75 at point 3.
    EXPECT_FLOAT_EQ(v.buffers.radius[3], 0.75f);

    // Radius mode: the circle shrinks from 0.5 at the smallest Z to 0.25 at the largest.
    v.radius_mode = true;
    v.normalise_scale = 2.0;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_NEAR(point(0)[0], 2.0, 1e-9);          // X × normalise_scale
    EXPECT_NEAR(point(0)[1], 0.5, 1e-9);          // r = min: factor 1
    // The radius factor runs from 1 at the smallest Z to 0.5 at the largest: 1 − 0.5·(z −
    // zmin)/(zmax − zmin). Point 14 is at 180°, hence the minus sign.
    EXPECT_NEAR(point(14)[1], -(1 - 14 * 0.5 / 15) * 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(v.axis_limits[4], 0.0);      // Z extremes from the radius
    EXPECT_DOUBLE_EQ(v.axis_limits[5], 15 * 0.25);
    v.radius_invert = true;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    // Inverted, the smallest Z gets the factor 0.5 instead of 1, so 0.5 × 0.5 = 0.25.
    EXPECT_NEAR(point(0)[1], 0.25, 1e-9);
}

TEST_F(DotPlot, PitchCorrectionTurnsXAndZ) {
    for (int i = 0; i < kPoints; ++i) {
        m.set(ch::acc_x, i, 8192);              // X = 1 after halving
        // Pitch is stored as degrees × 500, so 45000 means 90°.
        m.set(ch::pitch_smoothed, i, 500 * 90);  // 90°
    }
    v.channel_x = 4;
    v.channel_y = 6;
    v.channel_z = 8;
    v.pitch_correct_on = true;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    // A 90° pitch turn moves all of X into Z: X becomes 0 and Z 1.
    EXPECT_NEAR(point(3)[0], 0.0, 1e-9);
    EXPECT_NEAR(point(3)[2], 1.0, 1e-9);
    // A negative compass value together with the invert box turns the other way, so Z comes out
    // −1.
    in.compass_4_neg_val = -1;
    in.pitch_invert_checked = true;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_NEAR(point(3)[2], -1.0, 1e-9);
    // With the other heading-pitch form no turn is made, and X keeps its 1.
    in.pitch_combo_first = false;  // another heading-pitch form: no turn
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_NEAR(point(3)[0], 1.0, 1e-9);
}

TEST_F(DotPlot, XyPlotTimeAxisAndOneDimensionalForm) {
    for (int i = 0; i < kPoints; ++i) m.set(ch::vedba, i, 409 * i);
    // As the X channel, time spreads point i at (i/16 − 0.5) × 0.5, so point 8 sits at the centre.
    v.channel_x = 48;  // time
    v.channel_y = 25;  // VeDBA
    v.channel_colour = 49;  // time colour
    opengl_1d2d_dotplot_arrays_new_vis(v, in);
    ASSERT_EQ(v.point_count, kPoints);
    EXPECT_NEAR(point(0)[0], -0.25, 1e-12);            // (0/16 − 0.5) × 0.5
    EXPECT_NEAR(point(8)[0], 0.0, 1e-12);
    EXPECT_NEAR(point(4)[1], 409 * 4 / 4096.0 * 0.5, 1e-12);
    EXPECT_EQ(point(4)[2], 0.0);
    EXPECT_GT(v.buffers.colours[4 * 15], v.buffers.colours[4 * 1]);

    // With the Y axis off the plot is one-dimensional: X spreads the points by index at (i/16 −
    // 0.5) × 2, Y holds the value, and the Y limits copy X's.
    v.y_axis_on = false;
    v.channel_x = 25;
    opengl_1d2d_dotplot_arrays_new_vis(v, in);
    EXPECT_NEAR(point(4)[0], (4 / 16.0 - 0.5) * 2, 1e-12);
    EXPECT_NEAR(point(4)[1], 409 * 4 / 4096.0 * 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(v.axis_limits[2], v.axis_limits[0]);
}

TEST_F(DotPlot, ColoursOfOneMapPositionAndOfMarkedEvents) {
    for (int i = 0; i < kPoints; ++i) m.set(ch::marked_events, i, i == 4 ? 3 : 0);
    v.colour_by_channel = false;
    v.colour_position = 500;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_NEAR(v.buffers.colours[4 * 7 + 1], static_cast<int>(0.5 * 999) / 999.0, 1e-6);
    v.colour_position = 1500;  // outside 0..1000: position 0
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_NEAR(v.buffers.colours[4 * 7 + 1], 0.0, 1e-6);

    v.colour_by_channel = true;
    v.channel_colour = 49;  // Marked Event colours
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_FLOAT_EQ(v.buffers.colours[4 * 4], 1.0f);
    EXPECT_FLOAT_EQ(v.buffers.colours[4 * 4 + 1], 0.0f);
    EXPECT_FLOAT_EQ(v.buffers.colours[4 * 5], 0.0f);  // no Marked Event: black
    // A flat colour channel gives the end of the map.
    v.channel_colour = 22;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_FLOAT_EQ(v.buffers.colours[4 * 2], 1.0f);
}

TEST_F(DotPlot, SecondSmoothingWindows) {
    setup(10);
    for (int i = 0; i < 10; ++i) {
        m.set(ch::acc_x, i, 4096 * i);
        m.set(ch::pitch, i, 500 * 30);  // 30°
        m.set(ch::pressure_smoothed, i, 100000 * i);
    }
    // The second-smoothing functions write into these buffers owned by the caller, given through
    // in.second.
    std::vector<float> acc(30), pitch(10), depth(10);
    in.second = {acc, pitch, depth};
    in.sampling_rate = 2.0;
    // An even window of 4 averages i−2..i+1, e.g. (0+1+2+3)/4 = 1.5 at i = 2. Points 0, 1 and 9
    // have no full window inside 0..9 and stay 0.
    v.acc_smoothing_window = 4;  // even: i−2 .. i+1
    second_smoothed_acc_loop(v, in);
    const float expected_even[] = {0, 0, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 0};
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(acc[i], expected_even[i]) << i;
    // An odd window of 3 averages i−1..i+1: (0+1+2)/3 = 1 at i = 1, and the two end points stay 0.
    v.acc_smoothing_window = 3;  // odd: i−1 .. i+1
    second_smoothed_acc_loop(v, in);
    EXPECT_FLOAT_EQ(acc[0], 0.0f);
    EXPECT_FLOAT_EQ(acc[1], 1.0f);
    EXPECT_FLOAT_EQ(acc[8], 8.0f);
    EXPECT_FLOAT_EQ(acc[9], 0.0f);

    v.pitch_smoothing_window = 3;
    v.depth_diff_window = 3;
    second_pitch_smoothing(v, in);
    EXPECT_FLOAT_EQ(pitch[0], 0.0f);
    EXPECT_FLOAT_EQ(pitch[5], 30.0f);
    // (P(i+1) − P(i−1)) = 2 m-units; × 10.3 × 2 Hz / 3 / sin 30°.
    EXPECT_NEAR(depth[5], 2 * 10.3 * 2.0 / 3.0 / 0.5, 1e-4);
    EXPECT_FLOAT_EQ(depth[0], 0.0f);  // window outside the split
    EXPECT_FLOAT_EQ(depth[9], 0.0f);
    // Where the smoothed pitch is 0 the depth value comes out 0.
    pitch[6] = 0.0f;  // a smoothed pitch of 0 gives 0
    second_depth_diff(v, in);
    EXPECT_FLOAT_EQ(depth[6], 0.0f);

    // The XYZ plot subtracts the smoothed acceleration from Accel X.
    v.second_smoothing_on = true;
    v.channel_x = 4;
    second_smoothed_acc_loop(v, in);
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    // At point 5 the smoothed acceleration is 5 g, equal to the raw X, so X plots at 0.
    EXPECT_NEAR(point(5)[0], (5.0 - 5.0) * 0.5, 1e-6);
    EXPECT_NEAR(point(0)[0], 0.0 * 0.5, 1e-6);
    EXPECT_EQ(v.dotplot_events.size(), 10u);
}

TEST_F(DotPlot, CentroidAndExclusionShare) {
    // 8192 raw is 2 g, plotted at 1. The mean X over all 16 points is therefore 12/16, and the
    // half centroid is half of that.
    for (int i = 0; i < kPoints; ++i) m.set(ch::acc_x, i, i < 4 ? 0 : 8192);  // 4 at 0, 12 at x=1 (×0.5)
    v.channel_x = 4;
    v.channel_y = 6;
    v.channel_z = 8;
    v.centroid_request = true;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_FALSE(v.centroid_request);
    EXPECT_NEAR(v.centroid_x, 12 / 16.0, 1e-12);
    EXPECT_NEAR(v.half_centroid_x, 6 / 16.0, 1e-12);
    // With the centroid moved to x 1 and a radius of 0.25, the 12 points at x 1 count toward the
    // share: 12/16 = 75%.
    v.centroid_x = 1.0;
    v.exclusion_radius = 0.25;
    opengl_1d2d3d_dotplot_arrays_new_vis_det_sphere_percentage(v);
    EXPECT_FLOAT_EQ(v.exclusion_percentage, 75.0f);
    // With no points the share is 0 rather than a division by zero.
    v.point_count = 0;
    opengl_1d2d3d_dotplot_arrays_new_vis_det_sphere_percentage(v);
    EXPECT_FLOAT_EQ(v.exclusion_percentage, 0.0f);
}

TEST_F(DotPlot, RebuildingTheSameRangeKeepsTheInstanceBuffers) {
    v.channel_x = 4;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    // The data pointers are kept so the rebuilds below can be seen to reuse the same storage
    // rather than reallocate it.
    const double* points = v.buffers.points.data();
    const float* colours = v.buffers.colours.data();
    const std::int32_t* reference = v.buffers.reference.data();
    // Only the first build zeroes the animation start, so the 0.7 must survive the rebuilds.
    v.buffers.temp_origin[0] = 0.7f;  // the animation start is zeroed on the first build only
    for (int k = 0; k < 3; ++k) opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_EQ(v.buffers.points.data(), points);
    EXPECT_EQ(v.buffers.colours.data(), colours);
    EXPECT_EQ(v.buffers.reference.data(), reference);
    EXPECT_FLOAT_EQ(v.buffers.temp_origin[0], 0.7f);
    // Buffers are sized by the range, not by the split.
    v.data_start_event = 4;
    v.data_stop_event = 7;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_EQ(v.point_count, 4);
    EXPECT_EQ(v.buffers.points.size(), 12u);
    EXPECT_EQ(v.buffers.reference[0], 0);
}

TEST(DotPlotLabels, TimeLabelOfADataPoint) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(2));
    m.set(ch::hour, 1, 7);
    m.set(ch::minute, 1, 5);
    m.set(ch::second, 1, 42);
    m.set(ch::decimal_seconds, 1, 250);
    m.set(ch::day, 1, 3);
    m.set(ch::month, 1, 11);
    m.set(ch::year, 1, 24);
    // Each field is zero-padded, seconds carry three decimals and the year has two digits; a point
    // with nothing set reads all zeros.
    EXPECT_EQ(dot_plot_time_label(m, 1), "07:05:42.250 03/11/24");
    EXPECT_EQ(dot_plot_time_label(m, 0), "00:00:00.000 00/00/00");
}

// ----------------------------------------------------------------- clustering

// Three separate blobs of points in acceleration, made with the 15-bit generator.
class Clusters : public DotPlot {
protected:
    // 60 points in each of three well-separated blobs, 180 data points in all.
    static constexpr int kPerBlob = 60;
    static constexpr std::array<std::array<double, 3>, 3> kCentres{{{-0.6, -0.6, -0.6}, {0.6, 0.6, -0.6}, {0.0, 0.6, 0.6}}};
    void SetUp() override {
        setup(3 * kPerBlob);
        Random15 rng(12345);
        for (int b = 0; b < 3; ++b) {
            for (int j = 0; j < kPerBlob; ++j) {
                const int i = b * kPerBlob + j;
                for (int a = 0; a < 3; ++a) {
                    // Clustering position = g × 0.5; jitter ±0.05 around the centre.
                    const double pos = kCentres[b][a] + (rng.unit() - 0.5) * 0.1;
                    // Raw = position × 2 × 4096, the inverse of the ×0.5 plot scaling.
                    m.set(ch::acc_x + a, i, static_cast<int>(std::lround(pos * 2 * 4096)));
                }
            }
        }
        v.channel_x = 4;
        v.channel_y = 6;
        v.channel_z = 8;
        v.clustering_on = true;
        // The k-means draws from rng_, a generator apart from the one that made the data, so
        // reseeding it changes only the clustering.
        in.rng = &rng_;
    }
    // Node of every point of each blob; all points of a blob share one node.
    std::array<int, 3> blob_nodes() const {
        std::array<int, 3> nodes{};
        for (int b = 0; b < 3; ++b) {
            // Takes the node of each blob's first point, then checks that all 60 points of that
            // blob share it.
            nodes[b] = v.buffers.node_tag[b * kPerBlob];
            for (int j = 0; j < kPerBlob; ++j) EXPECT_EQ(v.buffers.node_tag[b * kPerBlob + j], nodes[b]);
        }
        return nodes;
    }
    Random15 rng_{1};
};

TEST_F(Clusters, ManualNodesMoveToTheBlobMeans) {
    v.cluster_mode = 1;
    v.manual_node_count = 3;
    // Each manual start sits nearest one blob, so node n ends up owning blob n.
    const float start[3][3] = {{-0.3f, -0.2f, -0.1f}, {0.2f, 0.3f, -0.2f}, {0.1f, 0.2f, 0.3f}};
    for (int n = 0; n < 3; ++n) {
        v.manual_node_x[n] = start[n][0];
        v.manual_node_y[n] = start[n][1];
        v.manual_node_z[n] = start[n][2];
    }
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    const auto nodes = blob_nodes();
    EXPECT_EQ(nodes, (std::array<int, 3>{0, 1, 2}));
    for (int n = 0; n < 3; ++n) {
        EXPECT_NEAR(v.node_x[n], kCentres[n][0], 0.02);
        EXPECT_NEAR(v.node_y[n], kCentres[n][1], 0.02);
        EXPECT_NEAR(v.node_z[n], kCentres[n][2], 0.02);
    }
    EXPECT_EQ(v.nodes_used, 3);
    EXPECT_EQ(v.nodes_empty, 0);
    EXPECT_LT(v.kmeans_iterations, 50);
    // Cluster numbers per data point: node + 1.
    EXPECT_EQ(v.buffers.cluster_numbers[0], 1);
    EXPECT_EQ(v.buffers.cluster_numbers[kPerBlob + 5], 2);
    EXPECT_EQ(v.buffers.cluster_numbers[2 * kPerBlob + 7], 3);
}

TEST_F(Clusters, RandomNodesFindTheBlobsDeterministically) {
    v.cluster_mode = 0;
    v.node_count = 3;
    // The same seed must give the same nodes and the same node positions, bit for bit.
    rng_.seed(2024);
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    const auto first = blob_nodes();
    std::set<int> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), 3u);
    const std::array<float, 3> first_x{v.node_x[0], v.node_x[1], v.node_x[2]};
    rng_.seed(2024);
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_EQ(blob_nodes(), first);
    EXPECT_EQ((std::array<float, 3>{v.node_x[0], v.node_x[1], v.node_x[2]}), first_x);
}

TEST_F(Clusters, AllPointsInsideTheExclusionSphereLeaveTheNodes) {
    v.cluster_mode = 1;
    v.manual_node_count = 2;
    v.manual_node_x[0] = 0.9f;
    v.manual_node_x[1] = -0.9f;
    v.exclusion_on = true;
    // A radius of 10 encloses every point, so no point joins a node: the nodes stay where they
    // were placed, both count as empty, points are drawn grey and get cluster 0.
    v.exclusion_radius = 10.0;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_FLOAT_EQ(v.node_x[0], 0.9f);
    EXPECT_FLOAT_EQ(v.node_x[1], -0.9f);
    EXPECT_EQ(v.nodes_empty, 2);
    EXPECT_EQ(v.nodes_used, 0);
    // Grey points, cluster 0 everywhere.
    EXPECT_FLOAT_EQ(v.buffers.colours[0], 0.3f);
    EXPECT_EQ(*std::max_element(v.buffers.cluster_numbers.begin(), v.buffers.cluster_numbers.end()), 0);
}

TEST_F(Clusters, ClustersAboveNineAreNotWrittenAsMarkedEvents) {
    // Twelve manual nodes; the three blob nodes are 2, 10 and 12 (1-based).
    v.cluster_mode = 1;
    v.manual_node_count = 12;
    // The spare nodes sit at 5 + n, far from every blob and left empty; put moves nodes 1, 9 and
    // 11 onto the blobs, which become clusters 2, 10 and 12.
    for (int n = 0; n < 12; ++n) v.manual_node_x[n] = v.manual_node_y[n] = v.manual_node_z[n] = 5.0f + n;
    auto put = [&](int node, int blob) {
        v.manual_node_x[node] = static_cast<float>(kCentres[blob][0]);
        v.manual_node_y[node] = static_cast<float>(kCentres[blob][1]);
        v.manual_node_z[node] = static_cast<float>(kCentres[blob][2]);
    };
    put(1, 0);
    put(9, 1);
    put(11, 2);
    // Every point starts with event 4, so the test can see which points were overwritten.
    for (int i = 0; i < 3 * kPerBlob; ++i) m.set(ch::marked_events, i, 4);
    std::vector<std::int32_t> saved(3 * kPerBlob, -1);
    // The Marked Event channel is copied into temporary_array before being overwritten.
    in.temporary_array = saved;
    v.clusters_to_marked_events = true;
    v.clusters_to_bitwise = true;
    const KmeansOutcome written = opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_TRUE(written.ran);
    EXPECT_TRUE(written.marked_events_changed);
    EXPECT_TRUE(written.bitwise_changed);
    EXPECT_FALSE(written.build_next_as_histogram);
    EXPECT_EQ(v.buffers.cluster_numbers[kPerBlob], 10);
    // Cluster 2 is written as event 2, while clusters 10 and 12 become 0; the bitwise channel sets
    // bit cluster − 1 for every cluster.
    EXPECT_EQ(m.at(ch::marked_events, 0), 2);
    EXPECT_EQ(m.at(ch::marked_events, kPerBlob), 0);       // cluster 10: not a Marked Event
    EXPECT_EQ(m.at(ch::marked_events, 2 * kPerBlob), 0);   // cluster 12
    EXPECT_EQ(saved[kPerBlob], 4);                         // channel 87 was saved first
    EXPECT_EQ(m.at(ch::bitwise, 0), 1 << 1);
    EXPECT_EQ(m.at(ch::bitwise, kPerBlob), 1 << 9);
    EXPECT_EQ(m.at(ch::bitwise, 2 * kPerBlob), 1 << 11);

    // One node written as a chosen value; other points keep theirs.
    for (int i = 0; i < 3 * kPerBlob; ++i) m.set(ch::marked_events, i, 4);
    v.clusters_to_bitwise = false;
    // Only cluster 10 is written, as value 7; points of other clusters keep their 4. With
    // kmeans_consecutive set, the next build is asked to be a histogram.
    v.cluster_event_node = 10;
    v.cluster_event_value = 7;
    v.kmeans_consecutive = true;
    const KmeansOutcome one_node = opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    EXPECT_TRUE(one_node.marked_events_changed);
    EXPECT_FALSE(one_node.bitwise_changed);
    EXPECT_TRUE(one_node.build_next_as_histogram);
    EXPECT_EQ(m.at(ch::marked_events, kPerBlob + 3), 7);
    EXPECT_EQ(m.at(ch::marked_events, 3), 4);
}

TEST_F(Clusters, DensityNeighboursKeepFourSlotsAndQueueEachPointOnce) {
    // Mode 2 builds density neighbours within a radius of 0.2 instead of running k-means, and
    // reports only "Done!" to the console.
    v.cluster_mode = 2;
    v.neighbour_radius = 0.2f;
    std::vector<std::string> console;
    in.console = [&](std::string_view line) { console.emplace_back(line); };
    EXPECT_FALSE(opengl_1d2d3d_dotplot_arrays_new_vis(v, in).ran) << "no k-means";
    EXPECT_EQ(console, std::vector<std::string>{"Done!"});
    ASSERT_EQ(v.neighbour_lists.size(), static_cast<std::size_t>(3 * kPerBlob));
    for (int p = 0; p < 3 * kPerBlob; ++p) {
        const auto& l = v.neighbour_lists[p];
        // Each list has five slots: a count of 1..4 in slot 0, then up to four neighbours.
        ASSERT_EQ(l.size(), 5u);
        EXPECT_GE(l[0], 1);
        EXPECT_LE(l[0], 4);
        for (int s = 1; s <= l[0]; ++s) {
            EXPECT_NE(l[s], p);                          // never its own neighbour
            EXPECT_EQ(l[s] / kPerBlob, p / kPerBlob);    // never across blobs
        }
    }
    // No point appears twice in the queue.
    std::set<int> queued(v.neighbour_queue.begin(), v.neighbour_queue.end());
    EXPECT_EQ(queued.size(), v.neighbour_queue.size());
}

// A path resting at the origin that makes excursions out of the exclusion
// sphere: three along +x, +y and −x, reaching 0.2, 0.4 and 0.3 (clustering
// units) at their farthest points.
TEST_F(DotPlot, ExcursionLoopsRecordTheirFarthestPoints) {
    struct Step { double x, y; int vedba; };
    const std::vector<Step> path = {
        {0, 0, 0},     {0.2, 0, 0},  {0.4, 0, 0},  {0.3, 0, 0},  {0, 0, 0},     // loop 1 (+x), farthest at 2
        {0, 0, 0},     {0, 0.2, 0},  {0, 0.3, 0},  {0, 0.4, 409}, {0, 0.2, 0},  // loop 2 (+y), farthest at 8
        {0, 0, 0},     {-0.2, 0, 0}, {-0.3, 0, 0}, {0, 0, 0},                    // loop 3 (−x), farthest at 12
        {0.05, 0, 0},  {0.2, 0, 0},                                               // leaves, never returns
    };
    setup(static_cast<std::int64_t>(path.size()));
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Clustering position = g × 0.5.
        m.set(ch::acc_x, static_cast<std::int64_t>(i), static_cast<int>(std::lround(path[i].x * 2 * 4096)));
        m.set(ch::acc_y, static_cast<std::int64_t>(i), static_cast<int>(std::lround(path[i].y * 2 * 4096)));
        m.set(ch::vedba, static_cast<std::int64_t>(i), path[i].vedba);
    }
    v.channel_x = 4;
    v.channel_y = 6;
    v.channel_z = 8;
    v.clustering_on = true;
    v.cluster_mode = 1;
    v.manual_node_count = 3;
    v.manual_node_x[0] = 0.3f;
    v.manual_node_y[1] = 0.3f;
    v.manual_node_x[2] = -0.3f;
    v.exclusion_on = true;
    // A point counts as inside while it is within 0.125 of the origin; a loop runs from leaving
    // that sphere to coming back into it.
    v.exclusion_radius = 0.25;  // points within 0.125 of the origin are inside
    v.distant_loops_on = true;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    ASSERT_EQ(v.loop_count, 3);
    // The farthest events are 2, 8 and 12. The last excursion never returns, so it records no
    // loop.
    const int events[] = {2, 8, 12};
    const int nodes[] = {0, 1, 2};
    const float distances[] = {0.4f, 0.4f, 0.3f};
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(v.loops[l].event, events[l]);
        EXPECT_EQ(v.loops[l].node, nodes[l]);
        EXPECT_NEAR(v.loops[l].distance, distances[l], 1e-3);
    }
    // The VeDBA of loop 2 is taken at its farthest event 8: 409/4096.
    EXPECT_NEAR(v.loops[1].vedba, 409 / 4096.0, 1e-6);
    EXPECT_EQ(v.loop_max_node, 3);
    EXPECT_EQ(v.node_loop_statistics[0].count, 1);
    EXPECT_NEAR(v.node_loop_statistics[1].mean_position[1], 0.4, 1e-3);
    EXPECT_DOUBLE_EQ(v.node_loop_statistics[2].var_distance, 0.0);
    // Node 1 holds the points at x 0.2, 0.4, 0.3, 0.2 (raw 0.4 .. 0.8 g).
    EXPECT_EQ(v.node_point_statistics[0].count, 4);
    // The stats average raw positions in g: plot 0.2 is 0.4 g, so the mean is (0.4+0.8+0.6+0.4)/4.
    EXPECT_NEAR(v.node_point_statistics[0].mean_raw[0], (0.4 + 0.8 + 0.6 + 0.4) / 4, 1e-3);
}

TEST_F(DotPlot, TooManyExcursionLoopsSwitchTheClusteringOff) {
    // Points alternate 0 and 4096 raw (0 and 0.5 in the plot), so each odd point makes one
    // excursion: 10,000 loops.
    const std::int64_t n = 2 * 10000 + 1;  // 10,000 loops
    setup(n);
    for (std::int64_t i = 1; i < n; i += 2) m.set(ch::acc_x, i, 4096);  // out at 0.5, back at 0
    test::ScriptedUi ui;
    in.ui = &ui;
    in.stay_on_top = true;
    v.channel_x = 4;
    v.channel_y = 6;
    v.channel_z = 8;
    v.clustering_on = true;
    v.cluster_mode = 1;
    v.manual_node_count = 1;
    v.manual_node_x[0] = 0.5f;
    v.exclusion_on = true;
    v.distant_loops_on = true;
    v.clustering_on = false;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);  // the points, without clustering
    ASSERT_EQ(v.point_count, n);
    v.clustering_on = true;
    // At 10,000 loops the check shows one message, switches clustering off and clears the loop
    // count.
    const KmeansOutcome out = _1d2d3d_dotplot_kmeans_check(v, in);
    EXPECT_TRUE(out.clustering_switched_off);
    EXPECT_FALSE(v.clustering_on);
    EXPECT_EQ(v.loop_count, 0);
    const auto messages = ui.of_kind("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, kTooManyLoopsMessage);
    // The stay-on-top state is set back after the message.
    EXPECT_TRUE(ui.on_top);  // restored after the message

    // 9,999 loops are kept.
    setup(n - 2);
    for (std::int64_t i = 1; i < n - 2; i += 2) m.set(ch::acc_x, i, 4096);
    v.channel_x = 4; v.channel_y = 6; v.channel_z = 8;
    v.cluster_mode = 1; v.manual_node_count = 1; v.manual_node_x[0] = 0.5f;
    v.exclusion_on = true; v.distant_loops_on = true;
    in.ui = &ui;
    opengl_1d2d3d_dotplot_arrays_new_vis(v, in);
    v.clustering_on = true;
    EXPECT_FALSE(_1d2d3d_dotplot_kmeans_check(v, in).clustering_switched_off);
    EXPECT_TRUE(v.clustering_on);
    EXPECT_EQ(v.loop_count, 9999);
}

TEST(DotPlotTable, NodeColoursAndTableRows) {
    // Four floats per node. Node 24's second component is 4, which is not clamped to 1.
    const auto& c = kmeans_node_colour();
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[4 * 23 + 1], 4.0f);  // node 24 keeps its component above 1
    EXPECT_FLOAT_EQ(c[4 * 49 + 3], 1.0f);
    // The channel table has 48 rows, each with a channel number and a divisor, e.g. 500 for row
    // 38.
    const auto t = vis_channel_table();
    ASSERT_EQ(t.size(), 48u);
    EXPECT_EQ(t[21].channel, 55);
    EXPECT_EQ(t[33].channel, 119);
    EXPECT_DOUBLE_EQ(t[38].divisor, 500.0);
    EXPECT_DOUBLE_EQ(t[44].divisor, 10000000.0);
}

}  // namespace
}  // namespace zark
