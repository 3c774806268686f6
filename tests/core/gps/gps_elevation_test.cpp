// The elevation workflow from a height field the test makes with OpenCV: the
// grid files written, the service's answer made from the field at the grid's
// points, the elevation file made and read back; the mesh against a hand
// computation; sea noise and water level; the readers' bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "core/control_store.h"
#include "gps/elevation.h"
#include "gps/load.h"
#include "gps/state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// The service's answer to grid files: a header line, then per point a type,
// its number, latitude, longitude and the height the field has there, each
// field ending at a tab.
std::string answer_from(const std::vector<std::string>& grid_files, const cv::Mat& field, int dlong) {
    // The header's five names each end in a tab, as every record line below does, so the answer
    // ends each field, the last included, with a tab before the newline.
    std::string answer = "type\tnumber\tlatitude\tlongitude\taltitude (m)\t\n";
    std::size_t k = 0;
    for (const std::string& file : grid_files) {
        const GridPointsRead points = read_gps_grid_points(file);
        EXPECT_EQ(points.error, "");
        // p walks the points of the current file, while k counts points over all files and runs on
        // from one file to the next, giving each record a number unique across the whole grid.
        for (std::size_t p = 0; p < points.longitude.size(); ++p, ++k) {
            // The grid files list points latitude-major, so the running index k maps to a field
            // cell with dlong + 1 columns per row; with dlong = 3, k = 5 gives row 1, column 1.
            // Restarting k for each file would put a later file's points back in row 0.
            const int row = static_cast<int>(k) / (dlong + 1), col = static_cast<int>(k) % (dlong + 1);
            // std::to_string prints a double with six decimals, so the heights survive the round
            // trip exactly only when the field holds values with at most six decimals.
            answer += "T\t" + std::to_string(k) + "\t" + std::to_string(points.latitude[p]) + "\t" +
                      std::to_string(points.longitude[p]) + "\t" + std::to_string(field.at<double>(row, col)) + "\t\n";
        }
    }
    return answer;
}

// A grid through files, answer and elevation file; the heights read back.
ElevationRead through_files(const cv::Mat& field, const ElevationLimits& box, std::size_t per_file) {
    // Divisions are one fewer than points on each axis: a 3 x 4 field is 2 latitude and 3
    // longitude divisions.
    const int dlat = field.rows - 1, dlong = field.cols - 1;
    // The longitude divisions come before the latitude ones in this call.
    const auto files = gps_grid_file_texts(box, dlong, dlat, per_file);
    // The point counts passed here are the field's rows (latitude) and columns (longitude);
    // make_elevation_csv checks the answer against them.
    const ElevationCsvMade csv = make_elevation_csv(answer_from(files, field, dlong), field.rows, field.cols, box);
    EXPECT_EQ(csv.error, "");
    // One record for every field cell, whatever the number of grid files.
    EXPECT_EQ(csv.records, static_cast<std::size_t>(field.rows * field.cols));
    return read_elevation_csv(csv.text);
}

// Pictures go to the folder named by ZARK_SCREENSHOT_DIR when it is set, otherwise to the system
// temporary folder.
std::filesystem::path picture_folder() {
    const char* shots = std::getenv("ZARK_SCREENSHOT_DIR");
    return shots ? std::filesystem::path(shots) : std::filesystem::temp_directory_path();
}

