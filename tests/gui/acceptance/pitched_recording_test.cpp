// The pitched recording's sensor values carry the angles that made them in
// the frame the heading code reads: put into the compass acceleration and
// smoothed magnetometer channels at the scales the record decoder gives
// (acceleration counts x 16, magnetometer counts / 1370 x 4096) they give back
// heading, pitch and roll. The acceptance run's orientation step then fails
// only where the load leaves those channels unfilled or wrong.
#include <gtest/gtest.h>

#include <cmath>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "core/channels/channel_fixture.h"
#include "orientation/heading.h"
#include "orientation/state.h"
#include "core/control_store.h"
#include "ui/control_table.h"
#include "support/pitched_recording.h"

namespace zark {
namespace {

double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

TEST(PitchedRecording, SensorValuesGiveBackTheirAngles) {
    const test::PitchedRecording rec;
    testing_support::load_empty_split(rec.points);
    // Every point computed unsmoothed: the widths' lower limit (2) is lifted
    // to 0 for this check, and put back after it.
    ControlState& compass = main_controls().at("compass_heading_acc_smoothing_slider");
    ControlState& mag = main_controls().at("magnetometer_smoothing");
    const int compass_minimum = compass.minimum, mag_minimum = mag.minimum;
    compass.minimum = 0;
    mag.minimum = 0;
    orientation_controls.compass_heading_acc_smoothing_slider = 0;
    channel_controls.median_filter_window = "0";
    channel_controls.magnetometer_smoothing = 0;
    for (std::int64_t i = 0; i < rec.points; ++i) {
        const test::PitchedPoint p = rec.at(i);
        for (int k = 0; k < 3; ++k) {
            graph_data.set(130 + k, i, p.acc[k] * 16);
            const auto mag = static_cast<std::int32_t>(p.mag[k] / test::PitchedRecording::kMagCountsPerGauss * 4096.0);
            graph_data.set(ch::mag_smoothed_x + k, i, mag);
            graph_data.set(ch::mag_normalised_x + k, i, mag);
        }
    }
    calculate_magnetic_heading();
    double worst_h = 0, worst_p = 0, worst_r = 0;
    for (std::int64_t i = 0; i < rec.points; ++i) {
        const test::PitchedPoint want = rec.at(i);
        worst_h = std::max(worst_h, std::fabs(angle_difference(graph_data.at(ch::heading, i) / 4096.0, want.heading)));
        worst_p = std::max(worst_p, std::fabs(graph_data.at(ch::pitch, i) / 500.0 - want.pitch));
        worst_r = std::max(worst_r, std::fabs(angle_difference(graph_data.at(ch::roll, i) / 500.0, want.roll)));
    }
    // Counts of 1/256 g and 1/1370 gauss limit the angles to a few tenths of a degree.
    EXPECT_LT(worst_p, 0.5);
    EXPECT_LT(worst_r, 0.5);
    EXPECT_LT(worst_h, 1.0);
    compass.minimum = compass_minimum;
    mag.minimum = mag_minimum;
    main_controls().reset_to_start();
    graph_data.release();
}

// Every point's vectors have the lengths they were made with: 1 g (1 +- 0.3
// g while the logger surges), and the field's strength, within a count.
TEST(PitchedRecording, VectorsHaveTheirLengths) {
    const test::PitchedRecording rec;
    for (std::int64_t i : {0, 1, 299, 300, 301, 777, 1699, 1700, 1999, 3000, 5999}) {
        const test::PitchedPoint p = rec.at(i);
        const bool surging = i >= test::PitchedRecording::kSurgeFirst && i < test::PitchedRecording::kSurgeEnd;
        EXPECT_EQ(p.surge, surging ? (i % 2 ? -0.3 : 0.3) : 0.0) << i;
        const double scale = 1.0 + p.surge;
        auto length = [](const std::array<std::int16_t, 3>& v) {
            return std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        };
        EXPECT_NEAR(length(p.acc), test::PitchedRecording::kAccCountsPerG * scale, 1.0) << i;
        EXPECT_NEAR(length(p.mag), test::PitchedRecording::kFieldGauss * test::PitchedRecording::kMagCountsPerGauss, 1.0)
            << i;
        // A pitch of 30 degrees puts half of gravity's reaction on the forward axis.
        EXPECT_NEAR(p.acc[0], 128 * scale, 1) << i;
        EXPECT_NEAR(p.gravity[0], 0.5, 1e-12) << i;
    }
}

}  // namespace
}  // namespace zark
