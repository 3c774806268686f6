// The acceptance run's GPS tools. Before a recording is chosen: on
// "Elevation" the grid made for the elevation service, the service's answer
// written by the test from the grid file (heights by a formula), the
// elevation file made from it through its button and file dialog (its
// heights the formula's at the grid's points) and loaded with "Preload
// elevation data". With the recording loaded: a GPS CSV with a fix every 10 s
// loaded and synchronised from the GPS page, "Linear interpolation / resample
// GPS coords" pressed and the fixes synchronised again: a fix every second,
// the GPS channels at each second on the straight line the test works out.
// Last a GPS view added from the type list draws the terrain in its square.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gps/elevation.h"
#include "gps/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "core/display_state.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark::test {
namespace {

// Reads the whole file into a string; a file that cannot be opened gives an empty string.
std::string text_of(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The service's heights: a slope rising to the north-east.
double height_at(double lon, double lat) { return std::round((lon + 3.3) * 10000.0 + (lat - 51.4) * 5000.0); }

}  // namespace

bool AcceptanceRun::gps_resampled_from_gps_page() {
    const std::string step = "gps_resampled_from_gps_page";
    // Needs the recording loaded by the earlier steps, because the fix times come from its data
    // points.
    if (!loaded_) return false;
    // Fixes 10 s apart (the recording has a data point a second) from data
    // point 100 of the split.
    const std::int64_t start = split_start();
    constexpr int kFirst = 100, kFixes = 4, kApart = 10;
    struct Written {
        double lon, lat, alt;
    };
    std::vector<Written> written;
    const auto csv_path = dir_ / "track_10s.csv";
    {
        std::ofstream csv(csv_path);
        csv.precision(12);
        csv << "Date,Time,Latitude,Longitude,Altitude\n";
        for (int k = 0; k < kFixes; ++k) {
            const std::int64_t p = kFirst + k * kApart;
            // Latitude grows with k squared, so each 10 s stretch has its own slope and a fix
            // taken from the wrong stretch shows up; k = 3 gives -3.2494, 51.5009, 25 m.
            const Written w{-3.25 + 2e-4 * k, 51.5 + 1e-4 * k * k, 10.0 + 5.0 * k};
            // Time of day comes from the recording at split point p, counted from the split's
            // start, and the date comes from the split's own day, month and year channels.
            const std::int64_t t = recording_.second_of_day(start + p);
            csv << graph_data.at(ch::day, p) << '/' << graph_data.at(ch::month, p) << '/' << graph_data.at(ch::year, p)
                << ',' << t / 3600 << ':' << t / 60 % 60 << ':' << t % 60 << ',' << w.lat << ',' << w.lon << ','
                << w.alt << '\n';
            written.push_back(w);
        }
    }
    bool seen = false;
    // The answer is set up before the click that opens the dialog; seen turns true once the dialog
    // has been answered.
    answer_file_dialog(csv_path, "CSV files (*.csv)", &seen);
    if (!click("load_new_gps_button", step)) return false;
    if (!wait_until([&] { return seen && !QApplication::activeModalWidget(); }, "the GPS file dialog answered")) {
        ADD_FAILURE() << step << ": the file dialog of \"Load GPS data\" was not answered";
        return false;
    }
    auto* count = window_->form->controls().as<QLineEdit>("number_GPS");
    // Waits up to 10 s for the "number_GPS" box to show exactly n.
    const auto counted = [&](int n) {
        return wait_until([&] { return count && count->text() == QString::number(n); }, "the fixes counted",
                          std::chrono::seconds(10));
    };
    if (!counted(kFixes)) {
        ADD_FAILURE() << step << ": the GPS page counts \"" << (count ? count->text().toStdString() : "?") << "\" fixes";
        return false;
    }
    if (!click("gps_resample_button", step)) return false;
    // Four fixes 10 s apart span 30 s, so resampling to one fix a second gives 31 fixes, both ends
    // included.
    constexpr int kSeconds = (kFixes - 1) * kApart;
    if (!counted(kSeconds + 1)) {
        ADD_FAILURE() << step << ": after resampling the GPS page counts \""
                      << (count ? count->text().toStdString() : "?") << "\" fixes, " << kSeconds + 1 << " expected";
        return false;
    }
    if (!click("gps_sync_to_vl_button", step)) return false;
    auto* label = window_->form->controls().as<QLabel>("gps_sync_label");
    const bool synced = wait_until(
        [&] {
            // Point 130, the last written fix, must hold fix number 31 once the sync has reached
            // the end.
            return label && label->text() == "Sync complete" && graph_data.at(ch::gps_fix_number, kFirst + kSeconds) == kSeconds + 1;
        },
        "the resampled fixes synchronised", std::chrono::seconds(10));
    screenshot("gps_resampled");
    EXPECT_TRUE(synced) << step << ": the resampled fixes were not synchronised";
    int wrong = 0;
    for (int s = 0; s <= kSeconds; ++s) {
        // The test's straight line between the written fixes around second s.
        const int k = std::min(s / kApart, kFixes - 2);
        const double f = static_cast<double>(s - k * kApart) / kApart;
        const double lon = written[k].lon + f * (written[k + 1].lon - written[k].lon);
        const double lat = written[k].lat + f * (written[k + 1].lat - written[k].lat);
        const std::int64_t p = kFirst + s;
        // The GPS channels hold degrees times 1e7 as integers, and the tolerance of ±1 absorbs
        // rounding.
        const bool ok = graph_data.at(ch::gps_fix_number, p) == s + 1 &&
                        std::abs(graph_data.at(ch::gps_longitude, p) - std::lround(lon * 1e7)) <= 1 &&
                        std::abs(graph_data.at(ch::gps_latitude, p) - std::lround(lat * 1e7)) <= 1;
        // Every wrong second is counted, but only the first three are reported.
        if (!ok && wrong++ < 3)
            ADD_FAILURE() << step << ": second " << s << " holds fix " << graph_data.at(ch::gps_fix_number, p) << " at "
                          << graph_data.at(ch::gps_longitude, p) << ", " << graph_data.at(ch::gps_latitude, p) << "; "
                          << std::lround(lon * 1e7) << ", " << std::lround(lat * 1e7) << " expected";
    }
    EXPECT_EQ(wrong, 0) << step << ": seconds off the straight line";

    return synced && wrong == 0;
}


bool AcceptanceRun::elevation_file_made_and_preloaded() {
    const std::string step = "elevation_file_made_and_preloaded";
    // The grid for the elevation service over a box around the track.
    const char* limits[] = {"gps_long_min_lim_val_tb", "gps_long_max_lim_val_tb", "gps_lat_min_lim_val_tb",
                            "gps_lat_max_lim_val_tb"};
    // Both extents are 0.02 degrees wide, so 8 longitude divisions should give 8 latitude
    // divisions and a grid of 9 × 9 = 81 points.
    const char* values[] = {"-3.26", "-3.24", "51.49", "51.51"};
    for (int i = 0; i < 4; ++i)
        if (!type_into(limits[i], values[i], step)) return false;
    if (!type_into("divisions_long_tb", "8", step)) return false;
    if (!click("gps_visualiser_prepare_process_button", step)) return false;
    auto* dlat = window_->form->controls().as<QLineEdit>("divisions_lat_tb");
    if (!wait_until([&] { return dlat && dlat->text() == "8"; }, "the latitude divisions worked out",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"Process - generate GPS grid\" gives " << (dlat ? dlat->text().toStdString() : "?")
                      << " latitude divisions, 8 expected (an aspect of 1)";
        return false;
    }
    // The output folder is set to the test's directory, so the grid and elevation files are
    // written there.
    if (!type_into("textBox3", QString::fromStdString(dir_.path().string()), step)) return false;
    if (!click("gps_visualiser_create_file_button", step)) return false;
    const auto split_name = window_->form->controls().store().text("split_filename");
    const auto grid_file = dir_ / gps_grid_file_name(split_name, 0);
    if (!wait_until([&] { return std::filesystem::exists(grid_file); }, "the grid file written", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": no grid file " << grid_file;
        return false;
    }
    screenshot("gps_grid_written");
    // The service's answer: a record per grid point with its height.
    const GridPointsRead points = read_gps_grid_points(text_of(grid_file));
    EXPECT_EQ(points.error, "") << step;
    EXPECT_EQ(points.longitude.size(), 81u) << step;
    const auto answer = dir_ / "service_answer.txt";
    {
        std::ofstream out(answer);
        out.precision(10);
        out << "type\tname\tlatitude\tlongitude\taltitude (m)\t\n";
        // Each record gives the grid point's index, latitude, longitude and formula height, in the
        // same tab-separated layout as the header.
        for (std::size_t i = 0; i < points.longitude.size(); ++i)
            out << "T\t" << i << '\t' << points.latitude[i] << '\t' << points.longitude[i] << '\t'
                << height_at(points.longitude[i], points.latitude[i]) << "\t\n";
    }
    bool seen = false;
    answer_file_dialog(answer, "Elevation txt files (*.txt)", &seen);
    if (!click("gps_visualiser_reload_file_create_elevation_file_button", step)) return false;
    const auto elevation = dir_ / elevation_file_name(split_name);
    if (!wait_until([&] { return seen && std::filesystem::exists(elevation); }, "the elevation file made",
                    std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": no elevation file " << elevation;
        return false;
    }
    const ElevationRead grid = read_elevation_csv(text_of(elevation));
    EXPECT_EQ(grid.error, "") << step;
    EXPECT_EQ(grid.nlat, 9) << step;
    EXPECT_EQ(grid.nlong, 9) << step;
    int off = 0;
    // The grid is read row by row, nine heights to a row, with a step of 0.0025°; r = 0, c = 0 is
    // at -3.26, 51.49 and should hold 400 + 450 = 850 m, within 1 m.
    for (int r = 0; r < grid.nlat && grid.error.empty(); ++r)
        for (int c = 0; c < grid.nlong; ++c) {
            const double lon = -3.26 + c * 0.02 / 8, lat = 51.49 + r * 0.02 / 8;
            if (std::abs(grid.heights[r * 9 + c] - height_at(lon, lat)) > 1.0) ++off;
        }
    EXPECT_EQ(off, 0) << step << ": heights of the elevation file off the formula";
    screenshot("gps_elevation_file");
    if (off != 0 || !grid.error.empty()) return false;
    // "Preload elevation data" on "Load a data file": the grid in use.
    seen = false;
    answer_file_dialog(elevation, "Elevation CSV files (*.csv)", &seen);
    if (!click("preload_elevation_data", step)) return false;
    auto* preload = window_->form->controls().as<QPushButton>("preload_elevation_data");
    if (!wait_until([&] { return seen && elevation_data_loaded && preload && !preload->isEnabled(); },
                    "the elevation grid loaded", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"Preload elevation data\" did not load " << elevation;
        return false;
    }
    EXPECT_EQ(elevation_lat_points, 9) << step;
    EXPECT_EQ(elevation_long_points, 9) << step;
    EXPECT_GT(elevation_vertices, 0) << step;
    auto* limit = window_->form->controls().as<QLineEdit>("gps_long_min_lim_val_tb");
    // After the preload the limit boxes are disabled and keep the grid's minimum longitude.
    EXPECT_TRUE(limit && !limit->isEnabled() && limit->text() == "-3.26") << step << ": the limit boxes keep the grid's extent";
    screenshot("elevation_preloaded");
    return true;
}

bool AcceptanceRun::gps_view_draws_the_terrain() {
    const std::string step = "gps_view_draws_the_terrain";
    // Needs the elevation grid preloaded by elevation_file_made_and_preloaded.
    if (!view_ready(step) || !elevation_data_loaded) return false;
    if (!click_view_control("which_3d_bkgd3_ready", Qt::LeftButton, step)) return false;
    // Waits until the 2D traces are hidden before a view is added.
    if (!wait_until([] { return which_3d_show_2d_trace == 0; }, "the traces hidden", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": the \"2D traces\" button did not hide the traces";
        return false;
    }
    const ViewBox box = ViewBox::of(opengl_3d_width_val, opengl_3d_height_val);
    if (!add_from_type_list(9, box.half_width() * 0.5, -0.6, "GPS", step)) return false;
    // The view just added is the last one created.
    const Visualisation& v = myViz[static_cast<std::size_t>(myVizCreated - 1)];
    // The terrain: green pixels (green above red, red and blue alike) inside the instance's square.
    const QPoint a = window_point(v.screen_pos_x - v.vis_scale * 0.5, v.screen_pos_y + v.vis_scale * 0.5);
    const QPoint b = window_point(v.screen_pos_x + v.vis_scale * 0.5, v.screen_pos_y - v.vis_scale * 0.5);
    const QRect square = QRect(a, b).normalized();
    int green = 0;
    wait_until(
        [&] {
            const QImage img = grab_view();
            green = 0;
            // The scan is clamped to the grabbed image, so a square lying partly off the view
            // still counts only real pixels.
            for (int y = std::max(0, square.top()); y <= std::min(img.height() - 1, square.bottom()); ++y)
                for (int x = std::max(0, square.left()); x <= std::min(img.width() - 1, square.right()); ++x) {
                    const QRgb p = img.pixel(x, y);
                    if (qGreen(p) > qRed(p) + 20 && std::abs(qRed(p) - qBlue(p)) <= 2) ++green;
                }
            // At least a tenth of the square must be green; a 100 × 100 square needs 1000 pixels.
            return green * 10 >= square.width() * square.height();
        },
        "the terrain drawn", std::chrono::seconds(10));
    screenshot("gps_view_terrain");
    // The result of the wait is not used directly; green keeps the count from its last grab, and
    // that count decides this check and the return value.
    EXPECT_GE(green * 10, square.width() * square.height())
        << step << ": " << green << " terrain pixels in a " << square.width() << " x " << square.height() << " square";
    return green * 10 >= square.width() * square.height();
}

}  // namespace zark::test