TEST(GpsElevationFiles, GridFilesHoldTheirPointsLatitudeMajor) {
    const ElevationLimits box{10.0, 10.5, 50.0, 51.0};
    // Longitude 10 to 10.5 in 2 divisions gives 10, 10.25, 10.5; latitude 50 to 51 in 1 division
    // gives 50, 51. Longitude varies fastest, and the first file takes four points and the second
    // the other two.
    const auto files = gps_grid_file_texts(box, 2, 1, 4);  // 3 x 2 = 6 points, 4 a file
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "Longitude\tLatitude\n10\t50\n10.25\t50\n10.5\t50\n10\t51\n");
    EXPECT_EQ(files[1], "Longitude\tLatitude\n10.25\t51\n10.5\t51\n");
    // 500 x 500 divisions make 251,001 points: two files.
    EXPECT_EQ(gps_grid_file_texts(box, 500, 500).size(), 2u);
    EXPECT_EQ(gps_grid_file_name("run", 1), "GPS_Grid_data_run_1.txt");
    // The grid files are numbered from 0 by their second argument; the elevation file has no
    // number.
    EXPECT_EQ(elevation_file_name("run"), "elev_run_data_.csv");
    // Eight significant digits.
    const auto fine = gps_grid_file_texts({-4.123456789, -4.0, 52.987654321, 53.0}, 1, 1);
    // The box's lower corner is the first point: -4.123456789 prints as -4.1234568 and
    // 52.987654321 as 52.987654.
    EXPECT_NE(fine[0].find("-4.1234568\t52.987654\n"), std::string::npos) << fine[0];
}

TEST(GpsElevationFiles, ThreeByFourTableComesBackInItsRows) {
    cv::Mat field(3, 4, CV_64F);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) field.at<double>(r, c) = 10.0 * (4 * r + c) + 0.5;
    // The limits run long_min, long_max, lat_min, lat_max, as the checks on box below show.
    const ElevationRead r = through_files(field, {1, 4, 7, 9}, kGridPointsPerFile);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.nlat, 3);
    EXPECT_EQ(r.nlong, 4);
    EXPECT_EQ(r.box.long_min, 1);
    EXPECT_EQ(r.box.lat_max, 9);
    ASSERT_EQ(r.heights.size(), 12u);
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(r.heights[row * 4 + c], field.at<double>(row, c)) << row << "," << c;
}

// A hill in a zero-height sea, split over several grid files, looked at as a PNG.
TEST(GpsElevationFiles, HillComesBackThroughSeveralFiles) {
    cv::Mat field(61, 81, CV_64F);
    for (int r = 0; r < field.rows; ++r)
        for (int c = 0; c < field.cols; ++c) {
            // d2 is below 1 inside an ellipse centred on row 30 and column 40, with a radius of 20
            // rows and 30 columns.
            const double d2 = (r - 30.0) * (r - 30.0) / 400.0 + (c - 40.0) * (c - 40.0) / 900.0;
            // Heights are rounded to whole metres, so the six-decimal text in the answer holds
            // them exactly and the exact ASSERT_EQ below can hold. The peak at the centre is 300.
            field.at<double>(r, c) = d2 < 1.0 ? std::round(300.0 * (1.0 - d2)) : 0.0;
        }
    cv::Mat picture;
    // Scaling by 255/300 maps the 300 m peak to white and the sea to black.
    field.convertTo(picture, CV_8U, 255.0 / 300.0);
    cv::imwrite((picture_folder() / "elevation_hill.png").string(), picture);
    // 61 x 81 = 4941 points at 1000 a file make five grid files, the last holding 941, so the
    // running record number must cross four file boundaries.
    const ElevationRead r = through_files(field, {-4.2, -4.0, 52.4, 52.5}, 1000);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.heights.size(), 61u * 81u);
    for (int row = 0; row < field.rows; ++row)
        for (int c = 0; c < field.cols; ++c) ASSERT_EQ(r.heights[row * 81 + c], field.at<double>(row, c)) << row << "," << c;
}

