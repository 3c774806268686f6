// The GPS page driven as the window drives it, headless: files answered in the
// scripted dialog, buttons pressed, then what the store shows checked. A
// five-second split at 4 Hz (seconds 99 to 103 of 12/08/2016) with fixes at
// seconds 100, 101 and 102.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "app/gps_page.h"
#include "channels/state.h"
#include "core/console_sink.h"
#include "core/control_store.h"
#include "core/notifications.h"
#include "core/state.h"
#include "gps/colours.h"
#include "gps/load.h"
#include "gps/scene.h"
#include "gps/state.h"
#include "gps/sync.h"
#include "import/state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"
#include "vis/gps_track.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::ScriptedUi;

constexpr int kHz = 4;
constexpr std::int64_t kPoints = 5 * kHz;

class GpsPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(graph_data.allocate(kPoints));
        for (std::int64_t i = 0; i < kPoints; ++i) {
            graph_data.set(13, i, 99 + static_cast<int>(i / kHz));
            graph_data.set(17, i, 12);
            graph_data.set(58, i, 8);
            graph_data.set(59, i, 2016);
        }
        target_events = kPoints;
        initial_events_per_file = kPoints;
        current_split = 1;
        tdo_left_white_line_value = 0;
        Left_extreme_value = 0;
        Right_extreme_value = kPoints;
        c.set_text("split_loaded_tb", "1");
        gps_page_start(c);
    }
    void TearDown() override {
        graph_data.release();
        clear_gps_fixes();
        gps = 0;
        gps_data_preloaded = 0;
        gps_resync_done = false;
        gps_full_sync_done = false;
        gps_ptp_loaded_start_val = gps_ptp_loaded_stop_val = 0;
        gps_ground_speed_present = false;
        target_events = 0;
        initial_events_per_file = 0;
    }

    std::filesystem::path write(std::string_view name, const std::string& text) {
        const auto path = dir / name;
        std::ofstream(path) << text;
        return path;
    }
    void answer(std::vector<std::filesystem::path> paths, int filter_index) {
        FileDialogResult r;
        r.paths = std::move(paths);
        r.filter_index = filter_index;
        ui.file_answers.push_back(r);
    }
    void press(std::string_view button) { ASSERT_TRUE(gps_page_click(c, ui, button, true)) << button; }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : ui.of_kind("message")) out.push_back(m.text);
        return out;
    }
    // Fixes at seconds 100, 101 and 102 loaded with "Load GPS data" and synchronised.
    void load_and_sync_three_fixes() {
        answer({write("track.csv",
                      "Date,Time,Latitude,Longitude,Altitude\n"
                      "12/08/2016,00:01:40,51.6,-3.9,12.5\n"
                      "12/08/2016,00:01:41,51.601,-3.9,13\n"
                      "12/08/2016,00:01:42,51.602,-3.9,13.5\n")},
               2);
        press("load_new_gps_button");
        ASSERT_EQ(GPS_coords, 3);
        ASSERT_TRUE(gps_resync_done);
    }

    // The recording's date table over the split (seconds 99 to 103 of 12/08/2016).
    static void date_the_recording() {
        std::vector<std::int16_t> planes(6 * kPoints, 0);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            const int s = 99 + static_cast<int>(i / kHz);
            planes[i] = 12, planes[2 * kPoints + i] = static_cast<std::int16_t>(s / 60);
            planes[3 * kPoints + i] = static_cast<std::int16_t>(s % 60);
            planes[4 * kPoints + i] = 8, planes[5 * kPoints + i] = 16;
        }
        day_counter_info = DayCounterTable::from_planes(planes);
    }

    ControlStore c{control_table(), polled_controls()};
    ScriptedUi ui;
    test::TempFolder dir;
};

