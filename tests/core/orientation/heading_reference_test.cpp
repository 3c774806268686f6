// The heading pass against an independent numpy model
// (tests/reference/heading_reference.py) on a generated tumbling logger.
// The model's arctangent, arcsine, sine and cosine come from numpy, so its
// single-precision angles may differ in the last bits: channel values must
// agree to a few units (a thousandth of a degree).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "orientation/heading.h"
#include "orientation/state.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

constexpr int kInputRows[] = {130, 131, 132, ch::mag_smoothed_x, ch::mag_smoothed_y, ch::mag_smoothed_z,
                              ch::heading_smoothed, ch::pitch_smoothed};

// A logger turning, pitching and rolling through every orientation, with
// noise, heave and a few dead readings.
void generate(std::int64_t n) {
    std::mt19937 gen(21);
    std::normal_distribution<double> noise(0.0, 0.02);
    std::uniform_int_distribution<int> dead(0, 500);
    for (std::int64_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        const double psi = t / 300.0, theta = 1.4 * std::sin(t / 170.0), phi = 3.0 * std::sin(t / 410.0);
        const double cps = std::cos(psi), sps = std::sin(psi), ct = std::cos(theta), st = std::sin(theta);
        const double cf = std::cos(phi), sf = std::sin(phi);
        const double R[3][3] = {{cps * ct, cps * st * sf - sps * cf, cps * st * cf + sps * sf},
                                {sps * ct, sps * st * sf + cps * cf, sps * st * cf - cps * sf},
                                {-st, ct * sf, ct * cf}};
        const double field[3] = {0.5, 0, 0.87}, gravity[3] = {0, 0, -1};
        const double heave = 1.0 + 0.3 * std::sin(t / 7.0);
        for (int k = 0; k < 3; ++k) {
            double acc = (R[0][k] * gravity[0] + R[1][k] * gravity[1] + R[2][k] * gravity[2]) * heave + noise(gen);
            double mag = R[0][k] * field[0] + R[1][k] * field[1] + R[2][k] * field[2] + noise(gen);
            if (k == 1) acc = -acc, mag = -mag;  // the sensor's y axis points left
            if (dead(gen) == 0) acc = 0;
            graph_data.set(130 + k, i, static_cast<std::int32_t>(acc * 4096.0));
            graph_data.set(ch::mag_smoothed_x + k, i, static_cast<std::int32_t>(mag * 4096.0 * 8));
        }
        graph_data.set(ch::heading_smoothed, i, static_cast<std::int32_t>(std::fmod(t * 0.7, 360.0) * 4096));
        graph_data.set(ch::pitch_smoothed, i, static_cast<std::int32_t>(80 * std::sin(t / 90.0) * 500));
    }
}

// Difference of two channel values of an angle, taken the short way round a
// full circle of `circle` units.
std::int64_t angle_units_apart(std::int32_t a, std::int32_t b, std::int64_t circle) {
    std::int64_t d = (static_cast<std::int64_t>(a) - b) % circle;
    if (d < 0) d += circle;
    return std::min(d, circle - d);
}

TEST(HeadingReference, PassAgreesWithTheNumpyModel) {
    const std::int64_t n = 30000;
    load_empty_split(n);
    generate(n);
    orientation_controls.compass_heading_acc_smoothing_slider = 20;
    channel_controls.magnetometer_smoothing = 10;
    channel_controls.median_filter_window = "5";
    orientation_controls.compass_heading_pitch_offset_tb = "1.5";
    orientation_controls.compass_heading_roll_offset_tb = "-3";
    angular_velocity_stepping_slider_val = 25;
    calculate_magnetic_heading();

    const auto dir = std::filesystem::temp_directory_path() / ("zark_heading_reference_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "in.bin", out = dir / "out.bin";
    {
        std::ofstream f(in, std::ios::binary);
        const auto count = static_cast<std::int32_t>(n);
        f.write(reinterpret_cast<const char*>(&count), 4);
        for (int c : kInputRows) f.write(reinterpret_cast<const char*>(graph_data.row(c)), n * 4);
    }
    const std::string cmd = std::string("/usr/bin/python3 ") + ZARK_SOURCE_DIR +
                            "/tests/reference/heading_reference.py " + in.string() + " " + out.string() +
                            " pitch_offset=1.5 roll_offset=-3 step=25 edge=" + std::to_string(heading_edge_band()) +
                            " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the numpy reference failed: " << cmd;

    std::ifstream f(out, std::ios::binary);
    struct Row {
        int channel;
        std::int64_t circle, tolerance;
    };
    // Heading in degrees x 4096, pitch and roll x 500, angular velocity x 4096.
    for (const Row row : {Row{ch::heading, 360 * 4096, 8}, Row{ch::pitch, 360 * 500, 1}, Row{ch::roll, 360 * 500, 1},
                          Row{ch::angular_velocity, 1LL << 40, 2}}) {
        std::vector<std::int32_t> model(static_cast<std::size_t>(n));
        f.read(reinterpret_cast<char*>(model.data()), static_cast<std::streamsize>(n * 4));
        ASSERT_TRUE(f.good());
        int mismatches = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int32_t got = graph_data.at(row.channel, i), want = model[static_cast<std::size_t>(i)];
            if (angle_units_apart(got, want, row.circle) > row.tolerance && ++mismatches <= 3)
                ADD_FAILURE() << "channel " << row.channel << " point " << i << ": " << got << " vs model " << want;
        }
        EXPECT_EQ(mismatches, 0) << "channel " << row.channel;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zark
