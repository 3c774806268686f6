// The heading pass cut into point blocks on threads gives the rows of a
// single pass over the points, bit for bit: dead readings at block edges take
// their predecessor's values across the edge, and the angular velocity reads
// the directions of points a step back in the previous block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../channels/channel_fixture.h"
#include "channels/dynamic_acceleration.h"
#include "channels/later_steps.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/fixed_point.h"
#include "core/point_blocks.h"
#include "core/state.h"
#include "orientation/angle_smoothing.h"
#include "orientation/heading.h"
#include "channels/heading_unit_vectors.h"
#include "orientation/state.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

constexpr std::int64_t kPoints = 200003;  // not a multiple of any block count

// A tumbling logger with noise and runs of dead readings (zero vectors) of
// up to 40 points (40 at the start), a few of them placed on every edge of 2 to 8 blocks.
void generate_tumbling_split() {
    load_empty_split(kPoints);
    std::mt19937 gen(5);
    std::normal_distribution<double> noise(0.0, 0.05);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const double t = static_cast<double>(i);
        const double psi = t / 300.0, theta = 1.4 * std::sin(t / 170.0), phi = 3.0 * std::sin(t / 410.0);
        const double acc[3] = {std::sin(theta) + noise(gen), -std::cos(theta) * std::sin(phi) + noise(gen),
                               -std::cos(theta) * std::cos(phi) + noise(gen)};
        const double mag[3] = {0.5 * std::cos(psi) + noise(gen), 0.5 * std::sin(psi) + noise(gen), 0.87 + noise(gen)};
        for (int k = 0; k < 3; ++k) {
            graph_data.set(130 + k, i, static_cast<std::int32_t>(acc[k] * 4096.0));
            graph_data.set(ch::mag_smoothed_x + k, i, static_cast<std::int32_t>(mag[k] * 32768.0));
        }
        graph_data.set(ch::heading_smoothed, i, static_cast<std::int32_t>(std::fmod(t * 0.37, 360.0) * 4096));
        graph_data.set(ch::pitch_smoothed, i, static_cast<std::int32_t>(85 * std::sin(t / 90.0) * 500));
    }
    std::vector<std::int64_t> starts = {0, 17};
    for (int blocks = 2; blocks <= 8; ++blocks)
        for (int c = 1; c < blocks; ++c) starts.push_back(chunk_begin(kPoints, blocks, c) - 1);
    std::uniform_int_distribution<std::int64_t> anywhere(0, kPoints - 50), length(1, 40);
    for (int k = 0; k < 200; ++k) starts.push_back(anywhere(gen));
    for (std::int64_t s : starts) {
        const std::int64_t e = std::min(kPoints, s + (s == 0 ? 40 : length(gen)));
        for (std::int64_t i = s; i < e; ++i)
            for (int c : {130, 131, 132}) graph_data.set(c, i, 0);
    }
    // Repeated directions, so that equal neighbours a step apart give 0.
    for (std::int64_t i = 50000; i < 50500; ++i) {
        graph_data.set(ch::heading_smoothed, i, 7 * 4096);
        graph_data.set(ch::pitch_smoothed, i, 1000);
    }
}

struct PassRows {
    std::vector<std::int32_t> heading, pitch, roll, angular_velocity;
    double pitch_3d, roll_3d;
    std::array<float, 9> dcm;
};

std::vector<std::int32_t> row_of(int channel, std::int64_t points = kPoints) {
    return {graph_data.row(channel), graph_data.row(channel) + points};
}

PassRows run_pass(int threads) {
    set_point_block_threads(threads);
    magnetic_heading_correction = false;
    calculate_magnetic_heading();
    set_point_block_threads(0);
    return {row_of(ch::heading), row_of(ch::pitch), row_of(ch::roll), row_of(ch::angular_velocity),
            compass_heading_pitch, compass_heading_roll, dcm_3x3};
}