TEST(GpsElevationFiles, ReadersRefuseBadInputWithAMessage) {
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    // An elevation file's first line holds the latitude and longitude point counts, its second
    // holds the four limits with a trailing comma, and each later line holds latitude, longitude
    // and height.
    const Case csv_cases[] = {
        {"empty", "", "ends before"},
        {"header only", "3,4\n", "ends before"},
        {"sizes not numbers", "a,b\n1,2,3,4,\n", "first line"},
        {"a size of 1", "1,4\n1,2,3,4,\n1,2,3\n", "first line"},
        {"huge grid", "100000,100000\n1,2,3,4,\n", "first line"},
        {"limits missing", "2,2\n1,2,\n", "second line"},
        {"too few cells", "2,2\n1,2,3,4,\n1,2,3\n1,2,3\n1,2,3\n", "holds 3"},
        {"truncated line", "2,2\n1,2,3,4,\n1,2,3\n1,2\n1,2,3\n1,2,3\n", "line 4"},
        {"text in a height", "2,2\n1,2,3,4,\n1,2,3\n1,2,x\n1,2,3\n1,2,3\n", "line 4"},
    };
    for (const Case& k : csv_cases) {
        const ElevationRead r = read_elevation_csv(k.text);
        EXPECT_NE(r.error.find(k.says), std::string::npos) << k.what << ": " << r.error;
        // A refused file yields no heights at all, never a part-filled grid.
        EXPECT_TRUE(r.heights.empty()) << k.what;
    }
    // A record beyond the nlat x nlong the header promises is dropped with a warning and no error,
    // so the extra height 9 does not appear.
    const ElevationRead extra = read_elevation_csv("2,2\n1,2,3,4,\n1,2,3\n1,2,3\n1,2,3\n1,2,3\n1,2,9\n");
    EXPECT_EQ(extra.error, "");
    EXPECT_NE(extra.warning, "");
    EXPECT_EQ(extra.heights, (std::vector<double>{3, 3, 3, 3}));

    const ElevationLimits box{0, 1, 0, 1};
    // Each case gives an answer for a 2 x 2 grid; the fields after the type are number, latitude,
    // longitude and height.
    const Case answer_cases[] = {
        {"one line", "header only", "no points"},
        {"no record", "header\nT\t1\t2\n", "no record"},
        {"text in a coordinate", "h\nT\t0\tx\t1\t5\t\n", "Record 1"},
        {"text in a height", "h\nT\t0\t1\t1\t5\t\nT\t1\t1\t1\tfive\t\n", "Record 2"},
    };
    for (const Case& k : answer_cases) {
        const ElevationCsvMade m = make_elevation_csv(k.text, 2, 2, box);
        EXPECT_NE(m.error.find(k.says), std::string::npos) << k.what << ": " << m.error;
    }
    // An empty height gives 0.
    EXPECT_EQ(make_elevation_csv("h\nT\t0\t1\t2\t\t\n", 1, 1, box).text, "1,1\n0,1,0,1,\n1,2,0\n");

    // A grid file must begin with its Longitude and Latitude header, and every later line needs
    // two numbers.
    const Case grid_cases[] = {
        {"no header", "1\t2\n", "first line"},
        {"empty", "", "empty"},
        {"text", "Longitude\tLatitude\n1\tx\n", "Line 2"},
        {"one column", "Longitude\tLatitude\n1\n", "Line 2"},
    };
    for (const Case& k : grid_cases) {
        const GridPointsRead g = read_gps_grid_points(k.text);
        EXPECT_NE(g.error.find(k.says), std::string::npos) << k.what << ": " << g.error;
        EXPECT_TRUE(g.longitude.empty()) << k.what;
    }
}

// ---- The mesh ----

TEST(GpsElevationMesh, ThreeByFourAgainstAHandComputation) {
    const std::vector<double> h = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110};
    // Three latitude rows of four heights at step 1; quads start only at rows r < 2 and columns c
    // < 3.
    const ElevationMesh m = create_elevation_mesh(h, 3, 4, 1, 0.0, 60.0);
    // Rows 0 and 1, columns 0 to 2: six quads of six vertices.
    ASSERT_EQ(m.vertex_count, 36);
    ASSERT_EQ(m.vertices.size(), 36u * 3);
    ASSERT_EQ(m.colours.size(), 36u * 4);
    // The quad at row 1, column 2 (the sixth), worked by hand: k = cos 30°,
    // x = cos 20° (c / 4 - 1) / k x 2 + 1, y = (r / 3 - 1) x 2 + 1, z = h / 110 x 0.2.
    const double expected[6][3] = {{-0.0850635751324982, -1.0 / 3, 0.109090909090909},
                                   {0.457468212433751, -1.0 / 3, 0.127272727272727},
                                   {-0.0850635751324982, 1.0 / 3, 0.181818181818182},
                                   {0.457468212433751, -1.0 / 3, 0.127272727272727},
                                   {0.457468212433751, 1.0 / 3, 0.2},
                                   {-0.0850635751324982, 1.0 / 3, 0.181818181818182}};
    for (int v = 0; v < 6; ++v)
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(m.vertices[(5 * 6 + v) * 3 + a], expected[v][a], 1e-12) << v << "," << a;
    // Colours: red = blue = 2.5 z1; green adds 0.2 and the slope's angle x 0.3 r / 3
    // (0.3 (r + 1) / 3 for the last two vertices).
    for (int v = 0; v < 6; ++v) {
        // Colours take four entries per vertex, the last being an alpha of 1.
        const double* col = &m.colours[(5 * 6 + v) * 4];
        EXPECT_NEAR(col[0], 0.272727272727273, 1e-12);
        EXPECT_NEAR(col[1], v < 4 ? 0.483593394311331 : 0.49445951589539, 1e-12) << v;
        EXPECT_NEAR(col[2], 0.272727272727273, 1e-12);
        EXPECT_EQ(col[3], 1.0);
    }
}