TEST_F(GpsPage, LoadGpsDataSyncsShowsProgressAndTicksTheVelocityTrace) {
    load_and_sync_three_fixes();
    EXPECT_EQ(c.text("gps_sync_label"), "Sync complete");
    EXPECT_TRUE(c.checked("graph_gps_vel_cb"));
    EXPECT_EQ(c.text("gps_ptp_loaded_start"), "1");
    EXPECT_EQ(c.text("gps_ptp_loaded_stop"), "3");
    EXPECT_EQ(c.text("gps_window_range_stop"), "3");
    EXPECT_EQ(c.text("gps_3dwindow_range_stop"), "3");
    EXPECT_EQ(c.at("gps_ptp_slider").minimum, 1);
    EXPECT_EQ(c.at("gps_ptp_slider").maximum, 3);
    EXPECT_EQ(c.text("gps_resample_tb"), "0");
    EXPECT_EQ(c.text("GPS_yes_no"), "Yes");
    EXPECT_EQ(c.text("multi_gps_num_files_tb"), "1");
    // Where the split sync ended: the last fix's index and the split's last data point.
    EXPECT_EQ(c.text("gps_sync_gps_val"), "2");
    EXPECT_EQ(c.text("gps_sync_vl_val"), std::to_string(kPoints - 1));
    // Every progress shown is hidden again, and the syncs reported theirs.
    const auto shown = ui.of_kind("progress");
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(ui.of_kind("progress hidden").size() >= 1, true);
    EXPECT_EQ(ui.shown.back().kind, "progress hidden");
    EXPECT_TRUE(messages().empty());
}

// Point-to-point stepping: each step is the fix shown and the view window
// around the first data point of its second (4 points wide).
TEST_F(GpsPage, PointToPointStepsThroughTheFixesOfTheSplit) {
    load_and_sync_three_fixes();
    EXPECT_FALSE(c.at("gps_ptp_inc").enabled) << "usable once \"GPS Point-to-Point\" is ticked";
    c.set_checked("gps_ptp_enable", true);
    gps_ptp_enable_changed(c);
    EXPECT_TRUE(c.at("gps_ptp_inc").enabled);
    c.set_text("gps_ptp_window", "4");
    press("gps_ptp_window_set");
    EXPECT_EQ(c.value("gps_ptp_slider_window"), 4);
    struct Step {
        const char* button;
        const char* typed;  // typed into the fix box first; nullptr: left as it is
        int fix;
        const char* latitude;
    };
    const Step steps[] = {
        {"gps_ptp_set", nullptr, 1, "51.6"},  {"gps_ptp_inc", nullptr, 2, "51.601"},
        {"gps_ptp_inc", nullptr, 3, "51.602"}, {"gps_ptp_inc", nullptr, 3, "51.602"},  // the split's last fix: stays
        {"gps_ptp_dec", nullptr, 2, "51.601"}, {"gps_ptp_dec", nullptr, 1, "51.6"},
        {"gps_ptp_dec", nullptr, 1, "51.6"},   // never before the split's first fix
        {"gps_ptp_set", "two", 1, "51.6"},     // not a number: the split's first fix
        {"gps_ptp_set", "3", 3, "51.602"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " " + (s.typed ? s.typed : ""));
        if (s.typed) c.set_text("gps_ptp_current", s.typed);
        press(s.button);
        EXPECT_EQ(c.text("gps_ptp_current"), std::to_string(s.fix));
        EXPECT_EQ(c.text("gps_ptp_latitude"), s.latitude);
        EXPECT_EQ(c.text("gps_ptp_longitude"), "-3.9");
        const int point = s.fix * kHz;  // first point of the fix's second (fix k at second 99 + k)
        EXPECT_EQ(c.value("Left_extreme"), point - 2);
        EXPECT_EQ(c.value("Right_extreme"), point + 2);
        EXPECT_EQ(c.value("Centre_bar"), point + 1);
        EXPECT_TRUE(gps_ptp_values_sliders);
    }
    EXPECT_TRUE(messages().empty());
    // The fix track bar moved by the user: its position is the fix shown.
    c.set_value("gps_ptp_slider", 2);
    gps_ptp_sliders_changed(c, ui);
    EXPECT_EQ(c.text("gps_ptp_current"), "2");
    EXPECT_EQ(c.value("Left_extreme"), 2 * kHz - 2);
    // A fix that does not exist is said so, and the window stays.
    c.set_text("gps_ptp_current", "9");
    press("gps_ptp_set");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "There is no GPS fix 9: the fixes are numbered 1 to 3.");
    EXPECT_EQ(c.value("Left_extreme"), 2 * kHz - 2);
}

