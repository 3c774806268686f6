// Parallel coordinates: axis places, ranges and the empty axis, thinning,
// histograms, the selection's colours and the Marked Events it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/channel_catalogue.h"
#include "vis/parallel_coordinates.h"

namespace zark {
namespace {

TEST(ParallelAxes, PlacesAreCentredOnTheInstance) {
    struct Case {
        int n;
        std::vector<double> want;
    };
    for (const Case& c : {Case{6, {-2.5, -1.5, -0.5, 0.5, 1.5, 2.5}}, Case{5, {-2, -1, 0, 1, 2}}, Case{2, {-0.5, 0.5}},
                          Case{3, {-1, 0, 1}}}) {
        for (int j = 0; j < c.n; ++j) EXPECT_DOUBLE_EQ(parallel_axis_x(j, c.n), c.want[static_cast<std::size_t>(j)]) << c.n;
    }
    Visualisation v;
    for (auto [asked, used] : {std::pair{6, 6}, {1, 2}, {0, 2}, {100, 100}, {150, 100}}) {
        v.parallel_axis_count = asked;
        EXPECT_EQ(parallel_axis_count_used(v), used) << asked;
    }
    EXPECT_EQ(v.parallel_axes.size(), 100u) << "a channel for every axis the selections and histograms hold";
}

class Parallel : public ::testing::Test {
protected:
    // Accel X = i / n g, Accel Y = 1 − i / n g, Accel Z constant (an empty axis).
    void load(std::int64_t n) {
        ASSERT_TRUE(m.allocate(n));
        for (std::int64_t i = 0; i < n; ++i) {
            m.set(ch::acc_x, i, static_cast<std::int32_t>(4096 * i / n));
            m.set(ch::acc_y, i, static_cast<std::int32_t>(4096 - 4096 * i / n));
            m.set(ch::acc_z, i, 1234);
        }
        in = DotPlotInputs{};
        in.data = &m;
        in.points = n;
        v = Visualisation{};
        v.vis_type = 16;
        v.vis_active = true;
        v.data_start_event = 0;
        v.data_stop_event = n;
        v.parallel_axis_count = 3;
        v.parallel_axes = {};
        v.parallel_axes[0] = 4, v.parallel_axes[1] = 6, v.parallel_axes[2] = 8;
        temp.assign(static_cast<std::size_t>(n), -1);
    }
    ChannelMatrix m;
    DotPlotInputs in;
    Visualisation v;
    std::vector<std::int32_t> temp;
};

TEST_F(Parallel, LinesRangesAndTheEmptyAxis) {
    load(11);
    create_parallel_coords(v, in, temp);
    EXPECT_EQ(v.parallel_vertex_count, 11 * 4) << "two segments of two vertices per point";
    ASSERT_EQ(parallel_coords.size(), 3u * 44);
    ASSERT_EQ(parallel_coords_c.size(), 4u * 44);
    EXPECT_DOUBLE_EQ(v.parallel_axis_range[0], 0.0);
    EXPECT_NEAR(v.parallel_axis_range[1], 10.0 / 11, 1e-3);
    EXPECT_EQ(v.parallel_axis_range[4], v.parallel_axis_range[5]) << "Accel Z is constant";
    EXPECT_EQ(temp, std::vector<std::int32_t>(11, 0)) << "temporary marks cleared";
    // Point 0: axis 0 at the bottom (−1), axis 1 at the top, axis 2 at 0.
    const float* p = parallel_coords.data();
    EXPECT_FLOAT_EQ(p[0], -1.0f); EXPECT_FLOAT_EQ(p[1], -1.0f); EXPECT_FLOAT_EQ(p[3], 0.0f); EXPECT_FLOAT_EQ(p[4], 1.0f);
    EXPECT_FLOAT_EQ(p[9], 1.0f) << "the empty axis's end at x 1";
    EXPECT_FLOAT_EQ(p[10], 0.0f) << "and y 0";
    const float* c = parallel_coords_c.data();
    // Every line selected by the open limits: its colour from its y.
    EXPECT_FLOAT_EQ(c[0], 0.5f); EXPECT_FLOAT_EQ(c[1], 0.5f); EXPECT_FLOAT_EQ(c[3], 0.1f);
    EXPECT_FLOAT_EQ(c[4], 1.0f); EXPECT_FLOAT_EQ(c[5], 0.0f);
    // The empty axis's vertex keeps (0.5, 0.5, 0).
    EXPECT_FLOAT_EQ(c[12], 0.5f); EXPECT_FLOAT_EQ(c[13], 0.5f); EXPECT_FLOAT_EQ(c[14], 0.0f);
    // Histograms: 11 points spread over axes 0 and 1, nothing on the empty axis.
    int sum0 = 0, sum2 = 0;
    for (int b = 0; b < 100; ++b) sum0 += v.parallel_hist[static_cast<std::size_t>(b)], sum2 += v.parallel_hist[static_cast<std::size_t>(200 + b)];
    EXPECT_EQ(sum0, 11);
    EXPECT_EQ(sum2, 0);
    EXPECT_EQ(v.parallel_hist[0], 1) << "the minimum in bin 0";
    EXPECT_EQ(v.parallel_hist[99], 1) << "the maximum in bin 99";
    EXPECT_EQ(v.parallel_hist_max[0], 1);
}

TEST_F(Parallel, ThinningTakesEverySecondPointOf25000) {
    load(25000);
    create_parallel_coords(v, in, temp);
    EXPECT_EQ(v.parallel_vertex_count, 12500 * 4);
    v.parallel_all_points = true;
    create_parallel_coords(v, in, temp);
    EXPECT_EQ(v.parallel_vertex_count, 25000 * 4);
}

TEST_F(Parallel, SelectionRecoloursAndWritesMarkedEvents) {
    load(11);
    for (std::int64_t i = 0; i < 11; ++i) m.set(ch::marked_events, i, 7);
    // Axis 0 selected from its middle up: points 6 … 10 (point 5 lies just
    // below the middle, as the counts are whole: 1861 of 3723).
    v.parallel_selection_limits[0] = 1.0f, v.parallel_selection_limits[1] = 0.0f;
    // The empty axis's selection excludes 0, but an empty axis never excludes.
    v.parallel_selection_limits[4] = 1.0f, v.parallel_selection_limits[5] = 0.5f;
    v.parallel_to_marked_events = true;
    v.parallel_marked_event_value = 4;
    const ParallelOutcome out = create_parallel_coords(v, in, temp);
    EXPECT_TRUE(out.marked_events_written);
    std::vector<int> marks;
    for (std::int64_t i = 0; i < 11; ++i) marks.push_back(m.at(ch::marked_events, i));
    EXPECT_EQ(marks, (std::vector<int>{0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4})) << "outside the selection the 7s are erased";
    // Line 0 dimmed, line 10 coloured and lifted.
    const std::size_t per_line = 4;
    EXPECT_FLOAT_EQ(parallel_coords_c[0], 0.1f);
    EXPECT_FLOAT_EQ(parallel_coords_c[3], 0.05f);
    EXPECT_FLOAT_EQ(parallel_coords[2], 0.0f);
    const std::size_t last = 10 * per_line;
    EXPECT_FLOAT_EQ(parallel_coords_c[4 * last], 1.0f);
    EXPECT_FLOAT_EQ(parallel_coords_c[4 * last + 3], 0.1f);
    EXPECT_FLOAT_EQ(parallel_coords[3 * last + 2], 0.5f);
    int selected = 0;
    for (int b = 0; b < 100; ++b) selected += v.parallel_selected_hist[static_cast<std::size_t>(b)];
    EXPECT_EQ(selected, 5);
    EXPECT_EQ(temp, std::vector<std::int32_t>(11, 0)) << "writing Marked Events leaves the temporary ones";
}

TEST_F(Parallel, FilterTakesOnlyItsValueAndWritesTemporaryMarks) {
    load(11);
    for (std::int64_t i : {2, 3, 8}) m.set(ch::marked_events, i, 5);
    v.parallel_filter_on = true;
    v.parallel_filter_value = 5;
    v.parallel_temp_marked_event_value = 9;
    // Points 2, 3, 8 scale to −1, −0.67 and 1 on axis 0: the lowest is left out.
    v.parallel_selection_limits[0] = 1.0f, v.parallel_selection_limits[1] = -0.9f;
    const ParallelOutcome out = create_parallel_coords(v, in, temp);
    EXPECT_FALSE(out.marked_events_written);
    EXPECT_TRUE(out.temp_marks_written);
    EXPECT_EQ(v.parallel_vertex_count, 3 * 4);
    EXPECT_NEAR(v.parallel_axis_range[0], 2.0 / 11, 1e-3) << "the range of the filtered points";
    EXPECT_EQ(temp, (std::vector<std::int32_t>{0, 0, 0, 9, 0, 0, 0, 0, 9, 0, 0}));
    v.parallel_filter_value = 6;  // nothing has it: no lines
    create_parallel_coords(v, in, temp);
    EXPECT_EQ(v.parallel_vertex_count, 0);
    EXPECT_TRUE(parallel_coords.empty());
}

TEST_F(Parallel, ResetOpensEveryShownAxis) {
    load(3);
    v.parallel_axis_count = 4;
    for (std::size_t k = 0; k < 10; ++k) v.parallel_selection_limits[k] = 0.25f;
    parallel_coordinates_reset_manual_limits(v);
    const std::vector<float> want = {1, -1, 1, -1, 1, -1, 1, -1, 0.25f, 0.25f};
    for (std::size_t k = 0; k < 10; ++k) EXPECT_FLOAT_EQ(v.parallel_selection_limits[k], want[k]) << k;
}

}  // namespace
}  // namespace zark
