// The magnetometer calibration from its page of the real main window: a
// recording of a logger whose magnetometer carries hard iron and a turned
// soft iron is loaded; its heading is visibly wrong. The logger first tumbles
// through every direction (the bookmark chosen for the correction), then
// rests level at a known heading. "Correct offset and locate ellipsoid end"
// and "Apply ellipsoid correction" pressed in the window bring the resting
// heading within 1 degree of the truth, and the boxes show what was found.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

#include <cmath>
#include <cstdio>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "markers/bookmark_lookup.h"
#include "markers/state.h"
#include "support/distorted_magnetometer.h"

namespace zark::ketravon {
namespace {

class MagCalibrationWindow : public test::ScriptedWindowTest {
protected:
    MagCalibrationWindow() : ScriptedWindowTest("zark_gui_mag_calibration") {}

    test::DistortedMagnetometer logger;

    void choose_distorted_recording() {
        logger.write(dir_ / "distorted.txt");
        answer_file_dialog_with(dir_ / "distorted.txt");
        click("select_file_to_convert_button");
    }
    // Mean heading of the resting part, away from the smoothing edges.
    double resting_heading() const {
        return test::mean_heading(logger.tumble + 500, logger.tumble + logger.rest - 500);
    }
};

TEST_F(MagCalibrationWindow, HardAndSoftIronCorrectedFromThePage) {
    choose_distorted_recording();
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    ASSERT_EQ(target_events, logger.tumble + logger.rest);
    const double before = resting_heading();
    EXPECT_GT(std::fabs(test::heading_difference(before, logger.heading)), 5) << "the distorted heading is visibly wrong: " << before;

    // The tumble chosen for the correction (as the 3D view's bookmark
    // selection marks it).
    Bookmark b;
    b.start = 100;
    b.stop = logger.tumble - 100;
    b.selected_mag_correction = 1;
    bookmark_table.push_back(b);
    bookmark_table_changed();

    auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
    auto* inner = form_->controls().as<QTabWidget>("tabControl_mag_offsets");
    auto* find = form_->controls().as<QPushButton>("opengl_mag_find_max_r_button");
    auto* ratio = form_->controls().as<QLineEdit>("geomag_ellipsoid_ratio_xy_tb");
    ASSERT_TRUE(tabs && inner && find && ratio);
    tabs->setCurrentWidget(form_->controls().widget("tab_mag_offsets_orient_anim"));
    inner->setCurrentWidget(form_->controls().widget("tab_mag_calibration"));
    ASSERT_TRUE(test::wait_until([&] { return find->isVisible() && form_->windowHandle()->isExposed(); },
                                 "the calibration page shown"));
    EXPECT_EQ(find->text().toStdString(), "Correct offset and locate ellipsoid end");

    click("opengl_mag_find_max_r_button");
    ASSERT_TRUE(test::wait_until([&] { return text("geomag_offset_x_tb") != "0"; }, "the offsets found"));
    // The offsets put the middle of the tumble's offset-corrected channels
    // (83 to 85) on 0.
    for (int k = 0; k < 3; ++k) {
        double lo = 1e18, hi = -1e18;
        for (std::int64_t i = b.start; i <= b.stop; ++i) {
            lo = std::min<double>(lo, graph_data.at(83 + k, i));
            hi = std::max<double>(hi, graph_data.at(83 + k, i));
        }
        EXPECT_NEAR((lo + hi) / 2, 0, 0.01 * (hi - lo)) << "channel " << 83 + k;
    }
    EXPECT_NE(ratio->text().toStdString(), "0.0") << "the ellipsoid values shown";
    click("opengl_mag_rotate_ellipse_button");
    ASSERT_FALSE(ui_.shown.empty());
    EXPECT_EQ(ui_.shown.back().text, "Magnetic correction complete");
    ASSERT_TRUE(test::wait_until([&] { return std::fabs(test::heading_difference(resting_heading(), logger.heading)) < 1; },
                                 "the corrected heading within 1 degree of the truth"));
    std::printf("resting heading: %.2f before, %.2f after the calibration (true %.0f)\n", before, resting_heading(),
                logger.heading);
    ratio->repaint();
    test::save_screen(*form_, "mag_calibration_page.png");
}

// "MagY clean - specific to 1 datafile" loads the split again with the Y
// axis repaired wherever it reads below -10,000 (rebuilt from X and Z), and
// pressed again loads it as recorded.
TEST_F(MagCalibrationWindow, MagYCleanReloadsTheSplitRepaired) {
    choose_distorted_recording();
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    std::int64_t low = -1;
    for (std::int64_t i = 0; i < target_events && low < 0; ++i)
        if (graph_data.at(ch::mag_y, i) < -10000) low = i;
    ASSERT_GE(low, 0) << "the recording has Y readings below -10,000";
    const std::int32_t recorded = graph_data.at(ch::mag_y, low);
    click("clean_mag_y_button");
    ASSERT_TRUE(test::wait_until([&] { return graph_data.at(ch::mag_y, low) != recorded; }, "the split loaded repaired"));
    EXPECT_GE(graph_data.at(ch::mag_y, low), -10000);
    EXPECT_EQ(graph_data.at(ch::mag_decoded_y, low), graph_data.at(ch::mag_y, low));
    click("clean_mag_y_button");
    ASSERT_TRUE(test::wait_until([&] { return graph_data.at(ch::mag_y, low) == recorded; }, "the split loaded as recorded"));
}

}  // namespace
}  // namespace zark::ketravon