TEST(HeadingBlocks, EveryThreadCountGivesTheRowsOfOnePass) {
    generate_tumbling_split();
    orientation_controls.compass_heading_acc_smoothing_slider = 20;
    orientation_controls.compass_heading_pitch_offset_tb = "2.5";
    orientation_controls.orientation_scene_VL_compass_offset_tb = "30";
    angular_velocity_stepping_slider_val = 37;
    const PassRows one = run_pass(1);
    // The run of dead readings at the start keeps the offset angles; the
    // pass did compute the rest.
    const std::int64_t d = heading_edge_band();
    EXPECT_EQ(one.pitch[static_cast<std::size_t>(d)], to_channel(2.5 * 500.0));
    EXPECT_GT(std::count_if(one.heading.begin(), one.heading.end(), [](std::int32_t h) { return h != 0; }),
              kPoints * 9 / 10);
    for (int threads : {2, 3, 7, 8}) {
        const PassRows many = run_pass(threads);
        EXPECT_EQ(many.heading, one.heading) << threads << " threads";
        EXPECT_EQ(many.pitch, one.pitch) << threads << " threads";
        EXPECT_EQ(many.roll, one.roll) << threads << " threads";
        EXPECT_EQ(many.angular_velocity, one.angular_velocity) << threads << " threads";
        EXPECT_EQ(many.pitch_3d, one.pitch_3d);
        EXPECT_EQ(many.roll_3d, one.roll_3d);
        EXPECT_EQ(many.dcm, one.dcm);
    }
}

// The quaternion algorithm's headings lie within one circle of counts, [0,
// 360 x 4096), whatever the readings (the pass with no heading offset leaves
// them as they are without looking): readings of any size and sign, tiny ones,
// vectors along one axis and parallel ones, on 1 and 8 threads.
TEST(HeadingBlocks, QuaternionHeadingsLieWithinACircleForAnyReadings) {
    constexpr std::int64_t kAny = 100003;
    load_empty_split(kAny);
    std::mt19937 gen(31);
    std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                    std::numeric_limits<std::int32_t>::max());
    std::uniform_int_distribution<std::int32_t> tiny(-3, 3);
    for (std::int64_t i = 0; i < kAny; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int kind = static_cast<int>(i % 5);
            std::int32_t a = kind == 0 ? any(gen) : kind == 1 ? tiny(gen) : (k == kind - 2 ? any(gen) : 0);
            std::int32_t m = kind == 4 ? a : (kind == 0 ? any(gen) : tiny(gen) * 4096);
            graph_data.set(130 + k, i, a);
            graph_data.set(ch::mag_smoothed_x + k, i, m);
        }
    }
    orientation_controls.compass_heading_acc_smoothing_slider = 2;
    orientation_controls.orientation_scene_VL_compass_offset_tb = "0";
    for (int threads : {1, 8}) {
        const PassRows rows = run_pass(threads);
        const auto [lo, hi] = std::minmax_element(rows.heading.begin(), rows.heading.end());
        EXPECT_GE(*lo, 0) << threads << " threads";
        EXPECT_LT(*hi, 360 * 4096) << threads << " threads";
        EXPECT_GT(*hi, 300 * 4096) << threads << " threads: headings all round the circle";
    }
}

// The angular velocity point by point from its definition: the angle between
// the body directions of points i - step and i (0 where they are equal).
TEST(HeadingBlocks, AngularVelocityEqualsThePointByPointDefinition) {
    generate_tumbling_split();
    constexpr double kDegreesPerRadian = 57.295780490442965;
    for (int step : {1, 37, 100}) {
        angular_velocity_stepping_slider_val = step;
        const PassRows rows = run_pass(8);
        const std::int32_t* h = graph_data.row(ch::heading_smoothed);
        const std::int32_t* p = graph_data.row(ch::pitch_smoothed);
        auto direction = [&](std::int64_t i) {
            const double hr = h[i] / 4096.0 / kDegreesPerRadian, pr = p[i] / 500.0 / kDegreesPerRadian;
            return std::array<double, 3>{std::sin(pr), std::cos(pr) * std::cos(hr), std::cos(pr) * std::sin(hr)};
        };
        std::int64_t mismatches = 0, zeros = 0;
        for (std::int64_t i = 0; i < kPoints; ++i) {
            std::int32_t expected = 0;
            if (i >= step) {
                const auto u = direction(i), w = direction(i - step);
                if (u != w) {
                    const double dot = std::clamp(u[0] * w[0] + u[1] * w[1] + u[2] * w[2], -1.0, 1.0);
                    expected = to_channel(std::acos(dot) * kDegreesPerRadian * 4096.0);
                }
            }
            zeros += expected == 0;
            mismatches += rows.angular_velocity[static_cast<std::size_t>(i)] != expected;
        }
        EXPECT_EQ(mismatches, 0) << "step " << step;
        // Equal directions (angular velocity 0) come only from the runs of
        // dead readings, whose smoothed heading and pitch hold still: about 2%.
        EXPECT_LT(zeros, kPoints / 40) << "step " << step;
    }
}

