// GPS data in the real main window: a generated recording is loaded, a GPS
// CSV written beside it is loaded with "Load GPS data" on the "GPS" page and
// synchronised with "Split-by-split GPS to VL data sync"; the page shows "Sync
// complete" and the fixes' positions stand in the GPS channels at the data
// points of their seconds. With ZARK_SCREENSHOT_DIR set the screen is saved
// (gps_synced.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QWindow>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "core/state.h"
#include "gps/state.h"
#include "import/state.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "view3d/state.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"

namespace zark::ketravon {
namespace {

class GpsWindow : public test::ScriptedWindowTest {
protected:
    GpsWindow() : ScriptedWindowTest("zark_gui_gps") {}
    void TearDown() override {
        clear_gps_fixes();
        gps = 0;
        gps_data_preloaded = 0;
        gps_resync_done = false;
        ScriptedWindowTest::TearDown();
    }
    // The page as the user sees it, once the window has been exposed and
    // painted, saved as `name` when ZARK_SCREENSHOT_DIR is set.
    void save_page(const std::string& name) {
        ASSERT_TRUE(test::wait_until([&] { return form_->windowHandle() && form_->windowHandle()->isExposed(); },
                                     "the main window exposed"));
        QApplication::processEvents();
        if (const char* shots = std::getenv("ZARK_SCREENSHOT_DIR"))
            form_->grab().save(QString::fromStdString(std::string(shots) + "/" + name));
    }
    void load_recording() {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 2000, [&](std::int64_t i) {
            test::PointValues v;
            v.acc = {0, 0, -256};
            v.t = test::steady_time(10, 0, 0, 20)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "walk.txt");
        answer_file_dialog_with(dir_ / "walk.txt");
        click("select_file_to_convert_button");
        click("convertnow");
        ASSERT_TRUE(form_->analysis().recording_open());
    }
    // A fix at the date and second of each of `points`, moving north.
    std::filesystem::path write_track(const std::vector<std::int64_t>& points) {
        std::ostringstream csv;
        csv << "Date,Time,Latitude,Longitude,Altitude\n";
        for (std::size_t k = 0; k < points.size(); ++k) {
            const std::int64_t p = points[k];
            const int t = graph_data.at(13, p);
            csv << graph_data.at(17, p) << '/' << graph_data.at(58, p) << '/' << graph_data.at(59, p) << ','
                << t / 3600 << ':' << t / 60 % 60 << ':' << std::setw(2) << std::setfill('0') << t % 60 << std::setfill(' ')
                << ',' << 51.5 + 0.001 * k << ",-3.25," << 10 + k << '\n';
        }
        const auto path = dir_ / "track.csv";
        std::ofstream(path) << csv.str();
        return path;
    }
};

TEST_F(GpsWindow, LoadGpsDataAndSyncFromTheGpsPage) {
    load_recording();
    // Fixes at the first points of three seconds of the split; 20 Hz.
    const std::vector<std::int64_t> at = {200, 400, 800};
    for (std::int64_t p : at) ASSERT_NE(graph_data.at(13, p), graph_data.at(13, p - 1)) << "a second starts at " << p;
    const auto track = write_track(at);
    auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(form_->controls().widget("tab_gps"));

    FileDialogResult answer;
    answer.paths = {track};
    answer.filter_index = 2;  // CSV files
    ui_.file_answers.push_back(answer);
    click("load_new_gps_button");
    EXPECT_EQ(GPS_coords, 3);
    EXPECT_EQ(text("number_GPS"), "3");
    EXPECT_TRUE(ui_.of_kind("message").empty());

    click("gps_sync_to_vl_button");
    auto* label = form_->controls().as<QLabel>("gps_sync_label");
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(test::wait_until([&] { return label->isVisible() && label->text() == "Sync complete"; },
                                 "\"Sync complete\" shown"));
    EXPECT_TRUE(label->styleSheet().contains("0, 255, 0"));
    EXPECT_TRUE(_3d_2d_channels_enabled[12]) << "the sync brings the GPS strip into the view";
    for (std::size_t k = 0; k < at.size(); ++k) {
        SCOPED_TRACE(k);
        const std::int64_t p = at[k];
        EXPECT_EQ(graph_data.at(18, p), 4095);
        EXPECT_EQ(graph_data.at(19, p), static_cast<int>(k) + 1);
        EXPECT_EQ(graph_data.at(82, p), 1);
        EXPECT_EQ(graph_data.at(80, p), static_cast<std::int32_t>((51.5 + 0.001 * k) * 1e7));
        EXPECT_EQ(graph_data.at(79, p), -32500000);
        EXPECT_EQ(graph_data.at(81, p), (10 + static_cast<int>(k)) * 4096);
        EXPECT_EQ(graph_data.at(18, p + 19), 4095);  // the rest of the fix's second
        EXPECT_EQ(graph_data.at(82, p + 1), 0);
        EXPECT_EQ(graph_data.at(18, p - 1), 0);  // the second before has no fix
    }
    EXPECT_EQ(graph_data.at(21, at[2]), 20);  // 400 points at 20 Hz from the previous fix
    EXPECT_GT(graph_data.at(20, at[1]), 0);
    auto* link = form_->controls().as<QCheckBox>("gps_link_extremes_cb");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isChecked());
    save_page("gps_synced.png");
}

// After the sync, "GPS Point-to-Point" ticked in the window: "Inc" steps to the
// next fix, its position shows in the boxes and the view window is centred on
// its data point. With ZARK_SCREENSHOT_DIR set the page is saved (gps_ptp.png).
TEST_F(GpsWindow, PointToPointStepsFromTheWindow) {
    load_recording();
    const std::vector<std::int64_t> at = {200, 220, 240};
    const auto track = write_track(at);
    auto* tabs = form_->controls().as<QTabWidget>("tabControl14");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentWidget(form_->controls().widget("tab_gps"));
    FileDialogResult answer;
    answer.paths = {track};
    answer.filter_index = 2;
    ui_.file_answers.push_back(answer);
    click("load_new_gps_button");
    ASSERT_EQ(GPS_coords, 3);
    auto* inc = form_->controls().as<QPushButton>("gps_ptp_inc");
    ASSERT_NE(inc, nullptr);
    EXPECT_FALSE(inc->isEnabled());
    auto* enable = form_->controls().as<QCheckBox>("gps_ptp_enable");
    ASSERT_NE(enable, nullptr);
    enable->click();
    ASSERT_TRUE(test::wait_until([&] { return inc->isEnabled(); }, "\"Inc\" usable"));
    form_->controls().as<QLineEdit>("gps_ptp_window")->setText("10");
    click("gps_ptp_window_set");
    click("gps_ptp_inc");
    EXPECT_EQ(text("gps_ptp_current"), "2");
    EXPECT_EQ(text("gps_ptp_latitude"), "51.501");
    EXPECT_EQ(text("gps_ptp_longitude"), "-3.25");
    EXPECT_EQ(text("gps_ptp_altitude"), "11");
    EXPECT_EQ(form_->controls().as<QSlider>("gps_ptp_slider")->value(), 2);
    ASSERT_TRUE(test::wait_until([&] { return Left_extreme_value == 215 && Right_extreme_value == 225; },
                                 "the view window around fix 2"));
    EXPECT_TRUE(ui_.of_kind("message").empty());
    save_page("gps_ptp.png");
}

TEST_F(GpsWindow, SyncWithoutGpsDataSaysWhatIsMissing) {
    load_recording();
    click("gps_sync_to_vl_button");
    const auto messages = ui_.of_kind("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().text, "Please load GPS data before synchronising them.");
}

TEST_F(GpsWindow, ACancelledDialogChangesNothing) {
    load_recording();
    ui_.file_answers.push_back(std::nullopt);  // the dialog is cancelled
    click("load_new_gps_button");
    EXPECT_EQ(GPS_coords, 0);
    EXPECT_EQ(gps, 0);
    EXPECT_TRUE(store_.at("load_new_gps_button").visible);
}

}  // namespace
}  // namespace zark::ketravon
