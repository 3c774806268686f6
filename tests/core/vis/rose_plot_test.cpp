// The rose plot builder on generated headings: sectors and their folding,
// Marked Event layers, circular and axial means, the bearing-error rose.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "vis/instances.h"
#include "vis/rose_plot.h"

namespace zark {
namespace {

class RosePlot : public ::testing::Test {
protected:
    // Headings (degrees) and Marked Events of a split, one data point each.
    void load(const std::vector<double>& headings, const std::vector<int>& marks = {}) {
        const auto n = static_cast<std::int64_t>(headings.size());
        ASSERT_TRUE(m.allocate(n));
        for (std::int64_t i = 0; i < n; ++i) {
            const auto count = static_cast<std::int32_t>(std::lround(headings[static_cast<std::size_t>(i)] * 4096));
            m.set(ch::heading_smoothed, i, count);
            m.set(ch::heading, i, count);
            if (!marks.empty()) m.set(ch::marked_events, i, marks[static_cast<std::size_t>(i)]);
        }
        in = DotPlotInputs{};
        in.data = &m;
        in.points = n;
        v = Visualisation{};
        v.vis_type = 7;
        v.vis_active = true;
        v.data_start_event = 0;
        v.data_stop_event = n - 1;
    }
    // Unnormalised count of sector j of layer L.
    double sector(int L, int j) const {
        return v.buffers.points[static_cast<std::size_t>(L * v.rose_bins + j)] * v.rose_layer_max[static_cast<std::size_t>(L)];
    }
    ChannelMatrix m;
    DotPlotInputs in;
    Visualisation v;
};

TEST(RoseHalfSector, WrapsRoundTheCircle) {
    struct Case {
        double heading;
        int sectors, want;
    };
    for (const Case& c : {Case{0.0, 144, 0}, Case{1.2499, 144, 0}, Case{1.25, 144, 1}, Case{359.5, 144, 287},
                          Case{360.0, 144, 0}, Case{360.7, 144, 0}, Case{-0.5, 144, 287}, Case{-360.0, 144, 0},
                          Case{45.0, 4, 1}, Case{44.99, 4, 0}, Case{720.0, 4, 0}}) {
        EXPECT_EQ(rose_half_sector(c.heading, c.sectors), c.want) << c.heading << " of " << c.sectors;
    }
}

// The builder's half-sector of every data point equals the one of its
// heading in degrees, for sector counts that do and do not divide the
// circle's counts, across every boundary of the first sectors and past 360.
TEST_F(RosePlot, EveryCountFallsInTheHalfSectorOfItsHeading) {
    std::vector<double> headings;
    for (std::int32_t c = -20; c < 4096 * 12; c += 7) headings.push_back(c / 4096.0);
    for (std::int32_t c = 360 * 4096 - 9000; c < 360 * 4096 + 9000; c += 13) headings.push_back(c / 4096.0);
    for (int bins : {144, 7, 100, 360, 1}) {
        load(headings);
        v.rose_bins = bins;
        create_rose_plot_new_vis(v, in, {});
        for (std::size_t i = 0; i < headings.size(); ++i) {
            const double h = m.at(ch::heading_smoothed, static_cast<std::int64_t>(i)) / 4096.0;
            ASSERT_EQ(v.buffers.rose_point_sector[i], rose_half_sector(h, bins)) << h << " with " << bins << " sectors";
        }
    }
}

TEST(RoseMean, DirectionAndLengthOfSums) {
    struct Case {
        double p, q, angle, length;
    };
    for (const Case& c : {Case{0, 1, 0, 1}, Case{1, 0, 90, 1}, Case{0, -1, 180, 1}, Case{-1, 0, 270, 1},
                          Case{-0.5, 0.5, 315, std::sqrt(0.5)}, Case{0, 0, 0, 0}}) {
        const RoseMean r = rose_mean_of(c.p, c.q);
        EXPECT_NEAR(r.angle, c.angle, 1e-9) << c.p << ", " << c.q;
        EXPECT_NEAR(r.length, c.length, 1e-12);
        EXPECT_FALSE(std::isnan(r.angle));
    }
}

TEST_F(RosePlot, SectorsFoldHalfSectorsEitherSideOfTheirCentre) {
    // With 144 sectors of 2.5°: 359.5° and 0.5° both fall in sector 0, 1.3°
    // in sector 1 (centred on 2.5°), 3.7° in sector 1 too, 3.8° in sector 2.
    load({359.5, 0.5, 1.3, 3.7, 3.8, 90.0, 90.0, 90.0, 360.0});
    create_rose_plot_new_vis(v, in, {});
    ASSERT_EQ(v.rose_bins, 144);
    EXPECT_EQ(v.rose_layer_max[0], 3);
    EXPECT_EQ(v.rose_ring_max[0], 3);
    EXPECT_EQ(v.rose_layer_total[0], 9);
    EXPECT_DOUBLE_EQ(sector(0, 0), 3.0) << "359.5, 0.5 and a heading of exactly 360";
    EXPECT_DOUBLE_EQ(sector(0, 1), 2.0);
    EXPECT_DOUBLE_EQ(sector(0, 2), 1.0);
    EXPECT_DOUBLE_EQ(sector(0, 36), 3.0);
    EXPECT_DOUBLE_EQ(v.buffers.points[36], 1.0) << "sectors are shares of the fullest";
    EXPECT_DOUBLE_EQ(v.buffers.points[0], 1.0);
    const double sum = std::accumulate(v.buffers.points.begin(), v.buffers.points.begin() + 144, 0.0);
    EXPECT_NEAR(sum * 3, 9.0, 1e-12);
    for (std::size_t k = 144; k < v.buffers.points.size(); ++k) ASSERT_EQ(v.buffers.points[k], 0.0) << k;
    ASSERT_EQ(v.buffers.rose_point_sector.size(), 9u);
    EXPECT_EQ(v.buffers.rose_point_sector[0], 287);
    EXPECT_EQ(v.buffers.rose_point_sector[1], 0);
    EXPECT_EQ(v.buffers.rose_point_sector[8], 0);
}

TEST_F(RosePlot, CircularAndAxialMeans) {
    struct Case {
        std::vector<double> headings;
        double angle, length, axial_angle, axial_length;
    };
    for (const Case& c : {
             Case{{350, 10}, 0, std::cos(10 * M_PI / 180), 0, std::cos(20 * M_PI / 180)},
             Case{{0, 180}, 0, 0, 0, 1},
             Case{{90, 90, 90}, 90, 1, 90, 1},
             Case{{80, 100}, 90, std::cos(10 * M_PI / 180), 90, std::cos(20 * M_PI / 180)},
             Case{{200, 220}, 210, std::cos(10 * M_PI / 180), 30, std::cos(20 * M_PI / 180)},
         }) {
        load(c.headings);
        create_rose_plot_new_vis(v, in, {});
        // Angles compared round the circle (359.999… is 0).
        const auto circ = [](double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); };
        if (c.length > 1e-9) {
            EXPECT_LT(circ(v.rose_mean_angle[0], c.angle), 1e-6) << v.rose_mean_angle[0];
        }
        EXPECT_NEAR(v.rose_mean_length[0], c.length, 1e-6);
        EXPECT_FALSE(std::isnan(v.rose_mean_angle[0]));
        EXPECT_LT(circ(v.rose_axial_angle, c.axial_angle), 1e-6) << v.rose_axial_angle;
        EXPECT_NEAR(v.rose_axial_length, c.axial_length, 1e-6);
    }
    load({350, 10});
    create_rose_plot_new_vis(v, in, {});
    EXPECT_NEAR(v.rose_mean_length[0], 0.985, 0.0005);
}

TEST_F(RosePlot, MarkedEventLayersByFilter) {
    //            heading:  10  10  100 100 200 200 300
    //            mark:      0   2    2   3   3  12   3
    load({10, 10, 100, 100, 200, 200, 300}, {0, 2, 2, 3, 3, 12, 3});
    struct Case {
        int filter;
        std::vector<int> totals;  // layers 0 … 9
        int counted;
    };
    for (const Case& c : {Case{0, {7, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 7}, Case{3, {0, 0, 0, 3, 0, 0, 0, 0, 0, 0}, 3},
                          Case{10, {0, 0, 2, 3, 0, 0, 0, 0, 0, 0}, 5}, Case{2, {0, 0, 2, 0, 0, 0, 0, 0, 0, 0}, 2}}) {
        v.marked_events_filter = c.filter;
        create_rose_plot_new_vis(v, in, {});
        for (int L = 0; L < 10; ++L)
            EXPECT_EQ(v.rose_layer_total[static_cast<std::size_t>(L)], c.totals[static_cast<std::size_t>(L)])
                << "filter " << c.filter << " layer " << L;
        int counted = 0;
        for (int s : v.buffers.rose_point_sector) counted += s >= 0 ? 1 : 0;
        EXPECT_EQ(counted, c.counted) << "filter " << c.filter << ": a value above 9 never indexes a layer";
    }
    // Filter 10 keeps a mean per layer: layer 2 at 55° (10 and 100), layer 3 at 200°.
    v.marked_events_filter = 10;
    create_rose_plot_new_vis(v, in, {});
    EXPECT_NEAR(v.rose_mean_angle[2], 55.0, 1e-6);
    EXPECT_NEAR(v.rose_mean_angle[0], 0.0, 0.0);
    EXPECT_EQ(v.rose_axial_length, 0.0) << "no axial mean across layers";
}

// Every point in one layer, reached two ways: without a filter (layer 0)
// and with a filter whose value every point carries (that layer). Both add
// the same angles in the same order: every sector, total, mean and axial
// mean must be the same to the last bit, for ranges that start on an even
// and on an odd point, with headings beyond one turn and below zero.
TEST_F(RosePlot, AllPointsUnfilteredEqualAllPointsInOneMarkedLayer) {
    std::vector<double> headings;
    for (int i = 0; i < 5003; ++i) headings.push_back(std::fmod(i * 7.31, 400.0) - 20.0);
    load(headings, std::vector<int>(headings.size(), 6));
    for (const auto& [first, last] : {std::pair<std::int64_t, std::int64_t>{0, 5002}, {1, 5002}, {2, 4001}, {7, 7}}) {
        SCOPED_TRACE(first);
        v.data_start_event = first;
        v.data_stop_event = last;
        v.marked_events_filter = 0;
        create_rose_plot_new_vis(v, in, {});
        const Visualisation plain = v;
        v.marked_events_filter = 6;
        create_rose_plot_new_vis(v, in, {});
        const int n = v.rose_bins;
        for (int j = 0; j < n; ++j)
            ASSERT_EQ(plain.buffers.points[static_cast<std::size_t>(j)], v.buffers.points[static_cast<std::size_t>(6 * n + j)]) << j;
        EXPECT_EQ(plain.rose_layer_max[0], v.rose_layer_max[6]);
        EXPECT_EQ(plain.rose_layer_total[0], v.rose_layer_total[6]);
        EXPECT_EQ(plain.rose_mean_angle[0], v.rose_mean_angle[6]);
        EXPECT_EQ(plain.rose_mean_length[0], v.rose_mean_length[6]);
        EXPECT_EQ(plain.rose_axial_angle, v.rose_axial_angle);
        EXPECT_EQ(plain.rose_axial_length, v.rose_axial_length);
        EXPECT_EQ(plain.buffers.rose_point_sector, v.buffers.rose_point_sector);
        EXPECT_EQ(plain.rose_layer_total[0], last - first + 1);
    }
}

// A long unfiltered range is counted in pieces beside its sums; it gives
// what the one-point-at-a-time loop of a Marked Event layer gives, to the
// last bit, and its sectors are those counted here from the half-sectors.
TEST_F(RosePlot, LongUnfilteredRangeEqualsOneMarkedLayer) {
    std::vector<double> headings;
    for (int i = 0; i < 400001; ++i) headings.push_back(std::fmod(i * 0.0137 + 30 * std::sin(i * 1e-4), 720.0) - 180.0);
    load(headings, std::vector<int>(headings.size(), 3));
    for (const auto& [first, last, bins] : {std::tuple<std::int64_t, std::int64_t, int>{0, 400000, 36}, {1, 399998, 144},
                                            {65535, 200001, 7}}) {
        SCOPED_TRACE(first);
        v.data_start_event = first;
        v.data_stop_event = last;
        v.rose_bins = bins;
        v.marked_events_filter = 0;
        create_rose_plot_new_vis(v, in, {});
        const Visualisation plain = v;
        v.marked_events_filter = 3;
        create_rose_plot_new_vis(v, in, {});
        for (int j = 0; j < bins; ++j)
            ASSERT_EQ(plain.buffers.points[static_cast<std::size_t>(j)], v.buffers.points[static_cast<std::size_t>(3 * bins + j)]) << j;
        EXPECT_EQ(plain.rose_layer_total[0], v.rose_layer_total[3]);
        EXPECT_EQ(plain.rose_mean_angle[0], v.rose_mean_angle[3]);
        EXPECT_EQ(plain.rose_mean_length[0], v.rose_mean_length[3]);
        EXPECT_EQ(plain.rose_axial_angle, v.rose_axial_angle);
        EXPECT_EQ(plain.rose_axial_length, v.rose_axial_length);
        EXPECT_EQ(plain.buffers.rose_point_sector, v.buffers.rose_point_sector);
        std::vector<std::int64_t> halves(static_cast<std::size_t>(2 * bins), 0);
        for (std::int32_t b : plain.buffers.rose_point_sector) ++halves.at(static_cast<std::size_t>(b));
        const std::int64_t largest = static_cast<std::int64_t>(plain.rose_layer_max[0]);
        for (int j = 0; j < bins; ++j) {
            const std::int64_t want = halves[static_cast<std::size_t>(j == 0 ? 2 * bins - 1 : 2 * j - 1)] +
                                      halves[static_cast<std::size_t>(2 * j)];
            EXPECT_EQ(std::llround(plain.buffers.points[static_cast<std::size_t>(j)] * static_cast<double>(largest)), want) << j;
        }
        EXPECT_EQ(plain.rose_layer_total[0], last - first + 1);
    }
}

TEST_F(RosePlot, RangeFollowsTheWhiteLinesAndAnEmptyRangeCountsNothing) {
    load({10, 20, 30, 40, 50, 60});
    v.follow_white_lines = true;
    in.left_extreme = 1;
    in.white_line_1 = 3;
    in.white_line_2 = 1;
    create_rose_plot_new_vis(v, in, {});
    EXPECT_EQ(v.data_start_event, 2);
    EXPECT_EQ(v.data_stop_event, 4);
    EXPECT_EQ(v.rose_layer_total[0], 3);
    v.follow_white_lines = false;
    v.data_start_event = 4;
    v.data_stop_event = 2;
    create_rose_plot_new_vis(v, in, {});
    EXPECT_EQ(v.rose_layer_total[0], 0);
    EXPECT_EQ(v.rose_layer_max[0], 0);
    EXPECT_EQ(v.rose_mean_length[0], 0.0);
    EXPECT_FALSE(std::isnan(v.rose_mean_angle[0]));
    v.vis_active = false;
    v.rose_layer_total[0] = 77;
    create_rose_plot_new_vis(v, in, {});
    EXPECT_EQ(v.rose_layer_total[0], 77) << "an inactive instance is not built";
}

TEST_F(RosePlot, RawHeadingWhenTheSmoothedOneIsSwitchedOff) {
    load({90, 90});
    m.set(ch::heading, 0, 180 * 4096);
    m.set(ch::heading, 1, 180 * 4096);
    v.rose_bins = 4;
    create_rose_plot_new_vis(v, in, {});
    EXPECT_DOUBLE_EQ(sector(0, 1), 2.0);
    v.rose_heading_smoothed = false;
    create_rose_plot_new_vis(v, in, {});
    EXPECT_DOUBLE_EQ(sector(0, 2), 2.0);
    EXPECT_DOUBLE_EQ(sector(0, 1), 0.0);
}

TEST_F(RosePlot, BearingErrorRoseBinsErrorsByTheReckonedBearing) {
    load({45, 45, 45});
    v.bearing_error_link = true;
    v.rose_bins = 4;
    std::vector<DrCorrection> corrections(3);
    corrections[0].dr_bearing = 10, corrections[0].gps_bearing = 12;      // sector 0: 2000
    corrections[1].dr_bearing = 359, corrections[1].gps_bearing = 358.5;  // sector 0: 500
    corrections[2].dr_bearing = 360, corrections[2].gps_bearing = 355;    // 360 wraps to sector 0: 5000
    create_rose_plot_new_vis(v, in, corrections);
    EXPECT_NEAR(sector(0, 0), 7500.0, 1e-6);
    EXPECT_EQ(v.rose_layer_total[0], 7500);
    EXPECT_NEAR(v.rose_mean_angle[0], 45.0, 1e-6) << "the means are of the range's headings";
    EXPECT_NEAR(v.rose_mean_length[0], 1.0, 1e-9);
}

// Built by index over the loaded split: a rose instance is built from the
// split's headings; the request the dead reckoning makes for the slot after
// its own leaves an instance of another type as it was.
TEST(RosePlotOfTheLoad, BuildsOnlyARose) {
    constexpr std::int64_t n = 40;
    ASSERT_TRUE(graph_data.allocate(n));
    target_events = n;
    for (std::int64_t i = 0; i < n; ++i) graph_data.set(ch::heading_smoothed, i, (i < 30 ? 200 : 20) * 4096);
    myViz[0] = Visualisation{};
    myViz[1] = Visualisation{};
    myViz[0].vis_type = 2, myViz[0].vis_active = true;
    myViz[0].buffers.points = {1, 2, 3};
    myViz[1].vis_type = 7, myViz[1].vis_active = true;
    myViz[1].data_start_event = 0, myViz[1].data_stop_event = n - 1;
    myVizCreated = 2;
    create_rose_plot_new_vis(0);
    EXPECT_EQ(myViz[0].buffers.points, (std::vector<double>{1, 2, 3})) << "a dot plot is no rose";
    create_rose_plot_new_vis(1);
    EXPECT_EQ(myViz[1].rose_layer_total[0], 40);
    EXPECT_EQ(myViz[1].rose_layer_max[0], 30);
    EXPECT_DOUBLE_EQ(myViz[1].buffers.points[80], 1.0) << "200 degrees: sector 80 of 144";
    create_rose_plot_new_vis(5);  // no such instance: nothing happens
    myViz[0] = Visualisation{};
    myViz[1] = Visualisation{};
    myVizCreated = 0;
    target_events = 0;
    graph_data.release();
}

}  // namespace
}  // namespace zark