// The angular velocity of hand-made smoothed rows (the recording carries its
// heading, so the pass reads them as given) against the definition point by
// point: runs of one direction (0), opposite directions (an angle of 180
// degrees, the cosine clamped at -1), neighbouring counts whose unit vectors'
// dot product rounds above 1 (clamped at 1), the poles (every heading one
// direction), and rows whose counts reach so far that no sine table is kept
// for them. Every step, thread count and row length up to and beyond a
// stretch of points.
TEST(HeadingBlocks, AngularVelocityOfEdgeDirectionsEqualsTheDefinition) {
    constexpr double kDegreesPerRadian = 57.295780490442965;
    std::mt19937 gen(23);
    std::uniform_int_distribution<std::int32_t> any_heading(0, 360 * 4096 - 1), any_pitch(-45000, 45000);
    // Far counts force the pass to work out the sines itself (no table).
    enum class Far { none, heading, both };
    struct Case {
        std::int64_t points;
        int step;
        Far far;
    };
    const Case cases[] = {{20000, 1, Far::none},  {20000, 37, Far::none},  {20000, 100, Far::none},
                          {8293, 100, Far::none}, {101, 100, Far::none},   {100, 100, Far::none},
                          {3000, 7, Far::heading}, {20000, 100, Far::both}, {2, 1, Far::both}};
    std::int64_t clamped = 0;  // points whose dot product lies outside [-1, 1]
    for (const Case& c : cases) {
        load_empty_split(c.points);
        std::int32_t* h = graph_data.row(ch::heading_smoothed);
        std::int32_t* p = graph_data.row(ch::pitch_smoothed);
        for (std::int64_t i = 0; i < c.points; ++i) {
            const std::int64_t before = i - c.step;
            switch (i % 6) {
            case 0:  // the direction a step back
                h[i] = before >= 0 ? h[before] : any_heading(gen);
                p[i] = before >= 0 ? p[before] : any_pitch(gen);
                break;
            case 1:  // the opposite one
                h[i] = before >= 0 ? (h[before] + 180 * 4096) % (360 * 4096) : any_heading(gen);
                p[i] = before >= 0 ? -p[before] : 0;
                break;
            case 2:  // a count or two away, level
                h[i] = before >= 0 ? h[before] + 1 + static_cast<std::int32_t>(i % 2) : any_heading(gen);
                p[i] = before >= 0 ? p[before] : 0;
                break;
            case 3:  // straight up or down, at any heading
                h[i] = any_heading(gen);
                p[i] = i % 12 == 3 ? 45000 : -45000;
                break;
            default: h[i] = any_heading(gen), p[i] = any_pitch(gen);
            }
        }
        if (c.far != Far::none) h[c.points / 2] = -2000000000;
        if (c.far == Far::both) p[c.points - 1] = 2000000000;
        angular_velocity_stepping_slider_val = c.step;
        do_not_calc_heading = true;
        auto direction = [&](std::int64_t i) {
            const double hr = h[i] / 4096.0 / kDegreesPerRadian, pr = p[i] / 500.0 / kDegreesPerRadian;
            return std::array<double, 3>{std::sin(pr), std::cos(pr) * std::cos(hr), std::cos(pr) * std::sin(hr)};
        };
        std::vector<std::int32_t> want(static_cast<std::size_t>(c.points), 0);
        std::int64_t same = 0;
        for (std::int64_t i = c.step; i < c.points; ++i) {
            const auto u = direction(i), w = direction(i - c.step);
            if (u == w) {
                ++same;
                continue;
            }
            const double dot = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
            clamped += std::fabs(dot) > 1.0;
            want[static_cast<std::size_t>(i)] = to_channel(std::acos(std::clamp(dot, -1.0, 1.0)) * kDegreesPerRadian * 4096.0);
        }
        const std::string what = std::to_string(c.points) + " points, step " + std::to_string(c.step);
        if (c.points > 1000) {
            EXPECT_GT(same, c.points / 10) << what;
        }
        for (const int threads : {1, 8}) {
            set_point_block_threads(threads);
            calculate_magnetic_heading();
            set_point_block_threads(0);
            EXPECT_EQ(row_of(ch::angular_velocity, c.points), want) << what << ", " << threads << " threads";
        }
    }
    EXPECT_GT(clamped, 20);
    do_not_calc_heading = false;
}

