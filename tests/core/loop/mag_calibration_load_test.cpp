// The magnetometer calibration through the load: a recording with hard and
// soft iron loaded by the analysis loop, calibrated, then loaded again with
// the stored correction. A reloaded split is corrected from its decoded
// magnetometer once, however often the values are applied, and reads the
// true heading.
#include <cmath>

#include "loop_fixture.h"

#include "core/channel_catalogue.h"
#include "markers/bookmark_lookup.h"
#include "markers/state.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/state.h"
#include "settings/state.h"
#include "support/distorted_magnetometer.h"

namespace zark::test {
namespace {

class MagCalibrationLoad : public LoopTest {
protected:
    GivenControlsScope given{controls};
    DistortedMagnetometer logger;

    void SetUp() override {
        LoopTest::SetUp();
        bookmark_table.clear();
        ellipsoid_correction_required = apply_ellipsoid = false;
    }
    void TearDown() override {
        bookmark_table.clear();
        ellipsoid_correction_required = apply_ellipsoid = false;
        LoopTest::TearDown();
    }
    // The generated recording chosen in the file dialog and loaded whole.
    void load_distorted_recording(AnalysisLoop& loop) {
        logger.write(dir.path() / "distorted.txt");
        controls.set_text("eventsperfile", "1000000");
        FileDialogResult answer;
        answer.paths = {dir.path() / "distorted.txt"};
        answer.filter_index = 2;
        ui.file_answers.push_back(answer);
        ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    }
    double resting_heading() const { return mean_heading(logger.tumble + 500, logger.tumble + logger.rest - 500); }
    static std::vector<std::int32_t> magnetometer() {
        std::vector<std::int32_t> v;
        for (int k = 0; k < 3; ++k)
            for (std::int64_t i = 0; i < target_events; ++i) v.push_back(graph_data.at(ch::mag_x + k, i));
        return v;
    }
};

TEST_F(MagCalibrationLoad, AReloadedSplitIsCorrectedOnceAndReadsTheTrueHeading) {
    AnalysisLoop loop(ports());
    ASSERT_NO_FATAL_FAILURE(load_distorted_recording(loop));
    ASSERT_EQ(target_events, logger.tumble + logger.rest);
    const std::vector<std::int32_t> decoded = magnetometer();
    // The normalised channels (source "Norm smoothed mag") follow the loaded
    // split's smoothed magnetometer, and the offset-corrected ones its offsets.
    for (std::int64_t i : {std::int64_t{500}, logger.tumble + 1000}) {
        double m[3], len = 0;
        for (int k = 0; k < 3; ++k) {
            m[k] = graph_data.at(ch::mag_smoothed_x + k, i);
            len += m[k] * m[k];
        }
        len = std::sqrt(len);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(graph_data.at(ch::mag_normalised_x + k, i), m[k] / len * 4096, 1) << "point " << i;
            EXPECT_EQ(graph_data.at(83 + k, i), graph_data.at(ch::mag_x + k, i)) << "no offsets yet";
        }
    }
    EXPECT_GT(std::fabs(heading_difference(resting_heading(), logger.heading)), 5);

    Bookmark b;
    b.start = 100;
    b.stop = logger.tumble - 100;
    b.selected_mag_correction = 1;
    bookmark_table.push_back(b);
    bookmark_table_changed();
    ASSERT_TRUE(opengl_mag_find_r_button_actual(ui));
    opengl_mag_rotate_ellipse_button_actual(ui);
    const std::vector<std::int32_t> corrected = magnetometer();
    ASSERT_NE(corrected, decoded);
    EXPECT_NEAR(heading_difference(resting_heading(), logger.heading), 0, 1);

    // "Apply ellipsoid values" reloads the split, which the load corrects
    // from its decoded magnetometer: the same channels (the values come from
    // the boxes, to 7 digits), the same heading; twice gives the same as once.
    std::vector<std::int32_t> after_first;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE("apply " + std::to_string(pass + 1));
        apply_ellipsoid_values_actual();
        ASSERT_TRUE(load_new_data);
        ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
        const std::vector<std::int32_t> now = magnetometer();
        ASSERT_EQ(now.size(), corrected.size());
        std::size_t off_by_more = 0;
        for (std::size_t i = 0; i < now.size(); ++i) off_by_more += std::abs(now[i] - corrected[i]) > 1 ? 1 : 0;
        EXPECT_EQ(off_by_more, 0u) << "the reloaded split is corrected as the interactive step did";
        if (pass == 0) after_first = now;
        else EXPECT_EQ(now, after_first) << "applying twice equals once";
        EXPECT_NEAR(heading_difference(resting_heading(), logger.heading), 0, 1);
    }
}

// A new magnetometer smoothing set on its page: the normalised channels
// follow the new smoothed magnetometer at the same pass.
TEST_F(MagCalibrationLoad, NormalisedChannelsFollowANewSmoothing) {
    AnalysisLoop loop(ports());
    ASSERT_NO_FATAL_FAILURE(load_distorted_recording(loop));
    const std::int64_t i = 3000;
    const std::int32_t before = graph_data.at(ch::mag_smoothed_x, i);
    controls.set_value("magnetometer_smoothing", 200);
    loop.run_pass();
    ASSERT_NE(graph_data.at(ch::mag_smoothed_x, i), before) << "the smoothing changed";
    double m[3], len = 0;
    for (int k = 0; k < 3; ++k) {
        m[k] = graph_data.at(ch::mag_smoothed_x + k, i);
        len += m[k] * m[k];
    }
    len = std::sqrt(len);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(graph_data.at(ch::mag_normalised_x + k, i), m[k] / len * 4096, 1);
}

}  // namespace
}  // namespace zark::test
