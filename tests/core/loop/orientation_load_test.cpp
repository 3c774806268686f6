// Heading, pitch and roll and the time base of recordings loaded through the
// real path: chosen through the file dialog, analysed, loaded by the analysis
// loop with its post-load chain. Nothing is filled in by hand.
#include <cmath>

#include "loop_fixture.h"

#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "orientation/compass_acceleration.h"
#include "orientation/state.h"

namespace zark::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }

// Gravity and the Earth field (dip `delta`) as the logger reads them at
// heading psi, pitch theta (nose up) and roll phi (right side down): body x
// forward, z down, the sensor's y axis pointing left.
struct Attitude {
    std::array<double, 3> acc, mag;
};
Attitude reading(double psi, double theta, double phi, double delta) {
    const double cps = std::cos(rad(psi)), sps = std::sin(rad(psi));
    const double ct = std::cos(rad(theta)), st = std::sin(rad(theta));
    const double cf = std::cos(rad(phi)), sf = std::sin(rad(phi));
    const double R[3][3] = {{cps * ct, cps * st * sf - sps * cf, cps * st * cf + sps * sf},
                            {sps * ct, sps * st * sf + cps * cf, sps * st * cf - cps * sf},
                            {-st, ct * sf, ct * cf}};
    auto body = [&](const std::array<double, 3>& v) {
        std::array<double, 3> b{};
        for (int j = 0; j < 3; ++j) b[j] = R[0][j] * v[0] + R[1][j] * v[1] + R[2][j] * v[2];
        b[1] = -b[1];
        return b;
    };
    return {body({0, 0, -1}), body({std::cos(rad(delta)), 0, std::sin(rad(delta))})};
}

double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

class OrientationLoad : public LoopTest {
protected:
    // The logic reads this test's store, as it reads the window's in the program.
    GivenControlsScope given{controls};

