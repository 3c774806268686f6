// What a dead-reckoning build leaves beside the track: time labels and the
// timing of each point, the bearing and range error graph, the correction
// hairs and the bookmark-category badges, against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gps/geodesy.h"
#include "vis/dead_reckoning.h"
#include "vis/dead_reckoning_outputs.h"

namespace zark {
namespace {

// Rows of time and date for `n` data points: second = i % 60, minute 4,
// hour 9, millisecond 250 × (i % 4), day 5, month 3, year 16 (the last
// data point at 23:59 on 31/12/2016).
struct TimedRows {
    explicit TimedRows(std::int64_t n) {
        for (auto& r : rows) r.assign(static_cast<std::size_t>(n), 0);
        for (std::int64_t i = 0; i < n; ++i) {
            const auto k = static_cast<std::size_t>(i);
            rows[0][k] = static_cast<std::int32_t>(i % 60);
            rows[1][k] = 4;
            rows[2][k] = 9;
            rows[3][k] = static_cast<std::int32_t>(250 * (i % 4));
            rows[4][k] = 5;
            rows[5][k] = 3;
            rows[6][k] = 16;
        }
        const auto last = static_cast<std::size_t>(n - 1);
        rows[0][last] = 59, rows[1][last] = 59, rows[2][last] = 23, rows[4][last] = 31, rows[5][last] = 12;
        ch.points = n;
        for (std::size_t f = 0; f < 7; ++f) ch.timing[f] = rows[f].data();
    }
    std::array<std::vector<std::int32_t>, 7> rows;
    DrChannels ch;
};

TEST(DrOutputs, TimeLabelsAndTheTimingOfEachPoint) {
    TimedRows t(20);
    EXPECT_EQ(dr_time_label(t.ch, 7), "05/03/16 09:04:07.750");
    EXPECT_EQ(dr_time_label(t.ch, 0), "05/03/16 09:04:00.000");
    EXPECT_EQ(dr_time_label(t.ch, 19), "31/12/16 23:59:59.750");
    EXPECT_EQ(dr_time_label(t.ch, 20), "") << "past the rows";

    const std::vector<std::int64_t> dps = {0, 7, 19, 25};
    const std::vector<float> a = dr_timing_array(t.ch, dps);
    ASSERT_EQ(a.size(), 28u);
    const float want7[7] = {7, 4, 9, 750, 5, 3, 16};
    for (int f = 0; f < 7; ++f) EXPECT_EQ(a[7 + static_cast<std::size_t>(f)], want7[f]) << "field " << f;
    EXPECT_EQ(a[14 + 2], 23.0f) << "hour of the last data point";
    for (int f = 0; f < 7; ++f) EXPECT_EQ(a[21 + static_cast<std::size_t>(f)], 0.0f) << "a point past the rows";

    // Through the builder: one timing entry per track point and the labels
    // of the range's ends.
    std::vector<std::int32_t> vedba(20, 0), heading(20, 0);
    vedba[4] = vedba[11] = 2 * 4096;
    t.ch.vedba_smoothed = vedba.data();
    t.ch.heading = heading.data();
    DrInputs in;
    in.channels = t.ch;
    in.start = 2;
    in.stop = 19;
    DrSettings s;
    s.three_d = false;
    const DrResult r = build_dead_reckoning(in, s);
    ASSERT_EQ(r.point_count, 3);
    ASSERT_EQ(r.timing.size(), 21u);
    EXPECT_EQ(r.timing[7 * 1], 4.0f) << "second of the point at data point 4";
    EXPECT_EQ(r.timing[7 * 2], 11.0f);
    EXPECT_EQ(r.timing[7 * 2 + 3], 750.0f);
    EXPECT_EQ(r.start_label, "05/03/16 09:04:02.500");
    EXPECT_EQ(r.stop_label, "31/12/16 23:59:59.750");
}

TEST(DrOutputs, BearingAndRangeErrorSeries) {
    std::vector<DrCorrection> c(3);
    const double bearing[3] = {10, 50, 20}, range[3] = {-2, 4, 1};
    for (int k = 0; k < 3; ++k) c[static_cast<std::size_t>(k)].bearing_error = bearing[k], c[static_cast<std::size_t>(k)].range_error = range[k];
    const DrErrorGraph g = dr_bearing_range_error_graph(c);
    ASSERT_EQ(g.count, 3);
    ASSERT_EQ(g.points.size(), 12u);
    ASSERT_EQ(g.colours.size(), 24u);
    // x: k / corrections over −1 … 1; y: the error between its extremes.
    const float want[12] = {-1, -1, -1.0f / 3, 1, 1.0f / 3, -0.5f,   // bearing 10, 50, 20 over 10 … 50
                            -1, -1, -1.0f / 3, 1, 1.0f / 3, 0};      // range −2, 4, 1 over −2 … 4
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(g.points[static_cast<std::size_t>(k)], want[k], 1e-6) << k;
    EXPECT_NEAR(g.mean_bearing, ((80.0 / 3 - 10) / 40 - 0.5) * 2, 1e-12) << "mean 26.67 of 10 … 50";
    EXPECT_NEAR(g.mean_range, 0.0, 1e-12) << "mean 1 of −2 … 4";
    EXPECT_EQ(g.colours[1], 1.0f) << "bearing points green";
    EXPECT_EQ(g.colours[3], 0.75f);
    EXPECT_EQ(g.colours[12], 0.8f) << "range points (0.8, 0.2, 0.3)";
    EXPECT_EQ(g.colours[14], 0.3f);

    // One correction, or all equal: the series lies on its middle line.
    const DrErrorGraph one = dr_bearing_range_error_graph(std::span(c).first(1));
    ASSERT_EQ(one.count, 1);
    EXPECT_EQ(one.points[0], -1.0f);
    EXPECT_EQ(one.points[1], 0.0f);
    EXPECT_TRUE(std::isfinite(one.mean_bearing));
    EXPECT_EQ(dr_bearing_range_error_graph({}).count, 0);
}

TEST(DrOutputs, CorrectionHairsPointAlongTheBearingErrorScaledByRange) {
    DrResult r;
    r.point_count = 4;
    r.scene = {0, 0, 0, 0.1, 0.2, 0.3, -0.5, 0.5, 0, 0.9, 0.9, 0.1};
    r.corrections.resize(3);
    r.corrections[0].mid_point = 1, r.corrections[0].bearing_error = 0, r.corrections[0].range_error = 1;
    r.corrections[1].mid_point = 2, r.corrections[1].bearing_error = 90, r.corrections[1].range_error = 3;
    r.corrections[2].mid_point = 7, r.corrections[2].bearing_error = 0, r.corrections[2].range_error = 2;
    dr_correction_hairs(r, 0.4);
    ASSERT_EQ(r.hairs.size(), 12u) << "the middle point past the track has no hair";
    ASSERT_EQ(r.hair_colours.size(), 16u);
    // The smallest range error: a hair of length 0 at its point.
    const float h0[6] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(r.hairs[static_cast<std::size_t>(k)], h0[k], 1e-6) << k;
    // The largest: the full length, due east (90°) in the box.
    const float h1[6] = {-0.5f, 0.5f, 0, -0.1f, 0.5f, 0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(r.hairs[6 + static_cast<std::size_t>(k)], h1[k], 1e-6) << k;

    // From the builder: the one-segment fixture (100 steps of 0.02 m north,
    // fixes at the start and 1 m east) reports a bearing error of 270, so its
    // one hair points west from the segment's middle point at full length.
    constexpr std::int64_t n = 101;
    std::vector<std::int32_t> vedba(n, 2048), heading(n, 0), fix(n, 0);
    std::vector<DrFix> fixes = {{0, 0, 0, 0}, {8.993216e-6, 0, 0, n - 1}};
    fix[0] = 1;
    fix[n - 1] = 2;
    DrInputs in;
    in.channels.points = n;
    in.channels.vedba_smoothed = vedba.data();
    in.channels.heading = heading.data();
    in.channels.fix_number = fix.data();
    in.fixes = fixes;
    in.start = 1;
    in.stop = n - 1;
    DrSettings s;
    s.three_d = false;
    s.dynamic_speed.fill(false);
    s.coefficient.fill(0.02);
    s.gps_correction = true;
    s.hairs_length = 0.25;
    const DrResult b = build_dead_reckoning(in, s);
    ASSERT_EQ(b.corrections.size(), 1u);
    EXPECT_NEAR(b.corrections[0].bearing_error, 270, 1e-6);
    ASSERT_EQ(b.hairs.size(), 6u);
    const auto mid = static_cast<std::size_t>(b.corrections[0].mid_point);
    EXPECT_EQ(mid, 50u);
    EXPECT_NEAR(b.hairs[0], b.scene[3 * mid], 1e-6);
    EXPECT_NEAR(b.hairs[3] - b.hairs[0], -0.25, 1e-6);
    EXPECT_NEAR(b.hairs[4] - b.hairs[1], 0, 1e-6);
    // The error graph of one correction.
    EXPECT_EQ(b.error_graph.count, 1);
}

TEST(DrOutputs, BadgesAtTheMiddleOfEachCategoryRun) {
    // Channel 72 over 12 data points: runs of 2 (2 … 4), 5 (6 … 7) and 3 (10 … 11).
    std::vector<std::int32_t> categ = {0, 0, 2, 2, 2, 0, 5, 5, 0, 0, 3, 3};
    DrChannels ch;
    ch.points = 12;
    ch.bookmark_category = categ.data();
    // Track points at data points 1, 3, 5, 8 (scene x = point index / 10).
    DrResult r;
    r.point_count = 4;
    r.data_points = {1, 3, 5, 8};
    for (int k = 0; k < 4; ++k) r.scene.insert(r.scene.end(), {k / 10.0, -k / 10.0, k / 100.0});
    const DrBadges b = dr_show_bookmark_categs(ch, r, 0, 11, 0.7f);
    ASSERT_EQ(b.data_point.size(), 3u);
    EXPECT_EQ(b.data_point, (std::vector<std::int64_t>{3, 6, 10}));
    EXPECT_EQ(b.category, (std::vector<std::int32_t>{2, 5, 3}));
    ASSERT_EQ(b.x.size(), 6u);
    // Run 2's middle (3) is track point 1; run 5's (6) the first point after
    // it, 3; run 3's (10) is past the track: the first point.
    const float x[6] = {0.1f, 0.1f, 0.3f, 0.3f, 0, 0};
    const float z[6] = {0.01f, 0.7f, 0.03f, 0.7f, 0, 0.7f};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(b.x[static_cast<std::size_t>(k)], x[k], 1e-6) << k;
        EXPECT_NEAR(b.y[static_cast<std::size_t>(k)], -x[k], 1e-6) << k;
        EXPECT_NEAR(b.z[static_cast<std::size_t>(k)], z[k], 1e-6) << k;
    }
    // A range that cuts a run: only the part inside counts.
    const DrBadges cut = dr_show_bookmark_categs(ch, r, 4, 7, 0.5f);
    EXPECT_EQ(cut.data_point, (std::vector<std::int64_t>{4, 6}));
    EXPECT_EQ(cut.category, (std::vector<std::int32_t>{2, 5}));
    // No row, or no track: no badges.
    ch.bookmark_category = nullptr;
    EXPECT_TRUE(dr_show_bookmark_categs(ch, r, 0, 11, 0.7f).data_point.empty());
}

TEST(DrOutputs, TurningPointMarkersAtTheFirstTrackPointFromEach) {
    // Turning points flagged at data points 0, 3, 6 and 11 of 12; track points
    // at data points 1, 3, 5, 8 (scene x = point index / 10).
    std::unique_ptr<bool[]> flags(new bool[12]());
    for (int i : {0, 3, 6, 11}) flags[static_cast<std::size_t>(i)] = true;
    const std::span<const bool> detected(flags.get(), 12);
    DrResult r;
    r.point_count = 4;
    r.data_points = {1, 3, 5, 8};
    for (int k = 0; k < 4; ++k) r.scene.insert(r.scene.end(), {k / 10.0, -k / 10.0, k / 100.0});
    struct Case {
        std::int64_t start, stop;
        std::vector<std::int32_t> label, at_dp, point;
    };
    const Case cases[] = {
        // 0 -> point 0 (data point 1); 3 -> point 1 exactly; 6 -> point 3; 11 past the track: point 0, data point 0.
        {0, 11, {0, 3, 6, 11}, {1, 3, 8, 0}, {0, 1, 3, 0}},
        {5, 2, {3}, {3}, {1}},       // the range either way round, both ends counted
        {7, 10, {}, {}, {}},         // no turning point inside
        {-5, 40, {0, 3, 6, 11}, {1, 3, 8, 0}, {0, 1, 3, 0}},  // clamped to the split
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " .. " + std::to_string(c.stop));
        const DrTurningPoints t = dr_turning_point_markers(detected, r, c.start, c.stop);
        EXPECT_EQ(t.label, c.label);
        EXPECT_EQ(t.at_dp, c.at_dp);
        EXPECT_EQ(t.point, c.point);
        ASSERT_EQ(t.x.size(), c.point.size());
        for (std::size_t k = 0; k < c.point.size(); ++k) {
            EXPECT_NEAR(t.x[k], c.point[k] / 10.0, 1e-6);
            EXPECT_NEAR(t.y[k], -c.point[k] / 10.0, 1e-6);
            EXPECT_NEAR(t.z[k], c.point[k] / 100.0, 1e-6);
        }
    }
    // No flags or no track: no markers.
    EXPECT_TRUE(dr_turning_point_markers({}, r, 0, 11).label.empty());
    EXPECT_TRUE(dr_turning_point_markers(detected, DrResult{}, 0, 11).label.empty());
}

TEST(DrOutputs, ScaleBarLabels) {
    const struct {
        double width, length;
        const char* label;
    } cases[] = {
        {1000, 2, "500 m"}, {100, 2, "50.00 m"}, {400, 1, "100.00 m"}, {404, 1, "101 m"},
        {64, 1, "16.00 m"}, {12345.6, 4, "12346 m"}, {0, 1, "0.00 m"},
    };
    for (const auto& c : cases) EXPECT_EQ(dr_scale_bar_label(c.width, c.length), c.label) << c.width << " m, " << c.length;
}

}  // namespace
}  // namespace zark