TEST_F(GpsPage, DeadReckoningPositionsAreLoadedOrTheButtonStaysUsable) {
    ui.file_answers.push_back(std::nullopt);  // cancelled
    press("load_dr_gps_raw_file");
    EXPECT_EQ(c.text("load_dr_gps_raw_file"), "Preload DR data file");
    EXPECT_TRUE(c.at("load_dr_gps_raw_file").enabled);
    EXPECT_EQ(GPS_coords, 0);

    answer({write("dr.csv", "lat,lon,a,b,c\n51.5,-3.25,1,2,3\n51.6,-3.2,1,2,3\n")}, 1);
    press("load_dr_gps_raw_file");
    EXPECT_EQ(c.text("load_dr_gps_raw_file"), "DR events loaded");
    EXPECT_FALSE(c.at("load_dr_gps_raw_file").enabled);
    ASSERT_EQ(GPS_coords, 2);
    EXPECT_DOUBLE_EQ(gps_fixes().latitude[1], 51.6);
    EXPECT_DOUBLE_EQ(gps_fixes().longitude[1], -3.2);
    EXPECT_EQ(c.text("number_GPS"), "2");
}

TEST_F(GpsPage, SeveralEnvironmentFilesNameTheirPlanesAndFiles) {
    const std::string header = "Date,Time,Lat,Lon,Alt,Depth,Temperature\n";
    answer({write("a.bab", header + "12/08/2016,00:01:40,51.6,-3.9,1,5,10\n12/08/2016,00:01:41,51.7,-3.9,1,6,11\n"),
            write("empty.bab", header), write("b.bab", header + "12/08/2016,00:01:40,52,-3,1,7,12\n")},
           1);
    press("load_gps_multi_raw_file");
    EXPECT_EQ(multi_gps_files_count, 2);
    EXPECT_EQ(GPS_coords, 2);
    EXPECT_EQ(c.at("gps_environ_combo").items, (std::vector<std::string>{"Depth", "Temperature"}));
    EXPECT_EQ(c.at("opengl_gps_colour").items, (std::vector<std::string>{"Depth", "Temperature"}));
    EXPECT_EQ(c.at("gps_environ_selecting_specific_behaviour_combo").items.size(), 2u);
    EXPECT_EQ(c.value("gps_environ_combo"), 0);
    EXPECT_TRUE(c.checked("multi_gps_enable_cb"));
    EXPECT_FALSE(c.at("load_gps_multi_raw_file").enabled);
    EXPECT_EQ(c.at("multi_gps_file_select_combo").items, (std::vector<std::string>{"1: a.bab", "2: b.bab"}));
    EXPECT_EQ(c.at("multi_gps_file_enable_combo").items, (std::vector<std::string>{"Enabled", "Disabled"}));
    EXPECT_EQ(c.value("multi_gps_file_enable_combo"), 0);
    EXPECT_EQ(gps_fixes().file_enabled, (std::vector<std::uint8_t>{1, 1}));

    // Both files learn their data points from the whole-file sync; each file's
    // window of fixes follows the view window.
    std::vector<std::int16_t> planes(6 * kPoints, 0);
    for (std::int64_t i = 0; i < kPoints; ++i) {
        const int s = 99 + static_cast<int>(i / kHz);
        planes[i] = 12, planes[2 * kPoints + i] = static_cast<std::int16_t>(s / 60);
        planes[3 * kPoints + i] = static_cast<std::int16_t>(s % 60);
        planes[4 * kPoints + i] = 8, planes[5 * kPoints + i] = 16;
    }
    day_counter_info = DayCounterTable::from_planes(planes);
    press("gps_perform_full_sync");
    day_counter_info.clear();
    const std::size_t slab = static_cast<std::size_t>(gps_fixes().slab);
    EXPECT_EQ(gps_fixes().data_point[0], 1 * kHz);
    EXPECT_EQ(gps_fixes().data_point[1], 2 * kHz);
    EXPECT_EQ(gps_fixes().data_point[slab], 1 * kHz);
    ASSERT_EQ(gps_multi_sync_start_stop.size(), 2u);
    EXPECT_TRUE(gps_multi_sync_start_stop[0].set);
    EXPECT_EQ(gps_multi_sync_start_stop[0].stop, 1);
    Left_extreme_value = 2 * kHz;
    sync_multi_gps_to_extremes();
    EXPECT_EQ(gps_multi_sync_start_stop[0].start, 1);
    EXPECT_TRUE(gps_multi_sync_start_stop[0].set);
    EXPECT_FALSE(gps_multi_sync_start_stop[1].set) << "file b's only fix lies before the window";
}