TEST(GpsElevationMesh, FlatGridsAndLargeStepsAreSafe) {
    const std::vector<double> flat(12, 7.0);
    const ElevationMesh m = create_elevation_mesh(flat, 3, 4, 1, 50, 51);
    ASSERT_EQ(m.vertex_count, 36);
    // With every height equal, each z, stored every third entry, is 0.
    for (std::size_t i = 2; i < m.vertices.size(); i += 3) EXPECT_EQ(m.vertices[i], 0.0);
    // A flat grid must not put NaN or infinity into any colour.
    for (double v : m.colours) EXPECT_TRUE(std::isfinite(v));
    struct Case {
        int step, quads;
    };
    // The quads per axis are (n - 1) / step, truncated: step 2 gives 2/2 x 3/2 = 1 x 1, and step 3
    // gives 2/3 = 0 rows, so nothing is drawn.
    for (const Case k : {Case{1, 6}, Case{2, 1}, Case{3, 0}, Case{4, 0}, Case{200, 0}})
        EXPECT_EQ(create_elevation_mesh(flat, 3, 4, k.step, 0, 1).vertex_count, 6 * k.quads) << k.step;
    // A mesh that would not fit is thinned: step 1 over 3 x 4 makes 6 quads, 2 allowed gives step 2 (1 quad).
    const ElevationMesh thinned = create_elevation_mesh(flat, 3, 4, 1, 0, 1, 2);
    EXPECT_EQ(thinned.step, 2);
    EXPECT_EQ(thinned.vertex_count, 6);
    // 400 x 400 at step 1 makes 159,201 quads; with 20,000 allowed step 2 still
    // makes 39,601 and step 3 makes 17,689 (a 4000 x 4000 grid at step 1 and
    // the program's limit widen the same way, to step 3).
    const std::vector<double> big(400u * 400u, 1.0);
    // 399 / 3 = 133 quads per axis, 17,689 in all, the first count at or under 20,000.
    const ElevationMesh fitted = create_elevation_mesh(big, 400, 400, 1, 0, 1, 20000);
    EXPECT_EQ(fitted.step, 3);
    EXPECT_EQ(fitted.vertex_count, 6 * 133 * 133);
}

// ---- Sea noise and water level on the program's state ----

class GpsElevationState : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture loads a 3 x 4 grid into the program's shared state, three of its cells at
        // height 0.
        elevation_lat_points = 3;
        elevation_long_points = 4;
        elevation_data = {0, 0, 3, 4, 6, 8, 0, 10, 2, 5, 12, 20};
        elevation_sub_sample = 1;
    }
    void TearDown() override {
        elevation_data.clear();
        elevation_data_backup.clear();
        elev_vertices.clear();
        elev_vertices_col.clear();
        elevation_vertices = 0;
        // TearDown puts the sub-sample back to 5 and clears the loaded flag and the GPS fixes, so
        // no test sees another's grid.
        elevation_sub_sample = 5;
        elevation_data_loaded = false;
        clear_gps_fixes();
    }
    ControlStore c{control_table(), polled_controls()};
};

