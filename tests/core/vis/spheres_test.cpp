// The sphere builders on generated channels: the ball's radius, the
// orientation sphere's spiral and change channels, the orientation-cell grid
// (its layout, the fast lookup against the ring-order scan, its limits) and
// the Dubai layers with their cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

#include "core/angle_tables.h"
#include "core/channel_catalogue.h"
#include "support/sanitizer_sizes.h"
#include "vis/histograms.h"
#include "vis/meshes.h"
#include "vis/spheres.h"

namespace zark {
namespace {

// Fixture shared by the builder tests: one channel matrix, the inputs pointing at it, and a
// visualisation whose range covers every point. Each case calls setup again, so the inputs and
// visualisation settings of one case do not reach the next.
class Spheres : public ::testing::Test {
protected:
    // Allocates n points, points the inputs at the matrix and resets the visualisation to active
    // over events 0 … n − 1. Any option a test sets on in or v before calling setup is lost.
    void setup(std::int64_t n) {
        ASSERT_TRUE(m.allocate(n));
        in = DotPlotInputs{};
        in.data = &m;
        in.points = n;
        v = Visualisation{};
        v.vis_active = true;
        v.data_start_event = 0;
        v.data_stop_event = n - 1;
    }
    // Length of point p, taken from the three doubles at 3p in the points buffer. Callers keep p
    // below point_count.
    double radius(int p) const {
        const double* q = v.buffers.points.data() + 3 * p;
        return std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    }
    ChannelMatrix m;
    DotPlotInputs in;
    Visualisation v;
};

// Ball points are unit vectors of the source, scaled by 1 + (h − lowest) × gain / (highest −
// lowest). With equal heights the spread is zero and the radius stays 1.
TEST_F(Spheres, BallRadiusFollowsTheHeight) {
    struct Case {
        const char* what;
        std::vector<int> temperature;  // height row 22, channel 6 (÷100)
        double gain_percent;
        std::vector<double> radii;
    };
    // Worked case: heights 0, 1, 2 (after ÷100), so lowest 0, highest 2. Gain 100 % gives radii 1,
    // 1 + 1/2 × 1 = 1.5 and 2. Gain 50 % gives 1, 1.25 and 1.5.
    const Case cases[] = {
        {"a constant height gives radius 1", {500, 500, 500}, 100, {1, 1, 1}},
        {"lowest 1, highest 1 + gain", {0, 100, 200}, 100, {1, 1.5, 2}},
        {"half gain", {0, 100, 200}, 50, {1, 1.25, 1.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(static_cast<std::int64_t>(c.temperature.size()));
        for (std::size_t i = 0; i < c.temperature.size(); ++i) {
            // The x component differs per point, so the directions vary while the expected radius
            // depends on the height alone.
            m.set(ch::acc_smoothed_x, static_cast<std::int64_t>(i), 1000 + 300 * static_cast<int>(i));
            m.set(ch::acc_smoothed_y, static_cast<std::int64_t>(i), -2000);
            m.set(ch::acc_smoothed_z, static_cast<std::int64_t>(i), 4096);
            m.set(ch::temperature, static_cast<std::int64_t>(i), c.temperature[i]);
        }
        // Source 0 (smoothed acceleration) for the direction and row 22 (the height, ÷100) for the
        // radius.
        v.channel_x = 0;
        v.channel_y = 22;
        // Percent of extra radius at the highest height: 100 puts the highest point at radius 2.
        v.ball_height_scale = c.gain_percent;
        calculate_opengl_ball_array_new_vis(v, in);
        ASSERT_EQ(v.point_count, static_cast<int>(c.radii.size()));
        for (std::size_t p = 0; p < c.radii.size(); ++p) EXPECT_NEAR(radius(static_cast<int>(p)), c.radii[p], 1e-12) << p;
    }
}

// Every point of a long range is placed in pieces on the point threads; a
// Marked Event filter every point passes places them one at a time. Both give
// the same points to the last bit, each the unit vector of its source times
// 1 + (h − lowest) × gain / (highest − lowest), with the same references.
TEST_F(Spheres, BallInPiecesEqualsOnePointAtATime) {
    // One source of three channels and a spread of heights. The many-heights case gives nearly
    // every point its own factor.
    struct Case {
        const char* what;
        int source;          // 0 smoothed acceleration, 1 magnetometer less its offsets
        int distinct_heights;  // few: each height's factor once; many: per point
    };
    const Case cases[] = {
        {"acceleration, few heights", 0, 50},
        {"magnetometer, many heights", 1, 1000000},
    };
    // Long enough to be split into pieces on the point threads.
    constexpr std::int64_t kN = 150000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(kN);
        // A fixed seed, so both builds and the reference sum see the same data.
        std::mt19937 rng(5);
        std::uniform_int_distribution<int> stored(-8192, 8192), height(0, c.distinct_heights - 1);
        const int first_row = c.source == 1 ? ch::mag_x : ch::acc_smoothed_x;
        for (std::int64_t i = 0; i < kN; ++i) {
            for (int a = 0; a < 3; ++a) m.set(first_row + a, i, stored(rng));
            m.set(ch::temperature, i, height(rng));
            // Every point carries Marked Event 2, so the filter of 10 set below keeps all of them.
            m.set(ch::marked_events, i, 2);
        }
        // Offsets are subtracted only for the magnetometer source. The expected vector below
        // applies them only when source is 1.
        in.magxoff = 12;
        in.magyoff = -40;
        in.magzoff = 3;
        v.channel_x = c.source;
        v.channel_y = 22;
        // A gain of 80 %, which becomes the 0.8 of the expected factor.
        v.ball_height_scale = 80;
        // The range starts at event 11: count is kN − 11 = 149989, and references count from the
        // range's start, so the point at event 11 has reference 0.
        v.data_start_event = 11;
        calculate_opengl_ball_array_new_vis(v, in);
        // Copied before the second build overwrites the buffers.
        const InstanceBuffers pieces = v.buffers;
        const std::int32_t count = v.point_count;
        // Any nonzero filter switches the builder to its point-at-a-time loop; 10 keeps every
        // point here.
        v.marked_events_filter = 10;
        calculate_opengl_ball_array_new_vis(v, in);
        ASSERT_EQ(v.point_count, count);
        ASSERT_EQ(count, kN - 11);
        // Exact equality: the pieces and the single loop must give the same bits, not merely close
        // values.
        EXPECT_TRUE(v.buffers.points == pieces.points);
        EXPECT_TRUE(v.buffers.temp_points == pieces.temp_points);
        EXPECT_TRUE(v.buffers.reference == pieces.reference);
        // Lowest and highest are taken over the range only (events 11 onward), as the builder
        // does; events 0 … 10 must not widen them.
        double lo = 1e300, hi = -1e300;
        for (std::int64_t i = 11; i < kN; ++i) {
            lo = std::min(lo, m.at(ch::temperature, i) / 100.0);
            hi = std::max(hi, m.at(ch::temperature, i) / 100.0);
        }
        int wrong = 0;
        for (std::int64_t k = 0; k < count; ++k) {
            const std::int64_t i = 11 + k;
            const double off[3] = {c.source == 1 ? 12.0 : 0.0, c.source == 1 ? -40.0 : 0.0, c.source == 1 ? 3.0 : 0.0};
            double u[3], n2 = 0;
            for (int a = 0; a < 3; ++a) {
                u[a] = m.at(first_row + a, i) - off[a];
                n2 += u[a] * u[a];
            }
            // For example, h halfway between lo and hi gives f = 1 + 0.5 × 0.8 = 1.4.
            const double f = 1 + (m.at(ch::temperature, i) / 100.0 - lo) * 0.8 / (hi - lo);
            for (int a = 0; a < 3; ++a)
                wrong += std::fabs(pieces.points[static_cast<std::size_t>(3 * k + a)] - u[a] / std::sqrt(n2) * f) > 1e-12;
            // References are the point's position in the range, not its event number.
            wrong += pieces.reference[static_cast<std::size_t>(k)] != k;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A long range whose height row holds few distinct integers (each one's
// factor is then worked out once): every radius equals the formula's for its
// point; a later build that keeps fewer points leaves nothing of the earlier
// one behind its last point, in the ball and in the orientation sphere.
TEST_F(Spheres, BallRadiiOfALongRangeAndNothingLeftBehindAFilteredBuild) {
    // With 3000 points, (i × 11) % 301 reaches every value 0 … 300, because 11 and 301 share no
    // factor. The heights therefore span exactly −1.5 … 1.5.
    constexpr std::int64_t kPoints = 3000;
    setup(kPoints);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        m.set(ch::acc_smoothed_x, i, static_cast<std::int32_t>(1000 + (i * 31) % 977));
        m.set(ch::acc_smoothed_y, i, static_cast<std::int32_t>(-2000 + (i * 17) % 501));
        m.set(ch::acc_smoothed_z, i, 4096);
        // Row values −150 … 150, which are heights −1.5 … 1.5 after ÷100.
        m.set(ch::temperature, i, static_cast<std::int32_t>((i * 11) % 301) - 150);  // -150 … 150
        // Headings are set for the orientation sphere built later on the same matrix.
        m.set(ch::heading, i, static_cast<std::int32_t>(i * 4096 % (360 * 4096)));
        // Marked Events cycle 0, 1, 2, so each value marks exactly 1000 points.
        m.set(ch::marked_events, i, static_cast<std::int32_t>(i % 3));
    }
    v.channel_x = 0;
    v.channel_y = 22;
    v.ball_height_scale = 70;
    calculate_opengl_ball_array_new_vis(v, in);
    ASSERT_EQ(v.point_count, kPoints);
    // The axis limits the builder reports for this ball, checked against ±1.5.
    EXPECT_DOUBLE_EQ(v.axis_limits[0], -1.5);
    EXPECT_DOUBLE_EQ(v.axis_limits[1], 1.5);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const double h = m.at(ch::temperature, i) / 100.0;
        // With lowest −1.5 and spread 3, a height of 0 gives 1 + 1.5 × 0.7 / 3 = 1.35.
        ASSERT_DOUBLE_EQ(radius(static_cast<int>(i)), 1.0 + (h + 1.5) * 0.7 / 3.0) << i;
    }
    // The drawing's float copy of every point.
    for (std::size_t k = 0; k < 3 * static_cast<std::size_t>(kPoints); ++k)
        ASSERT_EQ(v.buffers.temp_points[k], static_cast<float>(v.buffers.points[k])) << k;
    // Coloured by the temperature through a grey ramp: each point's entry
    // of the map is (int)(t × 999) of its share t of the range (× 0.999).
    std::vector<double> ramp(3000);
    // Only the first of each entry's three values is set, to the entry's own number. The colour's
    // first component then names the map entry each point received.
    for (int e = 0; e < 1000; ++e) ramp[static_cast<std::size_t>(3 * e)] = e;
    // The map passed to the ball builder, 1000 entries of three values.
    in.colour_bank = ramp;
    v.colour_by_channel = true;
    // Colour by row 22, the same height that sets the radius.
    v.channel_colour = 22;
    calculate_opengl_ball_array_new_vis(v, in);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        // Worked value: height 0 gives t = 0.5 × 0.999 = 0.4995, and int(0.4995 × 999) = 499, so
        // the point gets entry 499.
        const double t = (m.at(ch::temperature, i) / 100.0 + 1.5) / 3.0 * 0.999;
        // Colours hold four floats per point; the first of each four is compared.
        ASSERT_EQ(v.buffers.colours[static_cast<std::size_t>(4 * i)], static_cast<float>(static_cast<int>(t * 999.0))) << i;
    }
    // Turned off so the filtered build below is not coloured by channel.
    v.colour_by_channel = false;

    // Marked Event 2 only: a third of the points, the rest of the buffers zero.
    v.marked_events_filter = 2;
    // The buffers still hold the unfiltered build's 3000 points. The check below requires every
    // slot past the new count to be zeroed.
    calculate_opengl_ball_array_new_vis(v, in);
    ASSERT_EQ(v.point_count, kPoints / 3);
    for (std::size_t k = 3 * static_cast<std::size_t>(v.point_count); k < v.buffers.points.size(); ++k)
        ASSERT_EQ(v.buffers.points[k], 0.0) << k;
    for (std::size_t k = static_cast<std::size_t>(v.point_count); k < v.buffers.reference.size(); ++k)
        ASSERT_EQ(v.buffers.reference[k], 0) << k;
    // Event 5 is the second point with Marked Event 2, and with the range starting at 0 its
    // reference equals its event number.
    EXPECT_EQ(v.buffers.reference[1], 5) << "the second point of value 2";

    // A fresh visualisation, so the ball's filter and options do not apply to the orientation
    // sphere.
    Visualisation s;
    s.vis_active = true;
    s.data_stop_event = kPoints - 1;
    // Built from the headings set above.
    create_osphere_arrays_new_vis(s, in);
    ASSERT_EQ(s.point_count, kPoints);
    for (std::size_t k = 0; k < 3 * static_cast<std::size_t>(kPoints); ++k)
        ASSERT_EQ(s.buffers.temp_points[k], static_cast<float>(s.buffers.points[k])) << k;
    // Keeps events 1, 4, 7, …, again a third. Everything past that in the earlier full build must
    // be zero.
    s.marked_events_filter = 1;
    create_osphere_arrays_new_vis(s, in);
    ASSERT_EQ(s.point_count, kPoints / 3);
    for (std::size_t k = 3 * static_cast<std::size_t>(s.point_count); k < s.buffers.points.size(); ++k)
        ASSERT_EQ(s.buffers.points[k], 0.0) << k;
}

// round_half_away must agree with std::lround, which rounds halves away from zero, for every value
// tried.
TEST(RoundHalfAway, EqualsTheLibraryRounding) {
    // Includes ±0, halves, the largest double below 0.5 (where adding 0.5 and truncating would
    // give 1), the ends of ±4096, tiny values and a value just above 2047.5.
    std::vector<double> xs = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                              4095.5, -4095.5, 4096.0, -4096.0, 4095.499999999999, 1e-300, -1e-300, 2047.5000000000002};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> any(-4096.0, 4096.0);
    for (int k = 0; k < 20000; ++k) xs.push_back(any(rng));
    // Steps of 0.5 from −4096 to 4096, so every half in that span is tried.
    for (int k = -8192; k <= 8192; ++k) xs.push_back(k / 2.0);  // every half
    for (double x : xs) ASSERT_EQ(round_half_away(x), std::lround(x)) << x;
}

// Point 0 gets no components and is expected at the origin with radius 0. Point 1 lies along +x
// with radius 1.
TEST_F(Spheres, BallZeroVectorStaysAtTheOriginAndDeselectedCellsEmptyTheBuilders) {
    setup(2);
    m.set(ch::acc_smoothed_x, 1, 4096);
    calculate_opengl_ball_array_new_vis(v, in);
    ASSERT_EQ(v.point_count, 2);
    EXPECT_EQ(radius(0), 0.0);
    EXPECT_NEAR(radius(1), 1.0, 1e-12);

    // Every orientation cell deselected: no ball point, no histogram count.
    bool none[10] = {};
    // A selection with every entry false. The ball and the histogram below must then count
    // nothing.
    in.sky_selected = std::span<const bool>(none, 10);
    // The same two points, now built with every cell deselected.
    calculate_opengl_ball_array_new_vis(v, in);
    EXPECT_EQ(v.point_count, 0);
    // A histogram of source 4 in 5 bins. The deselection still applies, so every bin stays 0 even
    // with a nonzero acc_x.
    v.channel_x = 4;
    v.bins_x = 5;
    m.set(ch::acc_x, 1, 4096);
    create_1d2d_hist_new_vis(v, in);
    for (std::int32_t c : v.buffers.hist_counts) EXPECT_EQ(c, 0);
}

TEST_F(Spheres, OrientationSphereSpiralAndPlainRadius) {
    setup(5);
    // Heading counts are 1/4096 degree, so 4096 × 72 × i is 72i degrees: 0°, 72°, 144°, 216°,
    // 288°.
    for (int i = 0; i < 5; ++i) m.set(ch::heading, i, 4096 * 72 * i);  // 0°, 72°, …
    // Spiral: point k of n gets radius k / (n − 1) × 0.5 in the horizontal plane. Point 2 of 5 is
    // at 2/4 × 0.5 = 0.25.
    v.osphere_spiral = true;
    create_osphere_arrays_new_vis(v, in);
    ASSERT_EQ(v.point_count, 5);
    EXPECT_NEAR(radius(0), 0.0, 1e-12) << "the first point at the centre";
    EXPECT_NEAR(radius(4), 0.5, 1e-12) << "the last on the sphere";
    EXPECT_NEAR(radius(2), 0.25, 1e-12);
    // Without the spiral, every point lies on the sphere of radius 0.5.
    v.osphere_spiral = false;
    create_osphere_arrays_new_vis(v, in);
    for (int p = 0; p < 5; ++p) EXPECT_NEAR(radius(p), 0.5, 1e-12);
    // Heading 72° turns (0.5, 0, 0) in the X-Z plane.
    EXPECT_NEAR(v.buffers.points[3], 0.5 * std::cos(72 * std::numbers::pi / 180), 1e-9);
    EXPECT_NEAR(v.buffers.points[5], 0.5 * std::sin(72 * std::numbers::pi / 180), 1e-9);
}

TEST_F(Spheres, OrientationSphereChangeChannels) {
    struct Case {
        const char* what;
        // Headings are given in degrees here and stored as degrees × 4096.
        double h0, h1;        // heading degrees
        int p0, p1;           // pitch in channel 140 units
        bool abs_diff;
        std::int32_t ch62, ch63;
    };
    // Channel 62 is the pitch change and channel 63 the heading change in counts, folded to at
    // most half a turn. 359° to 1° is 2° = 8192 counts, and 10° to 190° is 180° = 737280 counts.
    const Case cases[] = {
        {"359° to 1° is 2°", 359, 1, 0, 0, false, 0, 8192},
        {"1° to 359° is 2°", 1, 359, 0, 0, false, 0, 8192},
        {"10° to 190° is 180°", 10, 190, 0, 0, false, 0, 737280},
        {"pitch falls", 0, 0, 5000, 2000, false, -3000, 0},
        {"pitch falls, made positive", 0, 0, 5000, 2000, true, 3000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(3);
        m.set(ch::heading, 1, static_cast<std::int32_t>(c.h0 * 4096));
        m.set(ch::heading, 2, static_cast<std::int32_t>(c.h1 * 4096));
        m.set(ch::pitch, 1, c.p0);
        m.set(ch::pitch, 2, c.p1);
        OsphereOptions opt;
        opt.abs_diff = c.abs_diff;
        create_osphere_arrays_new_vis(v, in, opt);
        // Both channels are read at point 2, the change from point 1 to point 2.
        EXPECT_EQ(m.at(62, 2), c.ch62);
        EXPECT_EQ(m.at(63, 2), c.ch63);
        // Point 0 has no predecessor, so its change stays 0.
        EXPECT_EQ(m.at(62, 0), 0);
    }
    // Channel 64: the cosine of the turn between neighbours, × 4096.
    setup(2);
    // A 90° turn at zero pitch: the cosine is 0, so channel 64 holds 0.
    m.set(ch::heading, 1, 90 * 4096);
    create_osphere_arrays_new_vis(v, in);
    EXPECT_EQ(m.at(64, 1), 0);
}

// Every point of a long range is built in pieces on the point threads; a
// Marked Event filter that every point passes takes the loop one point at a
// time. Both give, to the last bit, the points, references and change
// channels worked out here straight from the sine and cosine of each count.
TEST_F(Spheres, OrientationSphereInPiecesEqualsTheStraightComputation) {
    struct Case {
        const char* what;
        std::int64_t points;
        bool spiral, abs_diff, ignore_pitch;
        double heading_turns;  // headings drawn from this many turns
    };
    const Case cases[] = {
        {"plain, many pieces", 200000, false, false, false, 1.0},
        {"spiral, changes made positive", 150001, true, true, false, 1.0},
        {"pitch ignored, headings over three turns", 100000, false, false, true, 3.0},
        {"a short row of a wide range (no kept table)", 3000, false, false, false, 1.0},
    };
    // Heading counts are 1/4096 degree and pitch counts 1/500 degree; the expected points are
    // worked from these.
    constexpr double kHeadingRad = std::numbers::pi / 180.0 / 4096.0, kPitchRad = std::numbers::pi / 180.0 / 500.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setup(c.points);
        std::mt19937 rng(77);
        // Headings up to heading_turns whole turns of 360 × 4096 counts. Three turns exercise the
        // folding of changes of more than one turn.
        std::uniform_int_distribution<std::int32_t> heading(0, static_cast<std::int32_t>(c.heading_turns * 360 * 4096) - 1);
        std::uniform_int_distribution<std::int32_t> pitch(-90 * 500, 90 * 500);
        for (std::int64_t i = 0; i < c.points; ++i) {
            m.set(ch::heading, i, heading(rng));
            m.set(ch::pitch, i, pitch(rng));
            // Marked Events 1 … 3 are all nonzero, so the filter of 10 below keeps every point.
            m.set(ch::marked_events, i, 1 + static_cast<std::int32_t>(i % 3));
        }
        // Events 0 … 6 fall outside the range. The points, references and the spiral's k count
        // from event 7.
        v.data_start_event = 7;  // the range starts inside the split
        v.data_stop_event = c.points - 1;
        v.osphere_spiral = c.spiral;
        v.osphere_ignore_pitch = c.ignore_pitch;
        OsphereOptions opt;
        opt.abs_diff = c.abs_diff;
        create_osphere_arrays_new_vis(v, in, opt);
        const std::vector<double> pieces = v.buffers.points;
        const std::vector<float> pieces_drawn = v.buffers.temp_points;
        const std::vector<std::int32_t> pieces_ref = v.buffers.reference;
        std::vector<std::int32_t> pieces_changes;
        // The change rows are recorded over the whole split, so writes outside the range would
        // also be compared.
        for (int row : {62, 63, 64})
            for (std::int64_t i = 0; i < c.points; ++i) pieces_changes.push_back(m.at(row, i));
        const std::int32_t pieces_count = v.point_count;

        // Rebuilt with the point-at-a-time loop over the same data and options.
        v.marked_events_filter = 10;  // any Marked Event: every point, one at a time
        create_osphere_arrays_new_vis(v, in, opt);
        ASSERT_EQ(v.point_count, pieces_count);
        EXPECT_TRUE(v.buffers.points == pieces);
        EXPECT_TRUE(v.buffers.temp_points == pieces_drawn);
        EXPECT_TRUE(v.buffers.reference == pieces_ref);
        std::vector<std::int32_t> changes;
        for (int row : {62, 63, 64})
            for (std::int64_t i = 0; i < c.points; ++i) changes.push_back(m.at(row, i));
        EXPECT_TRUE(changes == pieces_changes);

        const std::int64_t first = 7, n = c.points - first;
        ASSERT_EQ(pieces_count, n);
        int wrong = 0;
        std::array<double, 3> before{};
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int64_t i = first + k;
            const double h = m.at(ch::heading, i) * kHeadingRad, p = c.ignore_pitch ? 0.0 : m.at(ch::pitch, i) * kPitchRad;
            const double sp = c.ignore_pitch ? 0.0 : std::sin(p), cp = c.ignore_pitch ? 1.0 : std::cos(p);
            const std::array<double, 3> dir{cp * std::cos(h), sp, cp * std::sin(h)};
            // Spiral scale k / (n − 1): 0 at the range's first point and 1 at its last.
            const double s = c.spiral ? static_cast<double>(k) / static_cast<double>(n - 1) : 1.0;
            // The spiral scales only x and z; y, from the pitch, keeps its half-radius.
            const std::array<double, 3> want{dir[0] * s * 0.5, dir[1] * 0.5, dir[2] * s * 0.5};
            for (int a = 0; a < 3; ++a) wrong += pieces[static_cast<std::size_t>(3 * k + a)] != want[static_cast<std::size_t>(a)];
            wrong += pieces_ref[static_cast<std::size_t>(k)] != i - first;
            if (k > 0) {
                std::int32_t dp = m.at(ch::pitch, i) - m.at(ch::pitch, i - 1);
                if (c.abs_diff) dp = std::abs(dp);
                // Taken modulo a whole turn (360 × 4096 = 1474560), then folded past half a turn
                // (737280). For example, a difference of 800000 counts becomes 674560.
                std::int64_t dh = std::llabs(static_cast<std::int64_t>(m.at(ch::heading, i)) - m.at(ch::heading, i - 1)) % 1474560;
                if (dh > 737280) dh = 1474560 - dh;
                // The cosine of the turn is the dot product of this direction and the previous
                // one, both unit vectors.
                double turn = dir[0] * before[0] + dir[1] * before[1] + dir[2] * before[2];
                // With abs_diff, the pitch change and the turn's cosine are both made
                // non-negative.
                if (c.abs_diff) turn = std::fabs(turn);
                wrong += m.at(62, i) != dp;
                wrong += m.at(63, i) != dh;
                wrong += m.at(64, i) != std::lround(4096.0 * turn);
            }
            // Held for the next point. The range's first point is not compared because it has no
            // predecessor inside the range.
            before = dir;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// With both angle rows covered by the kept tables, every point of a range
// is built in one pass that also writes a colour shared by every point.
// Each mix of its options, on vector registers and one point at a time,
// gives, to the last bit, the points, float copy, references, change
// channels and colours of the point-at-a-time loop followed by the colour
// pass.
TEST_F(Spheres, OrientationSphereOnePassEqualsThePointAtATimeLoopAndTheColourPass) {
    // An odd count, so the last group of vector lanes is partly filled.
    constexpr std::int64_t kPoints = 70001;
    constexpr double kPitchRad = std::numbers::pi / 180.0 / 500.0;
    constexpr std::int32_t kTurn = 360 * 4096;
    // Headings over two turns: changes of a turn and more are folded too.
    build_kept_sin_cos_table(kHeadingRadiansPerCount, CountRange{-kTurn / 2, 3 * kTurn / 2 - 1});
    // The kept pitch table spans −90° … 90° in counts of 1/500 degree, the full range drawn below.
    build_kept_sin_cos_table(kPitchRad, CountRange{-90 * 500, 90 * 500});
    std::vector<double> bank(6000);
    // Colour values e % 997 / 997, all in [0, 1). The same bank serves as the colour bank and, cut
    // to its first 3000 values, the designer map.
    for (std::size_t e = 0; e < bank.size(); ++e) bank[e] = static_cast<double>(e % 997) / 997.0;
    struct Case {
        const char* what;
        bool spiral, abs_diff, ignore_pitch, by_channel, designer;
        std::int32_t colour_position, map;
        float alpha;
        // Defaults to false, so only the last two cases draw headings over two turns.
        bool two_turns = false;  // headings from half a turn below 0 to half a turn above a whole one
    };
    const Case cases[] = {
        {"plain, one colour", false, false, false, false, false, 400, 1, 0.5f},
        {"spiral, changes made positive, designer map", true, true, false, false, true, 999, 0, 0.25f},
        {"pitch ignored, colour position off the map (its first entry)", false, false, true, false, false, 1500, 1, 1.0f},
        {"every option, coloured by time", true, true, true, true, false, 1, 1, 0.75f},
        {"plain, coloured by the heading change", false, false, false, true, false, 1, 0, 0.5f},
        {"headings over two turns", false, false, false, false, false, 400, 1, 0.5f, true},
        {"headings over two turns, changes made positive", false, true, false, false, false, 400, 1, 0.5f, true},
    };
    // Every case runs both with the widest vector registers and one point at a time.
    for (const Case& c : cases)
    for (const OsphereLanes lanes : {OsphereLanes::widest, OsphereLanes::basic}) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(lanes == OsphereLanes::widest ? "widest registers" : "one point at a time");
        setup(kPoints);
        in.colour_bank = bank;
        in.designer_map = std::span<const double>(bank).first(3000);
        std::mt19937 rng(5);
        std::uniform_int_distribution<std::int32_t> heading(c.two_turns ? -kTurn / 2 : 0,
                                                            c.two_turns ? 3 * kTurn / 2 - 1 : kTurn - 1);
        std::uniform_int_distribution<std::int32_t> pitch(-90 * 500, 90 * 500);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            m.set(ch::heading, i, heading(rng));
            m.set(ch::pitch, i, pitch(rng));
            // All points carry Marked Event 2, so a filter of 2 later keeps every one of them.
            m.set(ch::marked_events, i, 2);
        }
        // The one pass runs only when the headings' count range lies inside the kept table. If
        // they did not, the comparison below would test the loop against itself.
        ASSERT_TRUE(kept_sin_cos_table(kHeadingRadiansPerCount, count_range(m.row(ch::heading), kPoints), kPoints))
            << "the headings lie within the kept table: the one pass runs";
        v.data_start_event = 7;
        v.osphere_spiral = c.spiral;
        v.osphere_ignore_pitch = c.ignore_pitch;
        v.colour_by_channel = c.by_channel;
        v.channel_x = c.by_channel ? (c.spiral ? 48 : 51) : 4;
        v.use_designer_map = c.designer;
        v.colour_position = c.colour_position;
        v.colour_map_index = c.map;
        v.point_alpha = c.alpha;
        OsphereOptions opt;
        opt.abs_diff = c.abs_diff;
        opt.lanes = lanes;
        // Collects rows 62, 63 and 64 over the whole split in that order.
        const auto changes = [&] {
            std::vector<std::int32_t> out;
            for (int row : {62, 63, 64})
                for (std::int64_t i = 0; i < kPoints; ++i) out.push_back(m.at(row, i));
            return out;
        };
        create_osphere_arrays_new_vis(v, in, opt);
        const InstanceBuffers one_pass = v.buffers;
        const std::vector<std::int32_t> one_pass_changes = changes();
        ASSERT_EQ(v.point_count, kPoints - 7);
        // At least four colour floats for every point of the range.
        ASSERT_GE(one_pass.colours.size(), 4 * static_cast<std::size_t>(kPoints - 7));
        if (!c.by_channel) {
            const float* first = one_pass.colours.data();
            // With one shared colour, its alpha comes from point_alpha and its RGB is taken from
            // the map, so it is not all zero.
            EXPECT_EQ(first[3], c.alpha);
            EXPECT_TRUE(first[0] != 0.0f || first[1] != 0.0f || first[2] != 0.0f) << "a colour of the map";
        }

        // Every colour is overwritten with −1, so the second build must write each one again to
        // match.
        v.buffers.colours.assign(v.buffers.colours.size(), -1.0f);
        for (int row : {62, 63, 64})  // (the range's first point has no change of its own)
            for (std::int64_t i = 8; i < kPoints; ++i) m.set(row, i, -5);
        // Filter 2 keeps every point but forces the point-at-a-time loop, after which the colour
        // pass runs.
        v.marked_events_filter = 2;  // every point passes: the point-at-a-time loop
        create_osphere_arrays_new_vis(v, in, opt);
        ASSERT_EQ(v.point_count, kPoints - 7);
        EXPECT_TRUE(v.buffers.points == one_pass.points);
        EXPECT_TRUE(v.buffers.temp_points == one_pass.temp_points);
        EXPECT_TRUE(v.buffers.reference == one_pass.reference);
        EXPECT_TRUE(v.buffers.colours == one_pass.colours);
        EXPECT_TRUE(changes() == one_pass_changes);
        // The points against their own sines and cosines.
        int wrong = 0;
        const double n = static_cast<double>(kPoints - 7);
        // Every 997th point is checked against its own sine and cosine.
        for (std::int64_t k = 0; k < kPoints - 7; k += 997) {
            const std::int64_t i = 7 + k;
            const double h = m.at(ch::heading, i) * kHeadingRadiansPerCount, p = m.at(ch::pitch, i) * kPitchRad;
            const double sp = c.ignore_pitch ? 0.0 : std::sin(p), cp = c.ignore_pitch ? 1.0 : std::cos(p);
            const double s = c.spiral ? static_cast<double>(k) / (n - 1) : 1.0;
            const double want[3] = {cp * std::cos(h) * s * 0.5, sp * 0.5, cp * std::sin(h) * s * 0.5};
            for (int a = 0; a < 3; ++a) wrong += one_pass.points[static_cast<std::size_t>(3 * k + a)] != want[a];
            // The drawing's float copy must be the double rounded to float.
            wrong += one_pass.temp_points[static_cast<std::size_t>(3 * k)] != static_cast<float>(want[0]);
            wrong += one_pass.reference[static_cast<std::size_t>(k)] != k;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// At resolution 20, rings sit at polar angles π/20, 3π/20, … below π, ten in all. Each holds
// max(1, int(20 sin t)) cells, so the first ring has int(3.13) = 3.
TEST(OrientationCells, RingLayoutAtResolutionTwenty) {
    const OrientationCellGrid g = build_orientation_cells(20);
    ASSERT_EQ(g.resolution, 20);
    const double pi = std::numbers::pi;
    std::vector<int> expected;
    for (double t = pi / 20; t < pi; t += 2 * pi / 20) expected.push_back(std::max(1, static_cast<int>(20 * std::sin(t))));
    EXPECT_EQ(g.ring_count, expected);
    EXPECT_EQ(g.cells(), std::accumulate(expected.begin(), expected.end(), 0));
    // The acceptance angle is asin(2π / 20); cos_accept is its cosine.
    EXPECT_NEAR(g.cos_accept, std::cos(std::asin(2 * pi / 20)), 1e-15);
    // The first cell lies on the first ring at azimuth 0.
    EXPECT_NEAR(g.directions[0], std::cos(pi / 20 - pi), 1e-6);
    EXPECT_NEAR(g.directions[1], std::sin(pi / 20), 1e-6);
    EXPECT_NEAR(g.directions[2], 0.0, 1e-6);
}

TEST(OrientationCells, ResolutionLimits) {
    struct Case {
        int requested;
        int resolution;
    };
    // Requests below 7, including zero and negative ones, become 7; requests of 7 and 50 are kept.
    for (const Case& c : {Case{3, 7}, Case{-5, 7}, Case{0, 7}, Case{7, 7}, Case{50, 50}}) {
        SCOPED_TRACE(c.requested);
        const OrientationCellGrid g = build_orientation_cells(c.requested);
        EXPECT_EQ(g.resolution, c.resolution);
        EXPECT_TRUE(std::isfinite(g.cos_accept));
        for (int k : g.ring_count) EXPECT_GE(k, 1) << "no ring without a cell";
    }
    // A huge request is held to a resolution whose grid fits within kOrientationMaxCells cells.
    const OrientationCellGrid big = build_orientation_cells(100000);
    EXPECT_LE(big.cells(), kOrientationMaxCells);
    // Building one resolution above the capped one still gives a grid with cells.
    EXPECT_GT(build_orientation_cells(big.resolution + 1).cells(), 0);
    EXPECT_GT(big.resolution, 300);
}

TEST(OrientationCells, FastLookupEqualsTheRingOrderScan) {
    std::mt19937 rng(12345);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_int_distribution<int> stored(-8192, 8192);
    // Resolutions from the smallest allowed up to a fine grid.
    for (int r : {7, 20, 61, 400}) {
        SCOPED_TRACE(r);
        const OrientationCellGrid g = build_orientation_cells(r);
        int mismatches = 0;
        for (int k = 0; k < 10000; ++k) {
            // Three independent normal components give directions spread evenly over the sphere.
            const double x = normal(rng), y = normal(rng), z = normal(rng);
            if (g.lookup(x, y, z) != g.lookup_scan(x, y, z)) ++mismatches;
            // Stored integers, as the channels hold them.
            const double a = stored(rng), b = stored(rng), c = stored(rng);
            if (g.lookup(a, b, c) != g.lookup_scan(a, b, c)) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0);
        // Vectors a hair inside and outside a cell's acceptance angle, where
        // the nearest cells and rings decide.
        const double alpha = std::acos(g.cos_accept);
        // About 300 cells per grid, evenly spaced through the cell list.
        for (int c = 0; c < g.cells(); c += std::max(1, g.cells() / 300)) {
            const float* d = g.directions.data() + 3 * c;
            // A unit vector across the cell's direction.
            std::array<double, 3> u{-d[1], d[0], 0.0};
            if (std::fabs(d[2]) > 0.9) u = {0.0, -d[2], d[1]};
            const double un = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
            for (double off : {-1e-9, 1e-9, -1e-6, 1e-6}) {
                // Turned from the cell's direction towards u by the acceptance angle plus or minus
                // a hair, just inside or just outside the cell.
                const double t = alpha + off;
                const double x = d[0] * std::cos(t) + u[0] / un * std::sin(t), y = d[1] * std::cos(t) + u[1] / un * std::sin(t),
                             z = d[2] * std::cos(t) + u[2] / un * std::sin(t);
                EXPECT_EQ(g.lookup(x, y, z), g.lookup_scan(x, y, z)) << c << " " << off;
            }
        }
        // The poles and the cell directions themselves.
        for (const auto& d : std::vector<std::array<double, 3>>{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}})
            EXPECT_EQ(g.lookup(d[0], d[1], d[2]), g.lookup_scan(d[0], d[1], d[2]));
        for (int c = 0; c < g.cells(); c += 7) {
            const float* d = g.directions.data() + 3 * c;
            EXPECT_EQ(g.lookup(d[0], d[1], d[2]), g.lookup_scan(d[0], d[1], d[2])) << c;
        }
        // The zero vector has no direction and gets −1.
        EXPECT_EQ(g.lookup(0, 0, 0), -1);
    }
}

// The patch table finds the cell of the ring-order scan: for random
// directions and stored integers, for the cells' directions and vectors a
// hair inside and outside each one's acceptance angle, the cube's edges and
// corners (where a vector lies on two faces) and the zero vector, with
// patches of several sizes (a coarse table lists too many cells in some
// patches and searches those).
TEST(OrientationCells, PatchTableEqualsTheRingOrderScan) {
    std::mt19937 rng(2468);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_int_distribution<int> stored(-8192, 8192);
    // Up to resolution 2000, where the patch table matters most.
    for (int r : {7, 20, 61, 400, 2000}) {
        const OrientationCellGrid g = build_orientation_cells(r);
        SCOPED_TRACE(g.resolution);
        std::vector<std::array<double, 3>> vectors;
        // (Each is checked against a scan of every cell: fewer under the sanitizers.)
        for (int k = 0; k < test::full_or_sanitized(5000, 500); ++k) {
            vectors.push_back({normal(rng), normal(rng), normal(rng)});
            vectors.push_back({double(stored(rng)), double(stored(rng)), double(stored(rng))});
        }
        const double alpha = std::acos(g.cos_accept);
        // About 400 cells per grid, each with its direction and six rotations around the
        // acceptance angle.
        for (int c = 0; c < g.cells(); c += std::max(1, g.cells() / 400)) {
            const float* d = g.directions.data() + 3 * c;
            vectors.push_back({d[0], d[1], d[2]});
            std::array<double, 3> u{-d[1], d[0], 0.0};
            if (std::fabs(d[2]) > 0.9) u = {0.0, -d[2], d[1]};
            const double un = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
            for (double off : {-1e-9, 1e-9, -1e-6, 1e-6, -1e-3, 1e-3}) {
                const double a = alpha + off;
                vectors.push_back({d[0] * std::cos(a) + u[0] / un * std::sin(a), d[1] * std::cos(a) + u[1] / un * std::sin(a),
                                   d[2] * std::cos(a) + u[2] / un * std::sin(a)});
            }
        }
        // One coordinate at ±1 and the others from −1, −0.5, 0 or 1. Where a second coordinate is
        // also ±1, the vector lies on an edge or corner of two faces.
        for (double a : {-1.0, 0.0, 1.0})
            for (double b : {-1.0, -0.5, 0.0, 1.0}) {
                vectors.push_back({1, a, b});
                vectors.push_back({a, -1, b});
                vectors.push_back({a, b, 1});
            }
        vectors.push_back({0, 0, 0});
        // The corners of the patches of the table's own size, where a patch
        // reaches furthest from its centre (for the smaller grids).
        if (g.cells() < 5000) {
            // The patch side the table picks by default for this grid.
            const int side = OrientationCellPatches(g).side();
            for (int i = 0; i <= side; ++i)
                for (int j = 0; j <= side; ++j)
                    for (double e : {-1e-12, 1e-12}) {
                        // Nudged by 1e-12 on both sides of each patch boundary and clamped to the
                        // face's range −1 … 1.
                        const double a = std::clamp(-1.0 + 2.0 * i / side + e, -1.0, 1.0),
                                     b = std::clamp(-1.0 + 2.0 * j / side - e, -1.0, 1.0);
                        for (double f : {-1.0, 1.0}) {
                            vectors.push_back({f, a, b});
                            vectors.push_back({a, f, b});
                            vectors.push_back({a, b, f});
                        }
                    }
        }
        // The scan is worked out once and reused for every patch size.
        std::vector<int> scan;
        for (const auto& v : vectors) scan.push_back(g.lookup_scan(v[0], v[1], v[2]));
        // Side 0 is not checked against t.side(). Sides 1 and 3 give coarse patches that list many
        // cells, and 40 fine ones.
        for (int side : {0, 1, 3, 40}) {
            SCOPED_TRACE(side);
            const OrientationCellPatches t(g, side);
            if (side > 0) {
                EXPECT_EQ(t.side(), side);
            }
            int mismatches = 0;
            for (std::size_t k = 0; k < vectors.size(); ++k)
                mismatches += t.lookup(vectors[k][0], vectors[k][1], vectors[k][2]) != scan[k];
            EXPECT_EQ(mismatches, 0);
        }
    }
}

// Enough points for the patch table: every point's cell is the scan's, from
// each source of three channels and from the heading and pitch.
TEST_F(Spheres, CellsOfManyPointsEqualTheRingOrderScan) {
    constexpr std::int64_t kN = 60000;
    setup(kN);
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> stored(-8192, 8192);
    // Random stored values in every three-channel source row read by the sources below.
    for (int row : {ch::acc_x, ch::acc_y, ch::acc_z, ch::mag_x, ch::mag_y, ch::mag_z, 102, 103, 104})
        for (std::int64_t i = 0; i < kN; ++i) m.set(row, i, stored(rng));
    for (std::int64_t i = 0; i < kN; ++i) {
        // Headings step 97 counts per point around one turn. Pitches run −45000 … 44999 in a
        // repeating pattern.
        m.set(ch::heading, i, static_cast<std::int32_t>(i * 97 % (360 * 4096)));
        m.set(ch::pitch, i, static_cast<std::int32_t>(i % 90000) - 45000);
    }
    // Offsets that the magnetometer source subtracts, so a source that skips them would pick other
    // cells.
    in.magxoff = 300;
    in.magyoff = -120;
    in.magzoff = 7;
    const OrientationCellGrid g = build_orientation_cells(30);
    for (int source : {0, 2, 6, 8}) {
        SCOPED_TRACE(source);
        std::vector<std::int32_t> cells;
        // One cell per point of the split, in point order.
        ASSERT_TRUE(assign_orientation_cells(g, in, source, cells));
        ASSERT_EQ(static_cast<std::int64_t>(cells.size()), kN);
        int wrong = 0;
        for (std::int64_t i = 0; i < kN; ++i) {
            // The vector each source gives for point i, checked against the full scan.
            const auto d = orientation_source_vector(in, source, i);
            wrong += cells[static_cast<std::size_t>(i)] != g.lookup_scan(d[0], d[1], d[2]);
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Spheres, DubaiLayersLeaveTheFlyWireChannelsAlone) {
    setup(6);
    for (int i = 0; i < 6; ++i) {
        // Points 0 … 3 point along +x and points 4 and 5 along +y. Every point has VeDBA 2048,
        // which is 0.5 g.
        m.set(ch::acc_x, i, i < 4 ? 4096 : 0);
        m.set(ch::acc_y, i, i < 4 ? 0 : 4096);
        m.set(ch::vedba, i, 2048);
        // Rows 90 … 107 get distinct values, so any write to them by the layers shows up.
        for (int c = 90; c <= 107; ++c) m.set(c, i, 1000 + c);
    }
    const OrientationCellGrid g = build_orientation_cells(20);
    ASSERT_TRUE(calculate_dubai_new_vis(v, g, in));
    EXPECT_TRUE(v.sky_cells_valid);
    for (int i = 0; i < 6; ++i)
        for (int c = 90; c <= 107; ++c) ASSERT_EQ(m.at(c, i), 1000 + c);
    const int cell_a = g.lookup(1, 0, 0), cell_b = g.lookup(0, 1, 0);
    EXPECT_EQ(v.buffers.sky_cells[0], cell_a);
    EXPECT_EQ(v.buffers.sky_cells[5], cell_b);
    // Four points share the +x cell, the largest count.
    EXPECT_DOUBLE_EQ(v.sky_max, 4.0);
    EXPECT_DOUBLE_EQ(v.dubai_max[0], 4.0);
    EXPECT_DOUBLE_EQ(v.dubai_min[0], 0.0);
    const auto cells = static_cast<std::size_t>(g.cells());
    // The count layer is divided by its largest count: the +x cell's 4/4 = 1 and the +y cell's 2/4
    // = 0.5.
    EXPECT_FLOAT_EQ(v.buffers.sky_layers[static_cast<std::size_t>(cell_a)], 1.0f) << "count layer rescaled";
    EXPECT_FLOAT_EQ(v.buffers.sky_layers[static_cast<std::size_t>(cell_b)], 0.5f);
    // The log layer holds the log of the count, log 4 for the +x cell.
    EXPECT_FLOAT_EQ(v.buffers.sky_layers_log[static_cast<std::size_t>(cell_a)], std::log(4.0f));
    // Layer 5 sums VeDBA in g: 4 × 2048 / 4096 = 2.0 for the +x cell.
    EXPECT_DOUBLE_EQ(v.dubai_max[5], 2.0) << "VeDBA 0.5 g over four points";
    // A flat layer (all zero) rescales to zero instead of dividing by zero.
    for (std::size_t c = 0; c < cells; ++c) EXPECT_EQ(v.buffers.sky_layers[9 * cells + c], 0.0f);

    // Marked Events only.
    m.set(ch::marked_events, 5, 2);
    v.dubai_events_only = true;
    sky_scraper_adjust_range_actual_function_new_vis(v, g, in);
    EXPECT_DOUBLE_EQ(v.sky_max, 1.0);
}

TEST_F(Spheres, CancelLeavesTheLayersZeroAndInvalid) {
    setup(5000);
    for (int i = 0; i < 5000; ++i) m.set(ch::acc_x, i, 4096);
    const OrientationCellGrid g = build_orientation_cells(20);
    int calls = 0;
    // Progress reports keep going while below 50 %; the first report at 50 % or more cancels.
    const bool done = calculate_dubai_new_vis(v, g, in, [&](int percent) {
        ++calls;
        return percent < 50;
    });
    EXPECT_FALSE(done);
    // More than ten reports are expected before the cancel.
    EXPECT_GT(calls, 10) << "progress every thousandth";
    EXPECT_FALSE(v.sky_cells_valid);
    for (float x : v.buffers.sky_layers) ASSERT_EQ(x, 0.0f);
    // Rescaling after a cancel leaves the layers zero.
    sky_scraper_adjust_range_actual_function_new_vis(v, g, in);
    for (float x : v.buffers.sky_layers) ASSERT_EQ(x, 0.0f);
}

TEST_F(Spheres, SingleViewGridWritesChannel113) {
    setup(3);
    // Point 0 along +x, point 1 along −z, and point 2 left as the zero vector.
    m.set(ch::acc_x, 0, 4096);
    m.set(ch::acc_z, 1, -4096);
    const OrientationCellGrid g = build_orientation_cells(20);
    // All false going in; the call is expected to select every point.
    bool selected[3] = {false, false, false};
    std::vector<std::string> lines;
    // Source 0 with no progress callback; it reports its text lines into lines.
    ASSERT_TRUE(calculate_sky_sphere(g, in, 0, std::span<bool>(selected, 3), {}, &lines));
    EXPECT_TRUE(selected[0] && selected[1] && selected[2]);
    EXPECT_EQ(m.at(113, 0), g.lookup(1, 0, 0));
    EXPECT_EQ(m.at(113, 1), g.lookup(0, 0, -1));
    EXPECT_EQ(m.at(113, 2), 0) << "a zero vector has no cell";
    // The second line reports the grid's cell count.
    EXPECT_EQ(lines.at(1), "Buildings count: " + std::to_string(g.cells()));
}

TEST_F(Spheres, SingleViewLayersOverAWindowEqualAnInstancesOverTheSameRange) {
    // Points 0-3 towards +x, 4-7 towards +y, 8-9 towards -x; VeDBA i × 100.
    setup(10);
    for (int i = 0; i < 10; ++i) {
        // Points 0 … 3 along +x, 4 … 7 along +y, and 8 and 9 along −x. VeDBA is 100 × i and odd
        // points are marked.
        m.set(i < 4 ? ch::acc_x : i < 8 ? ch::acc_y : ch::acc_x, i, i < 8 ? 4096 : -4096);
        m.set(ch::vedba, i, 100 * i);
        m.set(ch::marked_events, i, i % 2);
    }
    const OrientationCellGrid g = build_orientation_cells(20);
    bool selected[4] = {};
    SkySphereView view;
    // The view's cells are computed once and reused by every range below.
    ASSERT_TRUE(calculate_sky_sphere(view, g, in, 0, std::span<bool>(selected, 4)));
    ASSERT_TRUE(view.cells_current(in));
    struct Case {
        const char* what;
        std::int64_t first, last;
        bool events_only;
        double sky_max, vedba_max;  // the largest count and VeDBA sum (g) of one cell
    };
    // Whole split: +x and +y each hold 4; +y's VeDBA 2200 is the largest. Window 2 … 5: +x keeps 2
    // and 3, +y 4 and 5 (900). Window 6 … 50 stops at 9: −x 8 and 9 (1700) beat +y 6 and 7. Marked
    // only: +y 5 and 7 (1200).
    const Case cases[] = {
        {"the whole split", 0, 9, false, 4, (400 + 500 + 600 + 700) / 4096.0},
        {"a window over the +x cell's end", 2, 5, false, 2, (400 + 500) / 4096.0},
        {"the window reaching past the split", 6, 50, false, 2, (800 + 900) / 4096.0},
        {"Marked Events only", 0, 9, true, 2, (500 + 700) / 4096.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sky_scraper_adjust_range_actual_function(view, in, c.first, c.last, c.events_only);
        EXPECT_DOUBLE_EQ(view.sums.sky_max, c.sky_max);
        // Layer 5 is the VeDBA sum, in g, of the fullest cell.
        EXPECT_NEAR(view.sums.max[5], c.vedba_max, 1e-6);
        // The instance's layers over the same range, from its own cells.
        v = Visualisation{};
        v.vis_active = true;
        v.data_start_event = c.first;
        v.data_stop_event = c.last;
        v.dubai_events_only = c.events_only;
        ASSERT_TRUE(calculate_dubai_new_vis(v, g, in));
        EXPECT_EQ(v.buffers.sky_layers, view.sums.layers);
        EXPECT_EQ(v.dubai_max, view.sums.max);
    }
}

TEST_F(Spheres, SingleViewKnowsCellZeroFromNoCellAndDropsStaleCells) {
    setup(3);
    const OrientationCellGrid g = build_orientation_cells(20);
    // Cell 0 points along -x (its ring is the first).
    const float* d0 = g.directions.data();
    // The cell's unit direction times 4096, truncated to integers. The assert confirms it still
    // lands in cell 0.
    m.set(ch::acc_x, 0, static_cast<int>(4096 * d0[0]));
    m.set(ch::acc_y, 0, static_cast<int>(4096 * d0[1]));
    m.set(ch::acc_z, 0, static_cast<int>(4096 * d0[2]));
    ASSERT_EQ(g.lookup(m.at(ch::acc_x, 0), m.at(ch::acc_y, 0), m.at(ch::acc_z, 0)), 0);
    bool selected[1] = {};
    SkySphereView view;
    ASSERT_TRUE(calculate_sky_sphere(view, g, in, 0, std::span<bool>(selected, 1)));
    // Channel 113 holds 0 both for cell 0 (point 0) and for no cell (point 1, a zero vector). The
    // view must keep the two apart itself.
    EXPECT_EQ(m.at(113, 0), 0);
    EXPECT_EQ(m.at(113, 1), 0) << "channel 113 reads 0 for no cell";
    sky_scraper_adjust_range_actual_function(view, in, 0, 2, false);
    // Only point 0 has a cell, so the largest count is 1.
    EXPECT_DOUBLE_EQ(view.sums.sky_max, 1.0) << "the two zero vectors have no cell";

    // Channel 113 written again (a split load clears it): the cells are stale
    // and the layers zero until the grid is computed again.
    m.set(113, 2, 0);
    EXPECT_FALSE(view.cells_current(in));
    sky_scraper_adjust_range_actual_function(view, in, 0, 2, false);
    EXPECT_DOUBLE_EQ(view.sums.sky_max, 0.0);
    for (float x : view.sums.layers) ASSERT_EQ(x, 0.0f);

    // Cancelled: invalid, layers zero.
    ASSERT_FALSE(calculate_sky_sphere(view, g, in, 0, std::span<bool>(selected, 1), [](int) { return false; }));
    EXPECT_FALSE(view.cells_current(in));
    sky_scraper_adjust_range_actual_function(view, in, 0, 2, false);
    EXPECT_DOUBLE_EQ(view.sums.sky_max, 0.0);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

TEST(DubaiMesh, TowersFollowTheChosenLayerLinearOrLogarithmic) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(11));
    // Ten points towards +x, one towards +y: counts 10 and 1.
    for (int i = 0; i < 11; ++i) m.set(i < 10 ? ch::acc_x : ch::acc_y, i, 4096);
    DotPlotInputs in;
    in.data = &m;
    in.points = 11;
    Visualisation v;
    v.vis_active = true;
    v.data_stop_event = 10;
    const OrientationCellGrid g = build_orientation_cells(20);
    ASSERT_TRUE(calculate_dubai_new_vis(v, g, in));
    // Tower length of a cell: from radius 0.25 out by 0.25 × its height.
    auto tower = [&](double x, double y, double z) {
        const int c = g.lookup(x, y, z);
        const float* d = g.directions.data() + 3 * c;
        const auto& mv = v.buffers.mesh_vertices;
        for (std::size_t k = 0; k + 5 < mv.size(); k += 6) {
            const double r0 = std::sqrt(mv[k] * mv[k] + mv[k + 1] * mv[k + 1] + mv[k + 2] * mv[k + 2]);
            const double dot = (mv[k] * d[0] + mv[k + 1] * d[1] + mv[k + 2] * d[2]) / r0;
            if (dot > 0.9999) {
                const double r1 = std::sqrt(mv[k + 3] * mv[k + 3] + mv[k + 4] * mv[k + 4] + mv[k + 5] * mv[k + 5]);
                return (r1 - 0.25) / 0.25;
            }
        }
        return 0.0;
    };
    EXPECT_EQ(v.buffers.mesh_primitive, 2);
    EXPECT_NEAR(tower(1, 0, 0), 1.0, 1e-6);
    // Linear: the +y cell's 1 over the range 0 … 10 gives 0.1.
    EXPECT_NEAR(tower(0, 1, 0), 0.1, 1e-6) << "1 of 10 over the cells' range 0 … 10";
    v.dubai_logarithmic = true;
    sky_scraper_adjust_range_actual_function_new_vis(v, g, in);
    EXPECT_NEAR(tower(1, 0, 0), 1.0, 1e-6);
    // Logarithmic: log 10 is the largest and log 1 = 0 the smallest, so the +x tower is 1 and the
    // +y tower is 0.
    EXPECT_NEAR(tower(0, 1, 0), 0.0, 1e-6) << "log 1 is the smallest log";
    // A deselected cell has no tower.
    v.buffers.sky_selected[static_cast<std::size_t>(g.lookup(1, 0, 0))] = false;
    v.dubai_logarithmic = false;
    sky_scraper_adjust_range_actual_function_new_vis(v, g, in);
    EXPECT_NEAR(tower(1, 0, 0), 0.0, 1e-6);
}

}  // namespace
}  // namespace zark
