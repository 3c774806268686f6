// The pressure controls in the real main window: a recording with pressure
// spikes loaded, the median window typed on its page and "Set" pressed takes
// the spikes out of the median channel at the next pass (the box showing the
// odd width used), and the pressure smoothing "Set" smooths with the typed
// width at once, moving the track bar.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QWindow>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"
#include "view3d/trace_buffers.h"

namespace zark::ketravon {
namespace {

class PressureWindow : public test::ScriptedWindowTest {
protected:
    PressureWindow() : ScriptedWindowTest("zark_gui_pressure") {}
    // A logger at rest whose pressure word jumps up at every 50th record.
    void choose_spiky_pressure_recording() {
        test::RecordFormat f;
        f.tmp = true;
        f.prs = true;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 3000, [](std::int64_t i) {
            test::PointValues v;
            v.acc = {0, 0, -256};
            v.pressure = i % 50 == 25 ? 3000 : 1000;
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "spiky.txt");
        answer_file_dialog_with(dir_ / "spiky.txt");
        click("select_file_to_convert_button");
    }
};

TEST_F(PressureWindow, MedianAndSmoothingSetFromTheirPage) {
    choose_spiky_pressure_recording();
    click("convertnow");
    ASSERT_TRUE(form_->analysis().recording_open());
    const std::int32_t spike = graph_data.at(ch::pressure, 1025), level = graph_data.at(ch::pressure, 1024);
    EXPECT_FALSE(median_traces_shown()) << "the view starts without the median traces";
    ASSERT_NE(spike, level) << "the recording's pressure spikes are read";
    // At load the median (width 7) already removes single-point spikes.
    EXPECT_EQ(graph_data.at(ch::pressure_median, 1025), level);

    auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
    auto* inner = form_->controls().as<QTabWidget>("tabControl_mag_offsets");
    auto* median_box = form_->controls().as<QLineEdit>("median_filter_window");
    auto* width_box = form_->controls().as<QLineEdit>("pressure_smoothing_tb");
    auto* width_bar = form_->controls().as<QSlider>("pressure_smoothing_slider");
    ASSERT_TRUE(tabs && inner && median_box && width_box && width_bar);
    tabs->setCurrentWidget(form_->controls().widget("tab_mag_offsets_orient_anim"));
    inner->setCurrentWidget(form_->controls().widget("tab_pressure_detail"));
    ASSERT_TRUE(test::wait_until(
        [&] { return median_box->isVisible() && width_box->isVisible() && form_->windowHandle()->isExposed(); },
        "the pressure controls shown"));

    // Width 1 copies the pressure, spikes included; 8 runs as 9.
    median_box->setText("1");
    click("button9");
    ASSERT_TRUE(test::wait_until([&] { return graph_data.at(ch::pressure_median, 1025) == spike; },
                                 "the width-1 median copies the spike"));
    EXPECT_TRUE(median_traces_shown()) << "\"Set\" shows the medians in the view";
    median_box->setText("8");
    click("button9");
    ASSERT_TRUE(test::wait_until([&] { return median_box->text() == "9"; }, "the box shows the width used"));
    EXPECT_EQ(graph_data.at(ch::pressure_median, 1025), level);
    EXPECT_EQ(graph_data.at(ch::pressure_median, 3), 0);
    EXPECT_EQ(graph_data.at(ch::pressure_median, 4), level);

    width_box->setText("200");
    click("pressure_smoothing_set");
    EXPECT_EQ(width_bar->value(), 200);
    EXPECT_EQ(graph_data.at(ch::pressure_smoothed, 99), 0);  // inside the new edge band
    // Four spikes in every window of 200 points.
    EXPECT_NEAR(graph_data.at(ch::pressure_smoothed, 1000), level + (spike - level) * 4.0 / 200, 1);
    median_box->repaint();
    test::save_screen(*form_, "pressure_page.png");

    width_box->setText("2500");  // outside 2 to 2000: nothing changes
    click("pressure_smoothing_set");
    EXPECT_EQ(width_bar->value(), 200);
}

}  // namespace
}  // namespace zark::ketravon
