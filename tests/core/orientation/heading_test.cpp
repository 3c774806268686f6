// Heading, pitch and roll against readings built from known angles.
//
// Sensor frame assumed throughout (the frame of the default axis settings):
// x forward, y to the LEFT, z down; a level logger reads -1 g on z. Angles:
// heading psi clockwise from magnetic north seen from above, pitch theta
// positive nose up, roll phi positive right side down. The Earth field points
// north and dips below the horizon by delta.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "orientation/heading.h"
#include "orientation/state.h"

namespace zark {
namespace {

using testing_support::fill;
using testing_support::load_empty_split;

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }

struct Reading {
    std::array<double, 3> acc;  // g
    std::array<double, 3> mag;  // field units
};

// Body readings of gravity and the Earth field for a logger at (psi, theta,
// phi). In the right-handed north-east-down frame with body x forward, y right,
// z down, R = Rz(psi) Ry(theta) Rx(phi); the accelerometer reads
// R^T (0, 0, -1) and the magnetometer R^T (cos delta, 0, sin delta). Our
// sensor's y axis points left, so its y reading is the negative of body y.
Reading known_reading(double psi, double theta, double phi, double delta) {
    const double cps = std::cos(rad(psi)), sps = std::sin(rad(psi));
    const double ct = std::cos(rad(theta)), st = std::sin(rad(theta));
    const double cf = std::cos(rad(phi)), sf = std::sin(rad(phi));
    // Rows of R = Rz Ry Rx.
    const double R[3][3] = {{cps * ct, cps * st * sf - sps * cf, cps * st * cf + sps * sf},
                            {sps * ct, sps * st * sf + cps * cf, sps * st * cf - cps * sf},
                            {-st, ct * sf, ct * cf}};
    auto body = [&](const std::array<double, 3>& v) {
        std::array<double, 3> b{};
        for (int j = 0; j < 3; ++j) b[j] = R[0][j] * v[0] + R[1][j] * v[1] + R[2][j] * v[2];
        b[1] = -b[1];  // sensor y points left
        return b;
    };
    return {body({0, 0, -1}), body({std::cos(rad(delta)), 0, std::sin(rad(delta))})};
}

// Writes a reading at point i as the compass acceleration (130 to 132), the
// smoothed magnetometer (108 to 110) and the normalised magnetometer (73 to 75).
void put_reading(std::int64_t i, const Reading& r, double field = 10.0) {
    for (int k = 0; k < 3; ++k) {
        graph_data.set(130 + k, i, static_cast<std::int32_t>(r.acc[k] * 4096.0));
        graph_data.set(ch::mag_smoothed_x + k, i, static_cast<std::int32_t>(r.mag[k] * 4096.0 * field));
        graph_data.set(ch::mag_normalised_x + k, i, static_cast<std::int32_t>(r.mag[k] * 4096.0 * field));
    }
}

double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// A split with no edge band, so every point is computed: the smoothing widths'
// lower limit (2) is lifted to 0 for these tests of the per-point algorithms.
void load_orientation_split(std::int64_t points) {
    load_empty_split(points);
    main_controls().at("compass_heading_acc_smoothing_slider").minimum = 0;
    main_controls().at("magnetometer_smoothing").minimum = 0;
    orientation_controls.compass_heading_acc_smoothing_slider = 0;
    channel_controls.median_filter_window = "0";
    channel_controls.magnetometer_smoothing = 0;
}

struct Angles {
    double psi, theta, phi, delta;
};

std::vector<Angles> angle_grid() {
    std::vector<Angles> g;
    for (double psi = 0; psi < 360; psi += 30)
        for (double theta : {-80.0, -45.0, -10.0, 0.0, 25.0, 60.0, 80.0})
            for (double phi : {-170.0, -90.0, -40.0, 0.0, 15.0, 90.0, 135.0})
                for (double delta : {-75.0, 0.0, 60.0, 75.0}) g.push_back({psi, theta, phi, delta});
    return g;
}

TEST(Heading, QuaternionRecoversKnownAnglesFromFixedPointReadings) {
    const auto grid = angle_grid();
    load_orientation_split(static_cast<std::int64_t>(grid.size()));
    for (std::size_t i = 0; i < grid.size(); ++i)
        put_reading(static_cast<std::int64_t>(i), known_reading(grid[i].psi, grid[i].theta, grid[i].phi, grid[i].delta));
    calculate_magnetic_heading();
    double worst_h = 0, worst_p = 0, worst_r = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const auto& a = grid[i];
        const auto idx = static_cast<std::int64_t>(i);
        const double h = graph_data.at(ch::heading, idx) / 4096.0;
        const double p = graph_data.at(ch::pitch, idx) / 500.0;
        const double r = graph_data.at(ch::roll, idx) / 500.0;
        ASSERT_GE(h, 0.0);
        ASSERT_LT(h, 360.0);
        worst_h = std::max(worst_h, std::fabs(angle_difference(h, a.psi)));
        worst_p = std::max(worst_p, std::fabs(p - a.theta));
        worst_r = std::max(worst_r, std::fabs(angle_difference(r, a.phi)));
        ASSERT_NEAR(angle_difference(h, a.psi), 0.0, 0.1)
            << "psi " << a.psi << " theta " << a.theta << " phi " << a.phi << " delta " << a.delta;
        ASSERT_NEAR(p, a.theta, 0.1) << "psi " << a.psi << " theta " << a.theta << " phi " << a.phi;
        ASSERT_NEAR(angle_difference(r, a.phi), 0.0, 0.1) << "psi " << a.psi << " theta " << a.theta << " phi " << a.phi;
    }
    RecordProperty("worst_heading_error", std::to_string(worst_h));
    RecordProperty("worst_pitch_error", std::to_string(worst_p));
    RecordProperty("worst_roll_error", std::to_string(worst_r));
}

