// Heading, pitch and roll in the real main window: "Load data" on a logger
// held pitched fills the compass acceleration and the pitch at once, and the
// compass smoothing box with its "Set" button changes the width the window's
// track bar shows and the split is smoothed with.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QWindow>
#include <cmath>

#include "app/qt/main_form.h"
#include "app/reset.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/app/gui_fixture.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"

namespace zark::ketravon {
namespace {

class CompassSmoothingWindow : public test::ScriptedWindowTest {
protected:
    CompassSmoothingWindow() : ScriptedWindowTest("zark_gui_compass") {}
    // A logger held still, nose up 30 degrees, level otherwise, heading north
    // (256 counts per g; the magnetometer's first, second, third words are x, z, y).
    void choose_pitched_recording() {
        test::RecordFormat f;
        f.mag = true;
        const double pitch = 30 * 3.14159265358979323846 / 180;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 3000, [&](std::int64_t i) {
            test::PointValues v;
            v.acc = {static_cast<std::int16_t>(std::lround(std::sin(pitch) * 256)), 0,
                     static_cast<std::int16_t>(std::lround(-std::cos(pitch) * 256))};
            // Field of dip 60 degrees towards north, in the pitched body frame.
            const double n = 0.5, d = std::sqrt(0.75);
            const double bx = std::cos(pitch) * n - std::sin(pitch) * d;
            const double bz = std::sin(pitch) * n + std::cos(pitch) * d;
            v.mag = {static_cast<std::int16_t>(std::lround(bx * 1000)), static_cast<std::int16_t>(std::lround(bz * 1000)), 0};
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "pitched.txt");
        answer_file_dialog_with(dir_ / "pitched.txt");
        click("select_file_to_convert_button");
    }
};

TEST_F(CompassSmoothingWindow, LoadDataReadsPitchAndSetChangesTheWidth) {
    choose_pitched_recording();
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    EXPECT_NEAR(graph_data.at(ch::pitch, 1500) / 500.0, 30, 0.5);
    EXPECT_NEAR(graph_data.at(ch::roll, 1500) / 500.0, 0, 0.5);
    EXPECT_NEAR(std::remainder(graph_data.at(ch::heading, 1500) / 4096.0, 360.0), 0, 0.5);
    EXPECT_NE(graph_data.at(ch::compass_acc_x, 100), 0);

    auto* box = form_->controls().as<QLineEdit>("compass_heading_acc_smoothing_tb");
    auto* bar = form_->controls().as<QSlider>("compass_heading_acc_smoothing_slider");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 1000);
    // The page the block sits on, as the user opens it.
    auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
    auto* inner = form_->controls().as<QTabWidget>("tabControl_mag_offsets");
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(inner, nullptr);
    tabs->setCurrentWidget(form_->controls().widget("tab_mag_offsets_orient_anim"));
    inner->setCurrentWidget(form_->controls().widget("tab_accmag_detail"));
    EXPECT_TRUE(test::wait_until(
        [&] {
            return box->isVisible() && bar->isVisible() && form_->windowHandle() && form_->windowHandle()->isExposed();
        },
        "the compass smoothing block shown"));
    box->repaint();
    test::save_screen(*form_, "compass_smoothing_page.png");
    box->setText("400");
    click("compass_heading_acc_smoothing_set_button");
    EXPECT_EQ(bar->value(), 400);
    EXPECT_EQ(graph_data.at(ch::compass_acc_x, 100), 0);  // inside the new edge band of 200
    EXPECT_NEAR(graph_data.at(ch::pitch, 1500) / 500.0, 30, 0.5);

    box->setText("not a width");
    click("compass_heading_acc_smoothing_set_button");
    EXPECT_EQ(box->text().toStdString(), "80");
    EXPECT_EQ(bar->value(), 80);
}

}  // namespace
}  // namespace zark::ketravon