TEST_F(GpsElevationState, ZeroHeightsGetSeaNoiseWithinTheRoughness) {
    for (int roughness : {0, 35, 100}) {
        // create_elevation_matrix replaces the zero cells with noise, so SetUp runs again to give
        // each roughness the original zeros.
        SetUp();
        c.set_value("opengl_gps_elevation_sea_roughness_slider", roughness);
        create_elevation_matrix(c);
        // 36 vertices: the same 6 quads as the mesh test, at sub-sample 1.
        EXPECT_EQ(elevation_vertices, 36);
        const std::vector<double> loaded = {0, 0, 3, 4, 6, 8, 0, 10, 2, 5, 12, 20};
        // The loaded heights are kept untouched in the backup while elevation_data takes the
        // noise.
        EXPECT_EQ(elevation_data_backup, loaded);
        for (std::size_t i = 0; i < loaded.size(); ++i) {
            if (loaded[i] != 0) {
                EXPECT_EQ(elevation_data[i], loaded[i]);
                continue;
            }
            EXPECT_GE(elevation_data[i], 0.0) << roughness;
            // The noise stays between 0 and roughness / 20 m: 0 m at 0, 1.75 m at 35, 5 m at 100.
            EXPECT_LE(elevation_data[i], roughness / 20.0) << roughness;
        }
    }
}

TEST_F(GpsElevationState, WaterLevelFiveThenZeroRestoresTheHeights) {
    c.set_value("opengl_gps_elevation_sea_roughness_slider", 20);
    create_elevation_matrix(c);
    c.set_text("opengl_gps_altitude_by_depth_and_land_water_level_tb", "5");
    elevation_adjust_sea_roughness(c);
    const std::vector<double> loaded = elevation_data_backup;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        // At a water level of 5 m every cell below 5 (here 0, 3, 4 and 2) is treated as sea and
        // gets noise; cells at 5 or above keep their loaded height.
        if (loaded[i] < 5 || loaded[i] == 0) {
            EXPECT_LE(elevation_data[i], 1.0) << i;  // roughness 20: at most 1 m
            EXPECT_GE(elevation_data[i], 0.0) << i;
        } else {
            EXPECT_EQ(elevation_data[i], loaded[i]) << i;
        }
    }
    c.set_text("opengl_gps_altitude_by_depth_and_land_water_level_tb", "not a level");
    // Text that is not a number sets the level box back to "0", which restores every nonzero cell
    // from the backup.
    elevation_adjust_sea_roughness(c);
    EXPECT_EQ(c.text("opengl_gps_altitude_by_depth_and_land_water_level_tb"), "0");
    for (std::size_t i = 0; i < loaded.size(); ++i)
        if (loaded[i] != 0) {
            EXPECT_EQ(elevation_data[i], loaded[i]) << i;
        }
}

// ---- The buttons through the scripted dialogs ----