    // A record-mode recording (256 counts per g) of a logger held still at one
    // attitude, with its magnetometer (first, second, third = x, z, y), loaded.
    void load_still_logger(double psi, double theta, double phi, std::int64_t split_length = 1000000) {
        RecordFormat am;
        am.mag = true;
        const Attitude a = reading(psi, theta, phi, 60);
        LoggerFile file;
        file.command_for(am);
        file.records(am, 3000, [&](std::int64_t i) {
            PointValues v;
            for (int k = 0; k < 3; ++k) v.acc[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(std::lround(a.acc[static_cast<std::size_t>(k)] * 256));
            const double field = 1000;
            v.mag = {static_cast<std::int16_t>(std::lround(a.mag[0] * field)),
                     static_cast<std::int16_t>(std::lround(a.mag[2] * field)),
                     static_cast<std::int16_t>(std::lround(a.mag[1] * field))};
            v.t = loop_time(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir.path() / "still.txt");
        controls.set_text("eventsperfile", std::to_string(split_length));
        FileDialogResult answer;
        answer.paths = {dir.path() / "still.txt"};
        answer.filter_index = 2;
        ui.file_answers.push_back(answer);
        ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
    }
};

TEST_F(OrientationLoad, StillLoggerReadsItsAttitudeAfterLoadData) {
    struct Case {
        const char* name;
        double heading, pitch, roll;
    };
    const Case cases[] = {{"pitched 30", 0, 30, 0}, {"pitched 30, rolled 20, heading 60", 60, 30, 20},
                          {"nose down, left side down, heading 250", 250, -15, -40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        load_still_logger(c.heading, c.pitch, c.roll);
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        const Attitude a = reading(c.heading, c.pitch, c.roll, 60);
        for (std::int64_t i : {std::int64_t{100}, target_events / 2, target_events - 100}) {
            SCOPED_TRACE("point " + std::to_string(i));
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(graph_data.at(ch::compass_acc_x + k, i) / 4096.0, a.acc[static_cast<std::size_t>(k)], 0.01);
            EXPECT_NEAR(graph_data.at(ch::pitch, i) / 500.0, c.pitch, 0.5);
            EXPECT_NEAR(graph_data.at(ch::roll, i) / 500.0, c.roll, 0.5);
            EXPECT_NEAR(angle_difference(graph_data.at(ch::heading, i) / 4096.0, c.heading), 0, 0.5);
        }
        // The edge of the compass smoothing (width 20) holds 0.
        EXPECT_EQ(graph_data.at(ch::compass_acc_x, 5), 0);
    }
}

// Every split gets its own compass acceleration: the next split of a long
// recording reads the same attitude.
TEST_F(OrientationLoad, EverySplitReadsTheAttitude) {
    load_still_logger(120, 30, 10, 1000);
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    for (std::int64_t v = 1; v <= max_halves; ++v) {
        SCOPED_TRACE("split " + std::to_string(v));
        if (v > 1) {
            loop.next_portion_click();
            ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
        }
        const std::int64_t i = target_events / 2;
        EXPECT_NEAR(graph_data.at(ch::pitch, i) / 500.0, 30, 0.5);
        EXPECT_NEAR(graph_data.at(ch::roll, i) / 500.0, 10, 0.5);
        EXPECT_NEAR(angle_difference(graph_data.at(ch::heading, i) / 4096.0, 120), 0, 0.5);
    }
    EXPECT_GE(max_halves, 3);
}

// Changing the compass smoothing width in the store is what the next pass
// smooths with: the edge band of 130 to 132 follows the width at once.
TEST_F(OrientationLoad, CompassSmoothingWidthComesFromTheStore) {
    load_still_logger(0, 30, 0);
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    EXPECT_NE(graph_data.at(ch::compass_acc_x, 30), 0);
    controls.set_value("compass_heading_acc_smoothing_slider", 1000);
    EXPECT_EQ(orientation_controls.compass_heading_acc_smoothing_slider, 1000);  // no copy step between
    loop.run_pass();
    EXPECT_EQ(graph_data.at(ch::compass_acc_x, 400), 0);   // inside the new edge band of 500
    EXPECT_NE(graph_data.at(ch::compass_acc_x, 600), 0);
    EXPECT_NEAR(graph_data.at(ch::pitch, 1000) / 500.0, 30, 0.5);

    // "Set" takes the box (2 to 1000; 80 otherwise) and moves the track bar.
    controls.set_text("compass_heading_acc_smoothing_tb", "5000");
    compass_heading_acc_smoothing_set_button_Click();
    EXPECT_EQ(controls.text("compass_heading_acc_smoothing_tb"), "80");
    EXPECT_EQ(controls.value("compass_heading_acc_smoothing_slider"), 80);
    EXPECT_NE(graph_data.at(ch::compass_acc_x, 400), 0);
}

// A box of the store is what the logic reads, with no copy step: the sampling
// frequency the analysis found reaches the derived channels, and a box typed
// afterwards is read as typed.
TEST_F(OrientationLoad, LogicReadsTheStoreWithoutACopy) {
    controls.set_text("freq_det_val", "40");
    EXPECT_EQ(channel_controls.freq_det_val.get(), "40");
    controls.set_value("vedba_slider", 33);
    EXPECT_EQ(channel_controls.vedba_slider, 33);
    channel_controls.acc_cor_x = "0.1";
    EXPECT_EQ(controls.text("acc_cor_x"), "0.1");
}

// A dual-Keller recording at 40 Hz stores no time of its own: its synthetic
// time advances one second every 40 data points, the rate the analysis read.
TEST_F(OrientationLoad, DualKellerRecordingAt40HzAdvancesOneSecondEvery40Points) {
    LoggerFile file;
    file.command(0, "AMTP").command(9, "40");
    file.structure("JQO");
    file.sectors(sector_format("JQO"), 20, steady_time(0, 0, 0, 1));
    file.erased_sectors(1);
    file.write(dir / "jqo.txt");
    controls.set_text("eventsperfile", "1000000");
    FileDialogResult answer;
    answer.paths = {dir / "jqo.txt"};
    answer.filter_index = 2;
    ui.file_answers.push_back(answer);
    ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
    EXPECT_EQ(controls.text("freq_det_val"), "40");
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    ASSERT_GT(target_events, 200);
    const std::int32_t t0 = graph_data.at(ch::accumulated_seconds, 0);
    for (std::int64_t i = 0; i < target_events; ++i)
        ASSERT_EQ(graph_data.at(ch::accumulated_seconds, i) - t0, i / 40) << "point " << i;
}

}  // namespace
}  // namespace zark::test