// The whole-file sync says its progress and its time on the console, and its
// histogram between two data points is what the split navigator shows.
TEST_F(GpsPage, FullSyncWritesItsConsoleLinesAndItsHistogramBetweenTwoPoints) {
    load_and_sync_three_fixes();
    sync_total_gps_split(0, kPoints);
    EXPECT_EQ(gps_full_sync().hist_split, (std::array<std::int32_t, 400>{})) << "no whole-file sync yet";
    std::vector<std::string> lines;
    console_sink() = [&lines](std::string_view line) { lines.emplace_back(line); };
    date_the_recording();
    press("gps_perform_full_sync");
    console_sink() = nullptr;
    day_counter_info.clear();
    EXPECT_EQ(c.text("gps_perform_full_sync"), "Full sync complete");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front().rfind("GPS full sync progress --> ", 0), 0u) << lines.front();
    EXPECT_EQ(lines[lines.size() - 2], "GPS full sync progress --> 100 %");
    EXPECT_EQ(lines.back().rfind("Full GPS sync: ", 0), 0u) << lines.back();
    EXPECT_TRUE(lines.back().ends_with(" ms")) << lines.back();
    // The fixes' first points are 4, 8 and 12 (seconds 100 to 102 at 4 Hz).
    struct Range {
        std::int64_t start, stop;
        std::vector<std::pair<int, int>> bins;  // (bin, count)
    };
    const Range ranges[] = {
        {0, kPoints, {{80, 1}, {160, 1}, {240, 1}}},
        {4, 12, {{0, 1}, {200, 1}}},  // the stop point itself is outside
        {13, kPoints, {}},
        {8, 8, {}},  // empty range
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(std::to_string(r.start) + " .. " + std::to_string(r.stop));
        sync_total_gps_split(r.start, r.stop);
        std::array<std::int32_t, 400> want{};
        for (auto [bin, count] : r.bins) want[static_cast<std::size_t>(bin)] = count;
        EXPECT_EQ(gps_full_sync().hist_split, want);
    }
}

// "Sync multi-GPS files" needs several files; with them every file's fixes
// learn their data points and their window in the view.
TEST_F(GpsPage, SyncMultiGpsFilesNeedsSeveralFiles) {
    load_and_sync_three_fixes();
    press("multi_gps_sync_button");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].find("several GPS files"), std::string::npos) << messages()[0];

    clear_gps_fixes();
    GPS_coords = 0;
    const std::string header = "Date,Time,Lat,Lon,Alt,Depth\n";
    answer({write("a.bab", header + "12/08/2016,00:01:40,51.6,-3.9,1,5\n12/08/2016,00:01:41,51.7,-3.9,1,6\n"),
            write("b.bab", header + "12/08/2016,00:01:42,52,-3,1,7\n")},
           1);
    press("load_gps_multi_raw_file");
    ASSERT_EQ(multi_gps_files_count, 2);
    EXPECT_EQ(c.text("multi_gps_num_files_tb"), "2");
    EXPECT_EQ(c.at("multi_gps_comboBox1").items, (std::vector<std::string>{"1: a.bab", "2: b.bab"}));
    for (const char* box : {"gps_multi_plain_colour_red_tb", "gps_multi_plain_colour_green_tb",
                            "gps_multi_plain_colour_blue_tb"}) {
        const auto v = std::stoi(c.text(box));
        EXPECT_TRUE(v >= 0 && v <= 255) << box << " " << c.text(box);
    }
    date_the_recording();
    press("multi_gps_sync_button");
    day_counter_info.clear();
    EXPECT_TRUE(gps_full_sync_done);
    const std::size_t slab = static_cast<std::size_t>(gps_fixes().slab);
    EXPECT_EQ(gps_fixes().data_point[1], 2 * kHz);
    EXPECT_EQ(gps_fixes().data_point[slab], 3 * kHz);
    ASSERT_EQ(gps_multi_sync_start_stop.size(), 2u);
    EXPECT_TRUE(gps_multi_sync_start_stop[0].set);
    EXPECT_TRUE(gps_multi_sync_start_stop[1].set);
    EXPECT_EQ(messages().size(), 1u) << "no further message";
}

