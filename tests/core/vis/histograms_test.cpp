// The counting builders on generated channels: 1D/2D histogram cells, locked
// ranges, log heights, time bins, cumulative counts, the hull, islands and
// their Marked Events, the 3D histogram's cube and node-to-node sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "ui/control_table.h"
#include "vis/histograms.h"

namespace zark {
namespace {

class Histogram : public ::testing::Test {
protected:
    // Each call reallocates the matrix for n points and rebuilds the inputs and the visualisation,
    // so every case starts fresh. The build window covers every point, and console lines are
    // collected for later checks.
    void setup(std::int64_t n) {
        ASSERT_TRUE(m.allocate(n));
        in = DotPlotInputs{};
        in.data = &m;
        in.points = n;
        in.console = [this](std::string_view l) { console.emplace_back(l); };
        v = Visualisation{};
        v.vis_active = true;
        v.data_start_event = 0;
        v.data_stop_event = n - 1;
        v.channel_x = 4;  // Accel X
        v.channel_y = 6;  // Accel Y
    }
    // Accel X of data point i in g.
    void x_g(std::int64_t i, double g) { m.set(ch::acc_x, i, static_cast<std::int32_t>(g * 4096)); }
    // Stored values are g × 4096, truncated toward zero, so 0.5 g is stored as 2048.
    void y_g(std::int64_t i, double g) { m.set(ch::acc_y, i, static_cast<std::int32_t>(g * 4096)); }
    // Sums every histogram cell, which gives the number of points counted.
    std::int64_t total() const {
        return std::accumulate(v.buffers.hist_counts.begin(), v.buffers.hist_counts.end(), std::int64_t{0});
    }
    ChannelMatrix m;
    DotPlotInputs in;
    Visualisation v;
    std::vector<std::string> console;
};

TEST_F(Histogram, OneDimensionalCells) {
    // Each case is one 1D build: values in g, a bin count, an optional locked X range, optional
    // log heights, and the expected counts and heights.
    struct Case {
        const char* what;
        std::vector<double> values;   // Accel X in g
        int bins;
        bool lock = false;
        double lock_min = 0, lock_max = 0;
        bool log = false;
        std::vector<std::int32_t> counts;
        std::vector<double> heights{};  // empty: the counts
    };
    // Worked ranges: with 3 bins over 0 … 3 each cell is about 1 wide, so 0 and 0.5 fall in cell
    // 0, 1.2 and 1.5 in cell 1, and both 3s in cell 2. Locked to 0 … 4 with 4 bins, the values 4,
    // 5 and 6 sit at or above the maximum and are skipped. In the log case, 0 … 9 in 3 bins puts
    // the eight 4s in the middle cell, whose height is ln 8; cells holding one point get ln 1 = 0.
    const Case cases[] = {
        {"a constant channel counts nothing", {2, 2, 2, 2}, 4, false, 0, 0, false, {0, 0, 0, 0}},
        {"the largest value lands in the last cell", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, false, 0, 0, false,
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"two per cell, the maximum included", {0, 0.5, 1.2, 1.5, 3, 3}, 3, false, 0, 0, false, {2, 2, 2}},
        {"the locked range skips x at or above its maximum", {0, 1, 2, 3, 4, 5, 6}, 4, true, 0, 4, false,
         {1, 1, 1, 1}},
        {"the locked range skips x below its minimum", {-3, -1, 0, 1, 2, 3}, 3, true, 0, 3, false, {1, 1, 1}},
        {"an empty locked range counts nothing", {0, 1, 2}, 3, true, 1, 1, false, {0, 0, 0}},
        {"log heights: one point gives 0, an empty cell 0", {0, 4, 4, 4, 4, 4, 4, 4, 4, 9}, 3, false, 0, 0, true,
         {1, 8, 1}, {0.0, std::log(8.0), 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(static_cast<std::int64_t>(c.values.size()));
        for (std::size_t i = 0; i < c.values.size(); ++i) x_g(static_cast<std::int64_t>(i), c.values[i]);
        v.bins_x = c.bins;
        v.hist_log_on = c.log;
        if (c.lock) {
            // Marking the first build as done stops it from replacing the locked range with the
            // data range.
            v.hist_first_build_done = true;
            v.hist_lock_range = true;
            // channel_limits[8] and [9] hold the locked X minimum and maximum; [10] and [11] hold
            // the same for Y.
            v.channel_limits[8] = c.lock_min;
            v.channel_limits[9] = c.lock_max;
        }
        ASSERT_TRUE(create_1d2d_hist_new_vis(v, in).ran);
        EXPECT_EQ(v.buffers.hist_counts, c.counts);
        // Without log heights, the expected heights are the counts themselves.
        const std::vector<double> heights = c.heights.empty() ? std::vector<double>(c.counts.begin(), c.counts.end()) : c.heights;
        ASSERT_EQ(v.buffers.hist_heights.size(), heights.size());
        for (std::size_t k = 0; k < heights.size(); ++k) EXPECT_NEAR(v.buffers.hist_heights[k], heights[k], 1e-12) << k;
        // hist_max_height must equal the largest height in every case.
        EXPECT_DOUBLE_EQ(v.hist_max_height, *std::max_element(heights.begin(), heights.end()));
    }
}

TEST_F(Histogram, FirstBuildLocksTheDataRangeAndCumulativeCounts) {
    setup(20);
    // The range becomes 0 … 9.0009, so each of the 10 cells is about 0.9 wide.
    for (int i = 0; i < 20; ++i) x_g(i, i < 19 ? 0.0 : 9.0);  // 19 in the first cell, 1 in the last
    v.bins_x = 10;
    create_1d2d_hist_new_vis(v, in);
    EXPECT_TRUE(v.hist_first_build_done);
    EXPECT_DOUBLE_EQ(v.channel_limits[8], 0.0);
    // The data range is 9, so the stored maximum becomes 9 + 0.0001 × 9 = 9.0009.
    EXPECT_NEAR(v.channel_limits[9], 9.0009, 1e-9) << "the maximum raised by 0.0001 of the range";
    EXPECT_EQ(v.hist_cumulative.front(), 19);
    EXPECT_EQ(v.hist_cumulative.back(), 20);
    EXPECT_DOUBLE_EQ(v.hist_total, 20);
    // The cumulative count reaches 19 at cell 0. That is exactly 95 % of 20 and not above it, so
    // the 95 % cell is the last one, where 20 is reached.
    EXPECT_EQ(v.hist_cumulative_95_bin, 9) << "19 of 20 is not above 95 %";
    EXPECT_NEAR(v.hist_cumulative_share, (20 - 19) * 0.95 / 20, 1e-12);
}

TEST_F(Histogram, ThePanelShowsEachBuildsRangesAndRefusesAnEmptyLock) {
    // The builder reads and writes panel controls through this store while the scope is alive.
    ControlStore store{control_table(), polled_controls()};
    GivenControlsScope given(store);
    setup(4);
    for (int i = 0; i < 4; ++i) {
        x_g(i, 0.5 * i);   // 0 … 1.5 g
        y_g(i, -1.0 * i);  // -3 … 0 g
    }
    v.hist_2d_on = true;
    v.bins_x = 30;
    v.bins_y = 12;
    // The lock box is ticked before the first build, yet that build still takes the data range.
    store.set_checked("opengl_2dhist_lock_range_cb", true);
    ASSERT_TRUE(create_1d2d_hist_new_vis(v, in).ran);
    struct Box {
        const char* name;
        double value;
    };
    // X spans 0 … 1.5, so its maximum becomes 1.5 + 0.00015. Y spans -3 … 0, giving 0 + 0.0003. On
    // a first build the active-range and full-range boxes match, and the bin boxes echo bins_x and
    // bins_y.
    const Box boxes[] = {
        {"opengl_box4_1d2d_histplot_x_AR_start", 0.0},  {"opengl_box4_1d2d_histplot_x_AR_stop", 1.50015},
        {"opengl_box4_1d2d_histplot_y_AR_start", -3.0}, {"opengl_box4_1d2d_histplot_y_AR_stop", 0.0003},
        {"opengl_box4_1d2d_histplot_x_full_start_tb", 0.0}, {"opengl_box4_1d2d_histplot_x_full_stop_tb", 1.50015},
        {"opengl_box4_1d2d_histplot_y_full_start_tb", -3.0}, {"opengl_box4_1d2d_histplot_y_full_stop_tb", 0.0003},
        {"opengl_box4_1d2d_histplot_x_bins", 30},        {"opengl_box4_1d2d_histplot_y_bins", 12},
    };
    for (const Box& b : boxes) EXPECT_NEAR(std::stod(store.text(b.name)), b.value, 1e-9) << b.name;
    EXPECT_DOUBLE_EQ(var_1d2d_hist_x_min, 0.0) << "the first build locks the data range";
    EXPECT_NEAR(var_1d2d_hist_y_max, 0.0003, 1e-12);
    EXPECT_FALSE(hist_1d2d_locked_range_empty_x);
    EXPECT_FALSE(hist_1d2d_locked_range_empty_y);
    EXPECT_TRUE(store.checked("opengl_2dhist_lock_range_cb")) << "a usable lock stays";

    // An empty locked Y range: its boxes turn red and the lock is unticked.
    v.channel_limits[10] = v.channel_limits[11] = -1.0;
    ASSERT_TRUE(create_1d2d_hist_new_vis(v, in).ran);
    EXPECT_FALSE(hist_1d2d_locked_range_empty_x);
    EXPECT_TRUE(hist_1d2d_locked_range_empty_y);
    EXPECT_FALSE(store.checked("opengl_2dhist_lock_range_cb"));
}

TEST_F(Histogram, TimeBinsOfARangeShorterThanTheBins) {
    // Three points into 30 time bins: no division by a zero width, each point counted once.
    setup(3);
    // kHistRowTimeBins bins points by their position in the window instead of by a channel value.
    v.channel_x = kHistRowTimeBins;
    v.bins_x = 30;
    create_1d2d_hist_new_vis(v, in);
    EXPECT_EQ(total(), 3);
    // Points 0, 1 and 2 over 30 bins land at i × 30 / 3, which is cells 0, 10 and 20.
    EXPECT_EQ(v.buffers.hist_counts[0], 1);
    EXPECT_EQ(v.buffers.hist_counts[10], 1);
    EXPECT_EQ(v.buffers.hist_counts[20], 1);
}

TEST_F(Histogram, FourHundredBinsEachWay) {
    setup(400);
    for (int i = 0; i < 400; ++i) {
        x_g(i, i);
        y_g(i, i);
    }
    // 400 × 400 cells is the largest grid, with one point in each diagonal cell.
    v.hist_2d_on = true;
    v.bins_x = v.bins_y = 400;
    v.convex_hull_on = true;
    v.line_selection[399] = true;
    v.line_marked_event_value = 3;
    create_1d2d_hist_new_vis(v, in);
    ASSERT_EQ(v.buffers.hist_counts.size(), static_cast<std::size_t>(kHistMaxCells));
    // Cells are stored row by row, so cell (x, y) sits at y × bins_x + x.
    for (int i = 0; i < 400; ++i) EXPECT_EQ(v.buffers.hist_counts[static_cast<std::size_t>(i * 400 + i)], 1) << i;
    EXPECT_EQ(m.at(ch::marked_events, 399), 3) << "the last X cell can be picked";
    EXPECT_EQ(m.at(ch::marked_events, 398), 0);
}

TEST(HistogramHull, GiftWrapping) {
    using P = std::array<std::int32_t, 2>;
    // Each case gives the occupied cells and the hull vertices in the order gift_wrap_hull returns
    // them. Points lying on an edge, such as the square's side cells or the line's middle, are not
    // vertices.
    struct Case {
        const char* what;
        std::vector<P> cells;
        std::vector<P> hull;  // in the order found
    };
    std::vector<P> square;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) square.push_back({x, y});
    // The square's hull starts at (0, 0) and runs through (3, 0), (3, 3) and (0, 3). An empty set
    // yields an empty hull, and a lone cell is its own hull.
    const Case cases[] = {
        {"a filled square gives its corners", square, {{0, 0}, {3, 0}, {3, 3}, {0, 3}}},
        {"one cell", {{2, 5}}, {{2, 5}}},
        {"a line gives its two ends", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {{1, 1}, {4, 4}}},
        {"a triangle with a point inside", {{0, 0}, {4, 0}, {0, 4}, {1, 1}}, {{0, 0}, {4, 0}, {0, 4}}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gift_wrap_hull(c.cells), c.hull);
    }
}

TEST_F(Histogram, HullOfAFilledSquareCoversIt) {
    setup(16);
    for (int i = 0; i < 16; ++i) {
        // Values 0 … 3 g on both axes, over a 0 … 3.0003 range in 6 bins, land in cells 0, 1, 3
        // and 5, so 16 separate cells hold one point each.
        x_g(i, i % 4);
        y_g(i, i / 4);
    }
    v.hist_2d_on = true;
    v.bins_x = v.bins_y = 6;  // the square fills 4 × 4 of them... spread over 6 × 6 cells
    v.convex_hull_on = true;
    create_1d2d_hist_new_vis(v, in);
    std::int64_t filled = 0;
    for (std::int32_t c : v.buffers.hist_counts) filled += c > 0;
    EXPECT_EQ(filled, 16);
    // The hull's corners are the four corner cells, and hull_sum counts the 16 points inside it.
    EXPECT_EQ(v.hull_points.size(), 4u);
    EXPECT_GE(v.hull_area, 16.0f) << "every counted cell lies inside the hull";
    EXPECT_FLOAT_EQ(v.hull_sum, 16.0f);
}

// Cells (0,0) and (1,1) touch only at a corner; (3,3) stands alone.
class Islands : public Histogram {
protected:
    // Five points each go into cells (0,0), (1,1) and (3,3), and one into (2,0), over 0 … 3.0003
    // in 4 bins. With island_threshold 50, the five-point cells count and the one-point cell does
    // not.
    void SetUp() override {
        setup(16);
        int i = 0;
        for (int k = 0; k < 5; ++k, ++i) { x_g(i, 0); y_g(i, 0); }
        for (int k = 0; k < 5; ++k, ++i) { x_g(i, 1); y_g(i, 1); }
        for (int k = 0; k < 5; ++k, ++i) { x_g(i, 3); y_g(i, 3); }
        x_g(i, 2); y_g(i, 0);  // a low cell
        v.hist_2d_on = true;
        v.bins_x = v.bins_y = 4;
        v.island_on = v.island_panel_on = true;
        v.island_threshold = 50;
    }
};

TEST_F(Islands, DiagonalNeighboursFormOneIsland) {
    create_1d2d_hist_new_vis(v, in);
    // Labels 2 and 3 mark the two islands in island_label, indexed y × 4 + x; 0 marks a cell that
    // was left out.
    EXPECT_EQ(v.islands_found, 2);
    EXPECT_EQ(v.island_label[0 * 4 + 0], 2);
    EXPECT_EQ(v.island_label[1 * 4 + 1], 2);
    EXPECT_EQ(v.island_label[3 * 4 + 3], 3);
    EXPECT_EQ(v.island_label[0 * 4 + 2], 0) << "below the threshold";
}

// Points 0 … 4 sit in cell (0,0), 5 … 9 in (1,1), 10 … 14 in (3,3) and 15 in (2,0), so points 0,
// 7, 12 and 15 sample each group.
TEST_F(Islands, MarkingTheSelectedIslandWritesItsPointsOnly) {
    struct Case {
        const char* what;
        bool tag_only;
        bool all;
        std::array<std::int32_t, 4> expected;  // channel 87 at points 0, 7, 12, 15
        std::array<std::int32_t, 4> tags;
    };
    // Island 0 holds cells (0,0) and (1,1). Marking all islands writes 1 and 2 by island, and
    // node_tag records the same numbers even when tag-only leaves channel 87 unchanged.
    const Case cases[] = {
        {"selected island, Marked Event 4", false, false, {4, 4, 0, 0}, {1, 1, 0, 0}},
        {"tag only leaves channel 87 alone", true, false, {0, 0, 0, 0}, {1, 1, 0, 0}},
        {"all islands by their numbers", false, true, {1, 1, 2, 0}, {1, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs again so each case marks from fresh data and a fresh visualisation.
        SetUp();
        // The first build finds the islands; the second, with the marking requests set, writes
        // them.
        create_1d2d_hist_new_vis(v, in);  // find the islands
        v.island_selected = 0;
        v.island_marked_event_value = 4;
        v.mark_selected_island = !c.all;
        v.mark_all_islands = c.all;
        v.mark_tag_only = c.tag_only;
        const HistogramOutcome out = create_1d2d_hist_new_vis(v, in);
        const int points[4] = {0, 7, 12, 15};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(m.at(ch::marked_events, points[k]), c.expected[static_cast<std::size_t>(k)]) << points[k];
            EXPECT_EQ(v.buffers.node_tag[static_cast<std::size_t>(points[k])], c.tags[static_cast<std::size_t>(k)]) << points[k];
        }
        EXPECT_EQ(out.marked_events_changed, !c.tag_only);
        // The requests are cleared after one build, so a later build marks nothing.
        EXPECT_FALSE(v.mark_selected_island || v.mark_all_islands || v.mark_tag_only) << "one-shot requests";
    }
}

TEST_F(Islands, GridClusteringTagsEveryCellWithAHeight) {
    // A seeded generator keeps the clustering repeatable.
    Random15 rng(7);
    in.rng = &rng;
    v.clustering_on = true;
    v.node_count = 2;
    create_1d2d_hist_new_vis(v, in);
    ASSERT_EQ(v.buffers.hist_cell_node.size(), 16u);
    for (std::size_t c = 0; c < 16; ++c)
        EXPECT_EQ(v.buffers.hist_cell_node[c] > 0, v.buffers.hist_heights[c] > 0) << c;
    EXPECT_LE(v.kmeans_iterations, kHistGridClusterIterations);
}

TEST_F(Histogram, CubeCellsWithZSlowest) {
    struct Case {
        // The probe point's cell in a 2 × 2 × 2 cube has index x + 2y + 4z, so z changes slowest.
        const char* what;
        double x, y, z;  // the lone point at the top of one axis
        int cell;
    };
    const Case cases[] = {
        {"x high", 1, 0, 0, 1},
        {"y high", 0, 1, 0, 2},
        {"z high", 0, 0, 1, 4},
        {"all high", 1, 1, 1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(3);
        // Two points span every axis; the third is the probe.
        x_g(0, 0); y_g(0, 0); m.set(ch::acc_z, 0, 0);
        x_g(1, 1); y_g(1, 1); m.set(ch::acc_z, 1, 4096);
        x_g(2, c.x); y_g(2, c.y); m.set(ch::acc_z, 2, static_cast<std::int32_t>(c.z * 4096));
        v.channel_z = 8;
        v.hist3d_bins = 2;
        // The builder returns how many points fell outside the cube; here there are none.
        EXPECT_EQ(determine_3d_hist_graph_arrays_new_vis(v, in), 0);
        ASSERT_EQ(v.buffers.cube_counts.size(), 8u);
        EXPECT_EQ(v.buffers.cube_counts[0], 1);
        // Point 1 already fills cell 7, so an all-high probe raises that cell to 2.
        EXPECT_EQ(v.buffers.cube_counts[7], c.cell == 7 ? 2 : 1);
        if (c.cell != 7) {
            EXPECT_EQ(v.buffers.cube_counts[static_cast<std::size_t>(c.cell)], 1);
        }
        EXPECT_EQ(v.hist3d_count_max, c.cell == 7 ? 2 : 1);
    }
}

TEST_F(Histogram, CubeValuesThatAreNoNumberAreReportedNotCounted) {
    // Z from a differential channel holding a NaN at point 1.
    setup(3);
    for (int i = 0; i < 3; ++i) {
        x_g(i, i);
        y_g(i, i);
    }
    // Channel row 48 reads Z from the differential buffer. Point 1's NaN is returned as one point
    // outside and is not counted.
    const std::vector<float> differential{0.0f, std::nanf(""), 2.0f};
    in.differential = differential;
    in.differential_count = 1;
    v.channel_z = 48;
    v.hist3d_bins = 3;
    EXPECT_EQ(determine_3d_hist_graph_arrays_new_vis(v, in), 1);
    EXPECT_EQ(std::accumulate(v.buffers.cube_counts.begin(), v.buffers.cube_counts.end(), 0), 2);
    EXPECT_EQ(v.buffers.cube_counts[0], 1);
    // Point 0 at (0,0,0) fills cell 0, and point 2 at (2,2,2) fills (2 × 3 + 2) × 3 + 2 = 26.
    EXPECT_EQ(v.buffers.cube_counts[26], 1);
}

TEST_F(Histogram, CubeOfAFlatAxisCountsNothing) {
    setup(4);
    // Only X varies. Y and Z have a zero range, so no cell is counted.
    for (int i = 0; i < 4; ++i) x_g(i, i);
    v.channel_z = 8;
    determine_3d_hist_graph_arrays_new_vis(v, in);
    EXPECT_EQ(std::accumulate(v.buffers.cube_counts.begin(), v.buffers.cube_counts.end(), 0), 0);
}

// Long ranges of few distinct stored integers (the builders then look each
// integer's cell up instead of working it out per point): the counts must be
// those of the cell formula applied to every point, also for values that lie
// exactly on a cell edge, on the locked range's ends, with a hard-iron offset
// and with a Marked Event filter.
TEST_F(Histogram, CountsOfLongRangesEqualTheCellFormulaPointByPoint) {
    // (i × 37) mod 1001 − 400 yields every integer from -400 to 600 many times: a long range of
    // few distinct stored values.
    constexpr std::int64_t kPoints = 6000;
    struct Case {
        const char* what;
        int channel_row;   // X row (Y: Accel Y, row 6)
        bool two_d, lock;
        int bins_x, bins_y;
        double lock_x0, lock_x1, lock_y0, lock_y1;  // in g (Geomag: field units / 4096)
        int filter = 0;    // Marked Event filter
    };
    // Locking X to 100 … 700 counts in 6 bins makes each cell exactly 100 counts wide, so every
    // multiple of 100 sits on an edge where rounding decides the cell.
    const Case cases[] = {
        {"1D over the data range", 4, false, false, 7, 1, 0, 0, 0, 0},
        {"1D locked on whole hundreds: every multiple of 100 is an edge", 4, false, true, 6, 1, 100 / 4096.0,
         700 / 4096.0, 0, 0},
        {"1D of Geomag X with a hard-iron offset", 10, false, false, 400, 1, 0, 0, 0, 0},
        {"2D over the data ranges", 4, true, false, 30, 11, 0, 0, 0, 0},
        {"2D locked on both axes", 4, true, true, 5, 4, -200 / 4096.0, 300 / 4096.0, -100 / 4096.0, 300 / 4096.0},
        {"2D with a Marked Event filter", 4, true, false, 12, 12, 0, 0, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(kPoints);
        // The offset 37 is subtracted only from Geomag X (row 10), before the value is scaled.
        in.magxoff = 37;
        const int x_channel = c.channel_row == 10 ? ch::mag_x : ch::acc_x;
        for (std::int64_t i = 0; i < kPoints; ++i) {
            m.set(x_channel, i, static_cast<std::int32_t>((i * 37) % 1001) - 400);  // -400 … 600
            m.set(ch::acc_y, i, static_cast<std::int32_t>((i * 53) % 701) - 300);   // -300 … 400
            m.set(ch::marked_events, i, static_cast<std::int32_t>(i % 5));
        }
        v.channel_x = c.channel_row;
        v.hist_2d_on = c.two_d;
        v.bins_x = c.bins_x;
        v.bins_y = c.bins_y;
        v.marked_events_filter = c.filter;
        if (c.lock) {
            v.hist_first_build_done = true;
            v.hist_lock_range = true;
            v.channel_limits[8] = c.lock_x0;
            v.channel_limits[9] = c.lock_x1;
            v.channel_limits[10] = c.lock_y0;
            v.channel_limits[11] = c.lock_y1;
        }
        ASSERT_TRUE(create_1d2d_hist_new_vis(v, in).ran);

        // The cell formula, point by point.
        const double x0 = c.lock ? c.lock_x0 : v.channel_limits[0], x1 = c.lock ? c.lock_x1 : v.channel_limits[1];
        const double y0 = c.lock ? c.lock_y0 : v.channel_limits[2], y1 = c.lock ? c.lock_y1 : v.channel_limits[3];
        const int by = c.two_d ? c.bins_y : 1;
        // A value below the minimum, or at or above a locked maximum, is dropped. Any other value
        // is clamped into the last cell, which catches the data maximum.
        auto cell = [&](double x, double lo, double hi, int bins) {
            if (x < lo || (c.lock && x >= hi)) return -1;
            return std::min(static_cast<int>((x - lo) / ((hi - lo) / bins)), bins - 1);
        };
        std::vector<std::int32_t> expected(static_cast<std::size_t>(c.bins_x * by), 0);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            if (c.filter != 0 && m.at(ch::marked_events, i) != c.filter) continue;
            const double off = x_channel == ch::mag_x ? 37.0 : 0.0;
            const int col = cell((m.at(x_channel, i) - off) / 4096.0, x0, x1, c.bins_x);
            const int row = c.two_d ? cell(m.at(ch::acc_y, i) / 4096.0, y0, y1, by) : 0;
            if (col < 0 || row < 0) continue;
            ++expected[static_cast<std::size_t>(row * c.bins_x + col)];
        }
        EXPECT_EQ(v.buffers.hist_counts, expected);
        // hist_total_points counts only the points that landed in a cell.
        EXPECT_EQ(v.hist_total_points, std::accumulate(expected.begin(), expected.end(), 0));
    }
}

TEST_F(Histogram, CubeCountsOfLongRangesEqualTheCellFormulaPointByPoint) {
    constexpr std::int64_t kPoints = 6000;
    struct Case {
        const char* what;
        int bins;
        bool lock;
        int filter;
    };
    const Case cases[] = {
        {"over the data ranges", 9, false, 0},
        {"locked: values beyond a lock skipped, values inside counted", 4, true, 0},
        {"with a Marked Event filter", 25, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(kPoints);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            m.set(ch::acc_x, i, static_cast<std::int32_t>((i * 37) % 801) - 400);
            m.set(ch::acc_y, i, static_cast<std::int32_t>((i * 53) % 601) - 300);
            // Z runs 0 … 1200 counts, so each axis has a range of its own.
            m.set(ch::acc_z, i, static_cast<std::int32_t>((i * 71) % 1201));
            m.set(ch::marked_events, i, static_cast<std::int32_t>(i % 3));
        }
        v.channel_z = 8;
        v.hist3d_bins = c.bins;
        v.marked_events_filter = c.filter;
        // The locks are X -256 … 256, Y -128 … 384 and Z 0 … 1024 counts, written to
        // channel_limits[8 … 13].
        const double lock[6] = {-256 / 4096.0, 256 / 4096.0, -128 / 4096.0, 384 / 4096.0, 0.0, 1024 / 4096.0};
        if (c.lock) {
            v.hist_lock_range = true;
            for (int k = 0; k < 6; ++k) v.channel_limits[static_cast<std::size_t>(8 + k)] = lock[k];
        }
        const std::int64_t outside = determine_3d_hist_graph_arrays_new_vis(v, in);

        const int n = c.bins;
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a) {
            // When unlocked, the expected cube uses the axis_limits the build stored.
            lo[a] = c.lock ? lock[2 * a] : v.axis_limits[static_cast<std::size_t>(2 * a)];
            hi[a] = c.lock ? lock[2 * a + 1] : v.axis_limits[static_cast<std::size_t>(2 * a + 1)];
        }
        std::vector<std::int32_t> expected(static_cast<std::size_t>(n * n * n), 0);
        std::int64_t expected_outside = 0;
        const int channels[3] = {ch::acc_x, ch::acc_y, ch::acc_z};
        for (std::int64_t i = 0; i < kPoints; ++i) {
            if (c.filter != 0 && m.at(ch::marked_events, i) != c.filter) continue;
            long long idx[3];
            bool skipped = false;
            for (int a = 0; a < 3; ++a) {
                const double x = m.at(channels[a], i) / 4096.0;
                // A locked cube skips only values strictly beyond a lock, so both lock ends are
                // counted, unlike the 1D lock.
                if (c.lock && (x < lo[a] || x > hi[a])) skipped = true;
                // The cube index adds half a cell before scaling by n − 1, so values near the ends
                // round into the first and last cells. For n = 2 over 0 … 1, x = 1 gives
                // floor(1.25) = 1.
                idx[a] = static_cast<long long>(std::floor((x + (hi[a] - lo[a]) / n / 2.0 - lo[a]) / (hi[a] - lo[a]) * (n - 1)));
            }
            if (skipped) continue;
            // Indices outside 0 … n − 1 are tallied as outside, which must match the builder's
            // return value.
            if (std::min({idx[0], idx[1], idx[2]}) < 0 || std::max({idx[0], idx[1], idx[2]}) >= n) {
                ++expected_outside;
                continue;
            }
            ++expected[static_cast<std::size_t>((idx[2] * n + idx[1]) * n + idx[0])];
        }
        EXPECT_EQ(v.buffers.cube_counts, expected);
        EXPECT_EQ(outside, expected_outside);
    }
}

TEST_F(Histogram, NodeToNodeSequences) {
    setup(8);
    // From start value 1 the runs split into 1,1 then 2,2 then 3, and then 1, 2, 3: the same
    // values with durations 2,2,1 and 1,1,1.
    const int me[8] = {1, 1, 2, 2, 3, 1, 2, 3};
    for (int i = 0; i < 8; ++i) m.set(ch::marked_events, i, me[i]);
    create_node_to_node_new_vis(v, in);
    EXPECT_EQ(v.n2n_start_value, 1);
    ASSERT_EQ(v.n2n_sequences.size(), 2u);
    EXPECT_EQ(v.n2n_sequences[0].values, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(v.n2n_sequences[0].durations, (std::vector<std::int32_t>{2, 2, 1}));
    EXPECT_EQ(v.n2n_sequences[1].durations, (std::vector<std::int32_t>{1, 1, 1}));
    ASSERT_EQ(v.n2n_unique.size(), 1u);
    // Both sequences share the values 1, 2, 3, so one unique sequence is stored and matched twice,
    // and both refer to it as index 0.
    EXPECT_EQ(v.n2n_unique[0], (std::vector<std::int32_t>{3, 1, 2, 3}));
    EXPECT_EQ(v.n2n_unique_counts, std::vector<std::int32_t>{2});
    EXPECT_EQ(v.n2n_match_index, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(v.n2n_value_counts[0], 3);
    // The console must report the number of unique sequences.
    EXPECT_NE(std::find(console.begin(), console.end(), "Total number of unique stored sequences: 1"), console.end());
}

TEST_F(Histogram, NodeToNodeWithoutTheStartValueOrWithValuesBeyondTwenty) {
    setup(6);
    // No 1 occurs, so no sequence can start. 25 and -4 fall outside the 20 counted values, leaving
    // only 2, 3, 2, 3 to be tallied.
    const int me[6] = {2, 3, 25, -4, 2, 3};
    for (int i = 0; i < 6; ++i) m.set(ch::marked_events, i, me[i]);
    v.n2n_counted = true;
    v.n2n_start_value = 1;
    create_node_to_node_new_vis(v, in);
    EXPECT_TRUE(v.n2n_sequences.empty());
    EXPECT_EQ(console.back(), kNoSequencesFound);
    EXPECT_EQ(std::accumulate(v.n2n_value_counts.begin(), v.n2n_value_counts.end(), 0), 4)
        << "25 and −4 are outside the 20 values and not counted";
}

}  // namespace
}  // namespace zark
