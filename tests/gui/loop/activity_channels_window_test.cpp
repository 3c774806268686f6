// Angle smoothing, PPAM and the variance channel in the real main window: a
// load fills the smoothed heading and PPAM; the "Accel and geomag detail"
// page's boxes and buttons recompute the channels at once, and the GPS
// speed boxes take only what they accept.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QWindow>
#include <cmath>
#include <numbers>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"

namespace zark::ketravon {
namespace {

class ActivityChannelsWindow : public test::ScriptedWindowTest {
protected:
    ActivityChannelsWindow() : ScriptedWindowTest("zark_gui_activity") {}
    // A level logger turning slowly from 10 to 100 degrees (256 counts per g;
    // the magnetometer's first, second, third words are x, z, y).
    void choose_turning_recording() {
        test::RecordFormat f;
        f.mag = true;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 3000, [&](std::int64_t i) {
            test::PointValues v;
            v.acc = {0, 0, -256};
            const double psi = (10.0 + 90.0 * static_cast<double>(i) / 3000.0) * std::numbers::pi / 180.0;
            const double n = 0.5, d = std::sqrt(0.75);
            v.mag = {static_cast<std::int16_t>(std::lround(n * std::cos(psi) * 1000)),
                     static_cast<std::int16_t>(std::lround(d * 1000)),
                     static_cast<std::int16_t>(std::lround(n * std::sin(psi) * 1000))};
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "turning.txt");
        answer_file_dialog_with(dir_ / "turning.txt");
        click("select_file_to_convert_button");
    }
    QLineEdit* box(const char* name) {
        auto* b = form_->controls().as<QLineEdit>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
};

TEST_F(ActivityChannelsWindow, LoadSmoothsTheHeadingAndThePageRecomputesPpamAndVariance) {
    choose_turning_recording();
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    // The heading pass smoothed the heading: channel 69 follows channel 133.
    const double heading = graph_data.at(ch::heading, 1500) / 4096.0;
    EXPECT_GT(std::abs(heading), 1.0);
    EXPECT_NEAR(std::remainder(graph_data.at(ch::heading_smoothed, 1500) / 4096.0 - heading, 360.0), 0, 0.5);
    // PPAM with its default coefficients is smoothed VeDBA.
    EXPECT_EQ(graph_data.at(ch::ppam, 1500), graph_data.at(ch::vedba_smoothed, 1500));

    auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
    auto* inner = form_->controls().as<QTabWidget>("tabControl_mag_offsets");
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(inner, nullptr);
    tabs->setCurrentWidget(form_->controls().widget("tab_mag_offsets_orient_anim"));
    inner->setCurrentWidget(form_->controls().widget("tab_activity_detail"));
    auto* variance_combo = form_->controls().as<QComboBox>("variance_combo");
    auto* ppam_combo = form_->controls().as<QComboBox>("ppam_combo");
    ASSERT_NE(variance_combo, nullptr);
    ASSERT_NE(ppam_combo, nullptr);
    EXPECT_EQ(ppam_combo->currentText().toStdString(), "Pitch smoothed");
    EXPECT_EQ(variance_combo->count(), 55);
    EXPECT_TRUE(test::wait_until(
        [&] { return variance_combo->isVisible() && form_->windowHandle() && form_->windowHandle()->isExposed(); },
        "the PPAM and variance block shown"));

    // PPAM: d = 0.5 takes half a g off smoothed VeDBA.
    box("pam_d_tb")->setText("0.5");
    click("calculate_pam_button");
    EXPECT_EQ(graph_data.at(ch::ppam, 1500), graph_data.at(ch::vedba_smoothed, 1500) - 2048);
    box("pam_ax3_tb")->setText("not a number");
    click("calculate_pam_button");
    EXPECT_EQ(box("pam_ax3_tb")->text().toStdString(), "0");

    // Variance of the turning heading over 20 points: above 0 inside, 0 at the edges.
    EXPECT_EQ(graph_data.at(ch::variance, 1500), 0);
    variance_combo->setCurrentIndex(42);
    EXPECT_EQ(variance_combo->currentText().toStdString(), "Heading");
    box("variance_width_tb")->setText("20");
    click("variance_channel_set_button");
    EXPECT_GT(graph_data.at(ch::variance, 1500), 0);
    EXPECT_EQ(graph_data.at(ch::variance, 5), 0);
    // Its smoothing: 500 is above the track bar's 300.
    box("variance_smoothing_set_tb")->setText("500");
    click("variance_smoothing_set_button");
    EXPECT_EQ(box("variance_smoothing_set_tb")->text().toStdString(), "300");
    EXPECT_EQ(form_->controls().as<QSlider>("variance_smoothing_slider")->value(), 300);
    EXPECT_GT(graph_data.at(ch::variance_smoothed, 1500), 0);
    EXPECT_EQ(graph_data.at(ch::variance_smoothed, 100), 0);
    box("variance_width_tb")->repaint();
    test::save_screen(*form_, "activity_channels_page.png");

    // A heading width that is not a number becomes 2.
    box("heading_smoothing_tb")->setText("wide");
    click("heading_smoothing_set");
    EXPECT_EQ(box("heading_smoothing_tb")->text().toStdString(), "2");
    EXPECT_NEAR(std::remainder(graph_data.at(ch::heading_smoothed, 1500) / 4096.0 - heading, 360.0), 0, 0.5);

    // AAV of the slow turn: half the heading change over the step, in degrees x 4096.
    box("aav_dh_tb")->setText("41");
    click("aav_stepping_set_button");
    const double turn = (graph_data.at(ch::heading_smoothed, 1520) - graph_data.at(ch::heading_smoothed, 1480)) / 4096.0;
    EXPECT_NEAR(graph_data.at(ch::aav, 1500) / 4096.0, std::abs(turn) / 2, 0.05);
    box("aav_dh_tb")->setText("1");
    click("aav_stepping_set_button");
    EXPECT_EQ(box("aav_dh_tb")->text().toStdString(), "5");

    // The GPS speed window box: not a whole number gives 3, pressing twice as once.
    box("gps_mean_velocity_window_tb")->setText("abc");
    click("gps_mean_velocity_window_button");
    EXPECT_EQ(box("gps_mean_velocity_window_tb")->text().toStdString(), "3");
    tabs->setCurrentWidget(form_->controls().widget("tab_gps"));
    EXPECT_TRUE(test::wait_until([&] { return box("gps_mean_velocity_window_tb")->isVisible(); }, "the GPS page shown"));
    box("gps_mean_velocity_window_tb")->repaint();
    test::save_screen(*form_, "gps_speed_boxes.png");
}

}  // namespace
}  // namespace zark::ketravon