TEST_F(GpsElevationState, GridProportionsRefuseAZeroSpan) {
    test::ScriptedUi ui;
    c.set_text("gps_long_min_lim_val_tb", "1");
    c.set_text("gps_long_max_lim_val_tb", "1");
    c.set_text("gps_lat_min_lim_val_tb", "50");
    c.set_text("gps_lat_max_lim_val_tb", "51");
    // A zero longitude span is refused with one message, and divisions_lat_tb still reads 500.
    EXPECT_FALSE(gps_visualiser_prepare_process(c, ui));
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(c.text("divisions_lat_tb"), "500");
    c.set_text("gps_long_max_lim_val_tb", "3");
    c.set_text("divisions_long_tb", "100");
    EXPECT_TRUE(gps_visualiser_prepare_process(c, ui));
    // Longitude span 2 over latitude span 1 gives aspect 2, and the latitude divisions become 100
    // / 2 = 50.
    EXPECT_EQ(c.text("aspect_ratio_tb"), "2");
    EXPECT_EQ(c.text("divisions_lat_tb"), "50");
    // Equal spans typed as decimals keep the longitude's count.
    for (auto [name, v] : {std::pair{"gps_long_min_lim_val_tb", "-3.26"}, {"gps_long_max_lim_val_tb", "-3.24"},
                           {"gps_lat_min_lim_val_tb", "51.49"}, {"gps_lat_max_lim_val_tb", "51.51"},
                           {"divisions_long_tb", "8"}})
        c.set_text(name, v);
    // Both spans come to 0.02 here, and the ratio must reach exactly 1 despite the decimals, or
    // the count would not stay 8.
    EXPECT_TRUE(gps_visualiser_prepare_process(c, ui));
    EXPECT_EQ(c.text("divisions_lat_tb"), "8");
    for (auto [name, v] : {std::pair{"gps_long_min_lim_val_tb", "1"}, {"gps_long_max_lim_val_tb", "3"},
                           {"gps_lat_min_lim_val_tb", "50"}, {"gps_lat_max_lim_val_tb", "51"}})
        c.set_text(name, v);
    c.set_text("gps_visualiser_percentage_increase_tb", "10");
    gps_visualiser_prepare_percentage_increase(c);
    // Each limit moves out by 10% of its span: longitude 1 to 3 widens by 0.2 to 0.8, and latitude
    // 50 to 51 by 0.1 to 51.1.
    EXPECT_EQ(c.text("gps_long_min_lim_val_tb"), "0.8");
    EXPECT_EQ(c.text("gps_lat_max_lim_val_tb"), "51.1");
}

TEST_F(GpsElevationState, ElevationFileAsksBeforeOverwriting) {
    test::TempFolder dir;
    test::ScriptedUi ui;
    // textBox3 names the output folder and split_filename the run, so the files are named by
    // gps_grid_file_name and elevation_file_name with "run".
    c.set_text("textBox3", dir.path().string());
    c.set_text("split_filename", "run");
    for (auto [name, v] : {std::pair{"gps_long_min_lim_val_tb", "0"}, {"gps_long_max_lim_val_tb", "1"},
                           {"gps_lat_min_lim_val_tb", "0"}, {"gps_lat_max_lim_val_tb", "1"},
                           {"divisions_long_tb", "1"}, {"divisions_lat_tb", "1"}})
        c.set_text(name, v);
    ASSERT_TRUE(gps_visualiser_create_file(c, ui));
    ASSERT_TRUE(std::filesystem::exists(dir / "GPS_Grid_data_run_0.txt"));
    const auto answer = dir / "answer.txt";
    // The service's answer for the 2 x 2 grid: four records with heights 1 to 4.
    std::ofstream(answer) << "h\nT\t0\t0\t0\t1\t\nT\t1\t0\t1\t2\t\nT\t2\t1\t0\t3\t\nT\t3\t1\t1\t4\t\n";
    FileDialogResult chosen;
    chosen.paths = {answer};
    // ScriptedUi hands out queued answers in order; this one is taken by the file dialog the next
    // call opens.
    ui.file_answers.push_back(chosen);
    ASSERT_TRUE(gps_visualiser_reload_file_create_elevation_file(c, ui));
    const auto csv = dir / "elev_run_data_.csv";
    std::ifstream in(csv);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // The records are copied in order as latitude, longitude and height under the counts 2,2 and
    // the box 0,1,0,1.
    EXPECT_EQ(text, "2,2\n0,1,0,1,\n0,0,1\n0,1,2\n1,0,3\n1,1,4\n");
    // Asked again and answered No: nothing is written, no dialog opens.
    ui.yes_no_answers.push_back(false);
    // The elevation file now exists, so the call asks first and, answered No, returns false before
    // any file dialog.
    EXPECT_FALSE(gps_visualiser_reload_file_create_elevation_file(c, ui));
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    EXPECT_EQ(ui.of_kind("question")[0].caption, "Overwrite?");
    EXPECT_EQ(ui.of_kind("question")[0].text, "Overwrite existing gps files? (" + csv.string() + ", txt, kml, raw)");
    // Every queued answer was taken, so no answer was left over for a dialog that should not have
    // opened.
    EXPECT_TRUE(ui.script_used_up());
}