// The pass reads the smoothed and normalised magnetometer, the compass
// acceleration and the acceleration's vector sum without writing them: their
// rows keep their write generations, so nothing keyed on those rows counts
// them as changed by a heading pass.
TEST(Heading, ThePassLeavesTheRowsItOnlyReadsUnwritten) {
    load_orientation_split(64);
    for (std::int64_t i = 0; i < 64; ++i) put_reading(i, known_reading(5.0 * i, 10, -20, 60));
    const int read_only[] = {ch::mag_smoothed_x, ch::mag_smoothed_y, ch::mag_smoothed_z, ch::mag_normalised_x,
                             ch::mag_normalised_y, ch::mag_normalised_z, ch::compass_acc_x, ch::compass_acc_y,
                             ch::compass_acc_z, ch::acc_vector_sum};
    std::vector<std::uint64_t> before;
    for (const int c : read_only) before.push_back(graph_data.row_generation(c));
    calculate_magnetic_heading();
    for (std::size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(graph_data.row_generation(read_only[k]), before[k]) << "channel " << read_only[k];
    EXPECT_FALSE(graph_data.row_written(ch::acc_vector_sum));
}

TEST(Heading, NamedPhysicalTilts) {
    // Hand-made readings: level facing north, nose up 30 degrees, right side
    // down 30 degrees (the left-pointing y axis then reads +0.5 g).
    struct Case {
        const char* what;
        std::array<double, 3> acc;
        double pitch, roll;
    };
    const double c30 = std::cos(rad(30)), s30 = 0.5;
    const Case cases[] = {
        {"level", {0, 0, -1}, 0, 0},
        {"nose up", {s30, 0, -c30}, 30, 0},
        {"nose down", {-s30, 0, -c30}, -30, 0},
        {"right side down", {0, s30, -c30}, 0, 30},
        {"left side down", {0, -s30, -c30}, 0, -30},
    };
    load_orientation_split(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Field along the level north axis, dipping 60 degrees, turned with the
        // same tilt so the heading stays north.
        const Reading r = known_reading(0, cases[i].pitch, cases[i].roll, 60);
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(r.acc[k], cases[i].acc[k], 1e-12) << cases[i].what;
        put_reading(static_cast<std::int64_t>(i), r);
    }
    calculate_magnetic_heading();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto idx = static_cast<std::int64_t>(i);
        EXPECT_NEAR(graph_data.at(ch::pitch, idx) / 500.0, cases[i].pitch, 0.1) << cases[i].what;
        EXPECT_NEAR(graph_data.at(ch::roll, idx) / 500.0, cases[i].roll, 0.1) << cases[i].what;
        EXPECT_NEAR(angle_difference(graph_data.at(ch::heading, idx) / 4096.0, 0), 0, 0.1) << cases[i].what;
    }
    // A level logger reads pitch and roll exactly 0.
    EXPECT_EQ(graph_data.at(ch::pitch, 0), 0);
    EXPECT_EQ(graph_data.at(ch::roll, 0), 0);
}