// The Kalman filter of the smoothed heading starts once that row is whole and
// runs beside the roll's smoothing, AAV and the angular velocity: at every
// thread count, with circular and linear roll smoothing, the pass leaves the
// rows and running sums of the plain order (each smoothing, then the filter,
// one after the other) and asks for the same follow-ups.
TEST(HeadingBlocks, KalmanBesideTheOtherPassesGivesThePlainOrder) {
    generate_tumbling_split();
    const auto n = static_cast<std::size_t>(kPoints);
    const double heading_rad = std::numbers::pi / (180.0 * 4096.0), roll_rad = std::numbers::pi / (180.0 * 500.0);
    std::optional<LaterStepCounts> first_counts;
    // The roll's smoothing mode is put back as it was found: other tests
    // in this process load with the mode a load starts from.
    const float roll_mode = _3d_2d_amp_offs_sliders[passes_row::roll_smoothed][25];
    for (const bool circular_roll : {true, false}) {
        _3d_2d_amp_offs_sliders[passes_row::roll_smoothed][25] = circular_roll ? 1.0f : 0.0f;
        std::optional<std::array<std::vector<std::int32_t>, 5>> one;
        for (const int threads : {1, 3, 8}) {
            const std::string what = std::to_string(threads) + " threads, " + (circular_roll ? "circular" : "linear");
            reset_later_step_counts();
            run_pass(threads);
            const std::vector<std::int32_t> smoothed = row_of(ch::heading_smoothed);
            // The running sums the filter filled beside the other passes, before anything reads the row again.
            // Every sum the filter kept is the plain loop's, and so is every sum added again from them.
            HeadingSums sums(smoothed.data(), kPoints);
            EXPECT_TRUE(sums.confirmed()) << what;
            std::vector<double> sums_cos(n + 1), sums_sin(n + 1);
            sums.over(0, kPoints + 1, sums_cos.data(), sums_sin.data());
            double cs = 0.0, sn = 0.0;
            std::size_t sum_mismatches = 0;
            for (std::size_t i = 0; i < n; ++i) {
                sum_mismatches += sums_cos[i] != cs || sums_sin[i] != sn;
                cs = std::cos(smoothed[i] * heading_rad) + cs;
                sn = std::sin(smoothed[i] * heading_rad) + sn;
            }
            sum_mismatches += sums_cos[n] != cs || sums_sin[n] != sn;
            EXPECT_EQ(sum_mismatches, 0u) << what;
            // The plain order over the rows the pass read.
            std::vector<std::int32_t> want_heading(n), want_roll(n), want_kalman(n);
            smooth_angles_circular(graph_data.row(ch::heading), kPoints, std::max(heading_smoothing_val, 2),
                                   smoothing_passes(passes_row::heading_smoothed), 4096.0, heading_rad,
                                   AngleRange::zero_to_360, want_heading.data());
            kalman_heading(want_heading.data(), kPoints, want_kalman.data());
            EXPECT_EQ(smoothed, want_heading) << what;
            EXPECT_EQ(row_of(ch::heading_kalman), want_kalman) << what;
            if (circular_roll) {
                smooth_angles_circular(graph_data.row(ch::roll), kPoints, std::max(roll_smoothing_val, 2),
                                       smoothing_passes(passes_row::roll_smoothed), 500.0, roll_rad,
                                       AngleRange::minus_180_to_180, want_roll.data());
                EXPECT_EQ(row_of(ch::roll_smoothed), want_roll) << what;
            }
            // The rows the filter ran beside, as at one thread; the follow-ups as in every other run.
            const std::array<std::vector<std::int32_t>, 5> got = {row_of(ch::pitch_smoothed), row_of(ch::roll_smoothed),
                                                                  row_of(ch::aav), row_of(ch::angular_velocity),
                                                                  row_of(ch::heading_kalman)};
            if (!one) one = got;
            for (std::size_t r = 0; r < got.size(); ++r) EXPECT_EQ(got[r], (*one)[r]) << what << ", row " << r;
            const LaterStepCounts counts = later_step_counts();
            EXPECT_EQ(counts.pitch_roll_heading_smoothing, 1) << what;
            EXPECT_EQ(counts.aav, 1) << what;
            EXPECT_EQ(counts.run(LaterStep::turning_point_data), 1) << what;
            if (!first_counts) first_counts = counts;
            EXPECT_EQ(counts.runs, first_counts->runs) << what;
        }
    }
    _3d_2d_amp_offs_sliders[passes_row::roll_smoothed][25] = roll_mode;
}

}  // namespace
}  // namespace zark