// Files loaded while a recording is open: "Sync multi-GPS files" works the
// track colours out for the files' table, each file's fixes in its plain
// colour, so the dead-reckoning overlay finds them (colours worked out for an
// earlier, smaller table are not drawn).
TEST_F(GpsPage, SyncMultiGpsFilesColoursEveryFilesFixes) {
    const ControlStore* saved_controls = vis_controls();
    vis_controls() = &c;
    const auto followed = subscribe_visualisations(notifications());
    clear_gps_colours();
    const std::string header = "Date,Time,Lat,Lon,Alt\n";
    answer({write("a.bab", header + "12/08/2016,00:01:40,51.6,-3.9,1\n12/08/2016,00:01:41,51.7,-3.9,1\n"),
            write("b.bab", header + "12/08/2016,00:01:42,52,-3,1\n")},
           1);
    press("load_gps_multi_raw_file");
    date_the_recording();
    press("multi_gps_sync_button");
    day_counter_info.clear();
    vis_controls() = saved_controls;
    const GpsFixes& f = gps_fixes();
    ASSERT_EQ(f.slab, 2);
    ASSERT_EQ(f.file_colour.size(), 2u);
    const std::vector<float>& colours = gps_track_colours();
    ASSERT_EQ(colours.size(), 4u * 2 * 2) << "four floats for each fix of both slabs";
    for (std::size_t fix = 0; fix < 4; ++fix) {
        const auto& rgb = f.file_colour[fix / 2];
        for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(colours[4 * fix + k], static_cast<float>(rgb[k] / 255.0)) << fix;
        EXPECT_FLOAT_EQ(colours[4 * fix + 3], 1.0f) << fix;
    }
    clear_gps_colours();
}

TEST_F(GpsPage, ImuMagPreloadReadsGroundSpeedAndLeavesTheOtherPreloads) {
    answer({write("imu.csv", "12/08/2016,00:01:40,51.6,-3.9,12.5,1500\n12/08/2016,00:01:41,51.6,-3.9,12.5,2500\n")},
           2);
    press("preload_imu_mag_button");
    ASSERT_EQ(GPS_coords, 2) << "repeated positions are kept";
    EXPECT_DOUBLE_EQ(gps_fixes().ground_speed[1], 2.5);
    EXPECT_TRUE(gps_ground_speed_present);
    EXPECT_FALSE(c.at("preload_imu_mag_button").enabled);
    EXPECT_TRUE(c.at("load_gps_raw_file").enabled);
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

TEST_F(GpsPage, NewGpsLoadResizesTheLiveGpsTracks) {
    // A GPS instance built before any fix was loaded holds no point.
    const auto created = myVizCreated;
    const Visualisation before = myViz[0];
    myVizCreated = 1;
    myViz[0] = Visualisation{};
    myViz[0].vis_type = 9;
    myViz[0].vis_active = true;
    myViz[0].gps_whole_track = true;
    create_gps_graph_arrays_new_vis(0);
    EXPECT_EQ(myViz[0].gps_count, 0);
    load_and_sync_three_fixes();
    EXPECT_EQ(myViz[0].gps_stride, 3);
    EXPECT_EQ(myViz[0].gps_count, 3);
    EXPECT_EQ(myViz[0].buffers.points.size(), 9u);
    // The view's scene track follows the same fixes.
    EXPECT_EQ(gps_scene().fixes(), 3u);
    myViz[0] = before;
    myVizCreated = created;
}

TEST_F(GpsPage, SaveGpsWritesTheFilesOfTheLoadedFixes) {
    load_and_sync_three_fixes();
    c.set_text("textBox3", dir.path().string());
    c.set_text("split_filename", "Page");
    c.set_text("split_counter", "2");
    c.set_checked("confirms", true);
    press("export_GPS");
    for (const char* name : {"GPS_Page_data_2.txt", "GPS_Page_data_2.csv", "GPS_Page_data_2.kml"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    // A CSV source has no records to copy.
    EXPECT_FALSE(std::filesystem::exists(dir / "GPS_Page_raw_2.raw"));
    std::ifstream csv(dir / "GPS_Page_data_2.csv");
    std::string header, first;
    std::getline(csv, header);
    std::getline(csv, first);
    EXPECT_EQ(first, "12/8/2016,00:01:40,51.6,-3.9,12.5");
    EXPECT_EQ(messages().back(), "GPS files saved. Please check.");
    EXPECT_EQ(c.text("split_counter"), "3");
}

}  // namespace
}  // namespace zark