TEST(Heading, LevelLoggerReadsZeroPitchAndRollAtEveryHeading) {
    load_orientation_split(72);
    for (int i = 0; i < 72; ++i) put_reading(i, known_reading(i * 5.0, 0, 0, 65));
    calculate_magnetic_heading();
    for (int i = 0; i < 72; ++i) {
        EXPECT_EQ(graph_data.at(ch::pitch, i), 0) << i;
        EXPECT_EQ(graph_data.at(ch::roll, i), 0) << i;
        EXPECT_NEAR(angle_difference(graph_data.at(ch::heading, i) / 4096.0, i * 5.0), 0, 0.1) << i;
        // Due north gives 0, never 360 (which would overflow the sector table).
        EXPECT_LT(graph_data.at(ch::heading, i), 360 * 4096) << i;
    }
}

TEST(Heading, ClosedFormHeadingAgreesWithTheQuaternionAlgorithm) {
    // Includes the tilt (pitch 25, roll -40) where an uncorrected closed form
    // misses by about 5 degrees. Pitch and roll keep the closed form's own
    // signs: pitch -theta, roll -phi with the default boxes.
    std::vector<Angles> grid;
    for (double psi = 0; psi < 360; psi += 20)
        for (double theta : {-60.0, -25.0, 0.0, 25.0, 60.0})
            for (double phi : {-70.0, -40.0, 0.0, 20.0, 70.0}) grid.push_back({psi, theta, phi, 60});
    grid.push_back({200, 25, -40, 60});
    load_orientation_split(static_cast<std::int64_t>(grid.size()));
    for (std::size_t i = 0; i < grid.size(); ++i)
        put_reading(static_cast<std::int64_t>(i), known_reading(grid[i].psi, grid[i].theta, grid[i].phi, grid[i].delta));
    lq = false;
    calculate_magnetic_heading();
    for (std::size_t i = 0; i < grid.size(); ++i) {
        const auto idx = static_cast<std::int64_t>(i);
        const auto& a = grid[i];
        ASSERT_NEAR(angle_difference(graph_data.at(ch::heading, idx) / 4096.0, a.psi), 0, 0.1)
            << "psi " << a.psi << " theta " << a.theta << " phi " << a.phi;
        ASSERT_NEAR(graph_data.at(ch::pitch, idx) / 500.0, -a.theta, 0.1) << i;
        ASSERT_NEAR(graph_data.at(ch::roll, idx) / 500.0, -a.phi, 0.1) << i;
    }
}

TEST(Heading, PitchInvertInEachAlgorithm) {
    load_orientation_split(2);
    put_reading(0, known_reading(40, 20, 0, 60));
    put_reading(1, known_reading(40, 0, 0, 60));
    lq = false;
    calculate_magnetic_heading();
    const std::int32_t closed_pitch = graph_data.at(ch::pitch, 0);
    mag_compass_final_pitch_invert_cb_val = true;
    calculate_magnetic_heading();
    EXPECT_EQ(graph_data.at(ch::pitch, 0), -closed_pitch);
    EXPECT_NE(closed_pitch, 0);

    // Quaternion algorithm: the invert flips the third gravity component, so
    // a level logger then reads a roll of 180 degrees.
    lq = true;
    calculate_magnetic_heading();
    EXPECT_NEAR(std::fabs(graph_data.at(ch::roll, 1) / 500.0), 180.0, 0.1);
}