// "Preload elevation data": the grid in use, its extent in the limit boxes
// (disabled), the mesh built, the mean height; a GPS file loaded afterwards
// is cut to the grid's area.
TEST_F(GpsElevationState, PreloadFillsTheGridAndCutsLaterTracks) {
    test::TempFolder dir;
    test::ScriptedUi ui;
    elevation_data.clear();
    // A 2 x 3 grid with a fractional and a negative height.
    std::ofstream(dir / "elev.csv") << "2,3\n-4.2,-4.0,52.4,52.5,\n52.4,-4.2,0\n52.4,-4.1,10\n52.4,-4.0,20\n"
                                       "52.5,-4.2,30.7\n52.5,-4.1,40\n52.5,-4.0,-5.5\n";
    FileDialogResult chosen;
    chosen.paths = {dir / "elev.csv"};
    ui.file_answers.push_back(chosen);
    std::vector<std::string> console;
    ASSERT_TRUE(preload_elevation_data_click(c, ui, [&](std::string_view l) { console.emplace_back(l); }));
    EXPECT_TRUE(elevation_data_loaded);
    EXPECT_EQ(elevation_lat_points, 2);
    EXPECT_EQ(elevation_long_points, 3);
    EXPECT_EQ(elevation_points, 6);
    EXPECT_EQ(elevation_data_backup, (std::vector<double>{0, 10, 20, 30.7, 40, -5.5}));
    // Minimum and maximum come out as whole numbers: -5.5 gives -5, and 30.7 is not the maximum.
    EXPECT_EQ(elevation_data_min_value, -5);
    EXPECT_EQ(elevation_data_max_value, 40);
    // Truncated after each addition: 0, 10, 30, 60, 100, 94; / 6 = 15.
    EXPECT_EQ(gps_all_altitude_addition_offset, 15);
    // The range is the minimum less the mean: -5 - 15 = -20.
    EXPECT_EQ(gps_all_altitude_addition_offset_range, -5 - 15);
    EXPECT_EQ(elevation_vertices, 12);  // step 1: row 0 (r < 2 - 1), columns 0 and 1 (c < 3 - 1)
    EXPECT_EQ(c.text("gps_long_min_lim_val_tb"), "-4.2");
    EXPECT_EQ(c.text("lat_max_val_tb"), "52.5");
    // The limit boxes and the preload button are disabled, so the grid's extent cannot be changed
    // in the same run.
    EXPECT_FALSE(c.at("gps_lat_max_lim_val_tb").enabled);
    EXPECT_FALSE(c.at("preload_elevation_data").enabled);
    EXPECT_EQ(c.text("opengl_gps_elevation_ground_offset_tb"), "2");
    EXPECT_TRUE(c.checked("opengl_gps_colour_by_cb")) << "\"Col\" ticked for the terrain";
    EXPECT_TRUE(c.checked("opengl_gps_colour_full_range")) << "\"Colour\" full range ticked";
    // One grid per run: a second press asks nothing.
    EXPECT_FALSE(preload_elevation_data_click(c, ui));
    EXPECT_TRUE(ui.script_used_up());

    std::ofstream(dir / "track.csv") << "Date,Time,Lat,Long,Alt\n12/08/2016,10:00:00,52.45,-4.1,1\n"
                                        "12/08/2016,10:00:01,53.0,-4.1,1\n12/08/2016,10:00:02,52.41,-4.01,1\n";
    FileDialogResult track;
    track.paths = {dir / "track.csv"};
    // Filter index 2 selects how the chosen file is read as a track.
    track.filter_index = 2;
    ui.file_answers.push_back(track);
    ASSERT_TRUE(pre_load_gps_data(ui, c));
    // The fix at latitude 53.0 lies outside 52.4 to 52.5 and is dropped; 52.45 and 52.41 are kept.
    EXPECT_EQ(GPS_coords, 2);
    EXPECT_EQ(gps_fixes().latitude, (std::vector<double>{52.45, 52.41}));
    EXPECT_EQ(c.text("gps_long_min_lim_val_tb"), "-4.2");  // the grid's extent stays
    EXPECT_EQ(c.text("number_GPS"), "2");
}

}  // namespace
}  // namespace zark