TEST(Heading, OffsetsAndEdgeBand) {
    load_empty_split(200);
    for (std::int64_t i = 0; i < 200; ++i) put_reading(i, known_reading(355, 0, 0, 60));
    struct Band {
        int compass, magnetometer;
        const char* median;
        std::int64_t d;
    };
    for (const Band b : {Band{20, 10, "5", 20}, Band{21, 10, "5", 20}, Band{3, 33, "x", 32}, Band{3, 4, "41", 40}}) {
        orientation_controls.compass_heading_acc_smoothing_slider = b.compass;
        channel_controls.magnetometer_smoothing = b.magnetometer;
        channel_controls.median_filter_window = b.median;
        EXPECT_EQ(heading_edge_band(), b.d) << b.compass << " " << b.magnetometer << " " << b.median;
    }
    orientation_controls.compass_heading_acc_smoothing_slider = 20;
    channel_controls.magnetometer_smoothing = 10;
    channel_controls.median_filter_window = "5";
    orientation_controls.compass_heading_pitch_offset_tb = "2.5";
    orientation_controls.compass_heading_roll_offset_tb = "oops";
    calculate_magnetic_heading();
    EXPECT_EQ(orientation_controls.compass_heading_roll_offset_tb, "0");
    EXPECT_EQ(graph_data.at(ch::heading, 19), 0);
    EXPECT_EQ(graph_data.at(ch::heading, 180), 0);
    EXPECT_NEAR(graph_data.at(ch::heading, 20) / 4096.0, 355, 0.1);
    EXPECT_NEAR(graph_data.at(ch::heading, 179) / 4096.0, 355, 0.1);
    EXPECT_EQ(graph_data.at(ch::pitch, 100), 1250);  // offset 2.5 degrees x 500
    const std::int32_t h355 = graph_data.at(ch::heading, 100);

    // Heading offset 10 applied twice in a row shifts by 10, wrapping past north.
    for (int twice = 0; twice < 2; ++twice) {
        orientation_controls.orientation_scene_VL_compass_offset_tb = "10";
        magnetic_heading_correction = true;  // "Set" beside the offset box
        calculate_magnetic_heading();
        EXPECT_NEAR(graph_data.at(ch::heading, 100) / 4096.0, h355 / 4096.0 + 10 - 360, 1e-3) << twice;
        EXPECT_EQ(graph_data.at(ch::heading, 10), 0) << "the edge band is left alone";
    }
    // A full recomputation applies the whole offset once.
    magnetic_heading_correction = false;
    calculate_magnetic_heading();
    EXPECT_NEAR(graph_data.at(ch::heading, 100) / 4096.0, 5, 0.1);
    // Back to 0.
    orientation_controls.orientation_scene_VL_compass_offset_tb = "0";
    magnetic_heading_correction = true;
    calculate_magnetic_heading();
    EXPECT_EQ(graph_data.at(ch::heading, 100), h355);
}

TEST(Heading, ZeroVectorsKeepThePreviousPointAndNeverWriteGarbage) {
    load_orientation_split(4);
    put_reading(0, known_reading(90, 10, 5, 60));
    // Point 1: no acceleration at all; point 2: no field; point 3 good again.
    for (int k = 0; k < 3; ++k) {
        graph_data.set(ch::mag_smoothed_x + k, 1, 100);
        graph_data.set(130 + k, 2, 1000);
    }
    put_reading(3, known_reading(270, 0, 0, 60));
    for (bool quaternion : {true, false}) {
        lq = quaternion;
        magnetic_heading_correction = false;
        calculate_magnetic_heading();
        EXPECT_EQ(graph_data.at(ch::heading, 1), graph_data.at(ch::heading, 0)) << quaternion;
        EXPECT_EQ(graph_data.at(ch::pitch, 1), graph_data.at(ch::pitch, 0)) << quaternion;
        EXPECT_NEAR(graph_data.at(ch::heading, 3) / 4096.0, 270, 0.1) << quaternion;
        if (quaternion) { EXPECT_EQ(graph_data.at(ch::heading, 2), graph_data.at(ch::heading, 0)); }
    }
}

TEST(Heading, DoNotCalcHeadingLeavesLoadedChannels) {
    load_orientation_split(10);
    fill(ch::heading, 12345);
    fill(ch::pitch, 678);
    do_not_calc_heading = true;
    calculate_magnetic_heading();
    EXPECT_EQ(graph_data.at(ch::heading, 5), 12345);
    EXPECT_EQ(graph_data.at(ch::pitch, 5), 678);
}

TEST(Heading, AngularVelocity) {
    // Pitch 0, smoothed heading rising 1 degree per point, step 10: the body
    // direction turns 10 degrees between points 10 apart.
    load_orientation_split(300);
    for (std::int64_t i = 0; i < 300; ++i) graph_data.set(ch::heading_smoothed, i, static_cast<std::int32_t>(i % 360 * 4096));
    angular_velocity_stepping_slider_val = 10;
    // The recording carries its heading: the pass keeps the smoothed rows as given.
    do_not_calc_heading = true;
    calculate_magnetic_heading();
    for (std::int64_t i = 0; i < 10; ++i) EXPECT_EQ(graph_data.at(ch::angular_velocity, i), 0);
    for (std::int64_t i = 10; i < 300; ++i) ASSERT_NEAR(graph_data.at(ch::angular_velocity, i), 10 * 4096, 1) << i;
    // Equal directions give 0.
    fill(ch::heading_smoothed, 90 * 4096);
    calculate_magnetic_heading();
    EXPECT_EQ(graph_data.at(ch::angular_velocity, 150), 0);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

TEST(Heading, HeaveReductionRebuildsTheVerticalAxis) {
    // Nose up 20 degrees while heaving: the vertical axis reads 1.5 times its
    // share of gravity and the vector sum is far from 1 g.
    load_orientation_split(1);
    Reading r = known_reading(120, 20, 0, 60);
    r.acc[2] *= 1.5;
    put_reading(0, r);
    graph_data.set(ch::acc_vector_sum, 0, static_cast<std::int32_t>(1.45 * 4096));
    calculate_magnetic_heading();
    const double uncorrected = graph_data.at(ch::pitch, 0) / 500.0;
    EXPECT_GT(std::fabs(uncorrected - 20), 5.0);
    heading_heave_1g_correction_cb_val = true;
    calculate_magnetic_heading();
    EXPECT_NEAR(graph_data.at(ch::pitch, 0) / 500.0, 20, 0.1);
    EXPECT_NEAR(angle_difference(graph_data.at(ch::heading, 0) / 4096.0, 120), 0, 0.1);
    // Within the tolerance nothing is rebuilt.
    graph_data.set(ch::acc_vector_sum, 0, static_cast<std::int32_t>(1.1 * 4096));
    calculate_magnetic_heading();
    EXPECT_NEAR(graph_data.at(ch::pitch, 0) / 500.0, uncorrected, 1e-9);
}

TEST(Heading, StepWidthBoxesAndLiveData) {
    load_orientation_split(10);
    struct Case {
        const char* text;
        const char* after;
    };
    for (const Case c : {Case{"12", "12"}, Case{"2", "2"}, Case{"1", "5"}, Case{"abc", "5"}, Case{"3.5", "5"}}) {
        orientation_controls.aav_dh_tb = c.text;
        calculate_magnetic_heading();
        EXPECT_EQ(orientation_controls.aav_dh_tb.get(), c.after) << c.text;
    }
    // With a live wireless stream the channels are left as they are.
    fill(ch::heading, 777);
    realtime_wireless = true;
    calculate_magnetic_heading();
    EXPECT_EQ(graph_data.at(ch::heading, 5), 777);
}

TEST(Heading, SinglePointQuaternion) {
    load_orientation_split(3);
    put_reading(1, known_reading(250, -15, 35, 40));
    float H = -1, P = -1, R = -1;
    std::array<float, 4> q{};
    ASSERT_TRUE(determine_quaternion_at_left_white_line(1, H, P, R, 0, 1, 2, 0, 1, q));
    EXPECT_NEAR(H, 250, 0.1);
    EXPECT_NEAR(P, -15, 0.1);
    EXPECT_NEAR(R, 35, 0.1);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-5);
    // The direction-cosine matrix is a rotation: orthonormal columns.
    for (int c = 0; c < 3; ++c) {
        double len = 0;
        for (int r = 0; r < 3; ++r) len += dcm_3x3[r * 3 + c] * dcm_3x3[r * 3 + c];
        EXPECT_NEAR(len, 1.0, 1e-5);
    }
    // No readings at point 0: nothing is returned and the outputs stay.
    H = P = R = -1;
    EXPECT_FALSE(determine_quaternion_at_left_white_line(0, H, P, R, 0, 1, 2, 0, 1, q));
    EXPECT_EQ(H, -1);
    // The same axis for pitch and roll leaves no third gravity component.
    EXPECT_TRUE(determine_quaternion_at_left_white_line(1, H, P, R, 0, 1, 2, 0, 0, q));
}

}  // namespace
}  // namespace zark
