// Centroids of the normalised magnetometer: found between the white lines,
// stored, saved as their CSV file (golden text; an overwrite answered No
// leaves the file as it was) and loaded back; truncated, oversized and
// malformed files are refused with a message and change nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../channels/channel_fixture.h"
#include "analyses/per_load_arrays.h"
#include "analyses/state.h"
#include "core/per_load_arrays.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "orientation/mag_calibration_centroids.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// Opens in binary so the CRLF line ends of the saved CSV reach the golden-text comparison exactly
// as written.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test starts from an empty 100-point split with no stored centroids. The folder, name and
// counter boxes make the export path seal_centroids_3.csv.
class Centroids : public testing::Test {
protected:
    test::TempFolder dir{"zark_centroids"};
    test::ScriptedUi ui;

    void SetUp() override {
        load_empty_split(100);
        // stored_centroids is shared between tests, so it is emptied here and again in TearDown.
        stored_centroids.clear();
        main_controls().set_text("textBox3", dir.path().string());
        main_controls().set_text("split_filename", "seal");
        main_controls().set_text("split_counter", "3");
        // Points 20 to 40 between the white lines: the field along (1, 2, 2) / 3,
        // at 10:05:59 and pressure 101325 at the first line.
        for (std::int64_t i = 0; i < 100; ++i) {
            // Integer division gives (1365, 2730, 2730). That vector's length is 4095, so a
            // unit-length mean gives exactly 1/3, 2/3, 2/3. Dividing 2730 by 4096 instead gives
            // 0.66650, which misses the expected "0.66666667" and the 1e-4 tolerance.
            graph_data.set(ch::mag_normalised_x, i, 4096 / 3);
            graph_data.set(ch::mag_normalised_y, i, 2 * 4096 / 3);
            graph_data.set(ch::mag_normalised_z, i, 2 * 4096 / 3);
            graph_data.set(ch::hour, i, 10);
            graph_data.set(ch::minute, i, 5);
            // Even points read 59 s and odd points 58 s. Points 20 and 40 are even, so the first
            // interval starts and stops at 10:5:59, and point 51 later gives 10:5:58.
            graph_data.set(ch::second, i, 59 - static_cast<int>(i % 2));
            // Point 20 has pressure 101345 and point 40 has 101365. These show as 1.01345 and
            // 1.01365, the value divided by 100000.
            graph_data.set(ch::pressure, i, 101325 + static_cast<int>(i));
        }
        Left_extreme_value = 0;
        // The two slider values set the white lines, so the interval covers points 20 to 40, which
        // the combo labels "1: 20 to 40".
        values_slider_value = 20;
        values2_slider_value = 40;
    }
    void TearDown() override { stored_centroids.clear(); }
};

TEST_F(Centroids, FoundStoredSavedAsTheGoldenTextAndLoadedBack) {
    ASSERT_TRUE(find_centroid(ui));
    EXPECT_NEAR(centroid_x_val, 1.0 / 3, 1e-4);
    EXPECT_NEAR(centroid_y_val, 2.0 / 3, 1e-4);
    // The text box keeps eight decimals.
    EXPECT_EQ(main_controls().text("centroid_z_tb"), "0.66666667");
    ASSERT_TRUE(store_centroid(ui));
    EXPECT_EQ(main_controls().at("centroid_combo").items.back(), "1: 20 to 40");
    ASSERT_TRUE(export_centroids(ui));
    EXPECT_EQ(ui.shown.back().text, "Centroid data saved");
    const auto path = dir.path() / "seal_centroids_3.csv";
    // Golden layout: a count line, then one line per centroid with x, y, z, the start hour,
    // minute, second and pressure, and the same four for the stop. Every line ends with a comma
    // and CRLF.
    EXPECT_EQ(read_all(path),
              "1,\r\n"
              "0.33333333,0.66666667,0.66666667,10,5,59,101345,10,5,59,101365,\r\n");

    // Emptying the list first shows that the load alone restores the centroid.
    stored_centroids.clear();
    FileDialogResult answer;
    answer.paths = {path};
    ui.file_answers.push_back(answer);
    ASSERT_TRUE(load_centroids(ui));
    ASSERT_EQ(stored_centroids.size(), 1u);
    // The loaded value is the eight-decimal text, not the exact 2/3.
    EXPECT_DOUBLE_EQ(stored_centroids[0].v[1], 0.66666667);
    // Index 7 is the last field after x, y, z: the stop pressure, 101365 for point 40.
    EXPECT_EQ(stored_centroids[0].when[7], 101365);
    EXPECT_EQ(ui.file_requests.back().filter, "Centroid CSV files (*.csv)|*.csv");
}

// "Find centroid" shows the interval's times and pressures; choosing a stored
// centroid in the list shows its own and marks it in the colour entries.
TEST_F(Centroids, FindShowsTheIntervalAndChoosingACentroidShowsItsValues) {
    ASSERT_TRUE(find_centroid(ui));
    EXPECT_EQ(main_controls().text("centroid_time_start_tb"), "10:5:59");
    EXPECT_EQ(main_controls().text("centroid_pressure_start_tb"), "1.01345");
    EXPECT_EQ(main_controls().text("centroid_pressure_stop_tb"), "1.01365");
    ASSERT_TRUE(store_centroid(ui));
    // A second centroid over points 51 to 60, along x.
    for (std::int64_t i = 51; i <= 60; ++i) {
        graph_data.set(ch::mag_normalised_x, i, 4096);
        graph_data.set(ch::mag_normalised_y, i, 0);
        graph_data.set(ch::mag_normalised_z, i, 0);
    }
    values_slider_value = 51;
    values2_slider_value = 60;
    ASSERT_TRUE(find_centroid(ui));
    ASSERT_TRUE(store_centroid(ui));
    EXPECT_EQ(main_controls().text("centroid_time_start_tb"), "10:5:58");

    // A one-part table allocates just the colour array in the per-load arena. A nullptr return is
    // the success the assertion expects.
    static constexpr const ArraySpec* kRows[] = {&analyses_arrays::centroids_array_col};
    const PerLoadPart part{kRows};
    const PerLoadTable table{std::span<const PerLoadPart>(&part, 1)};
    ASSERT_EQ(per_load_arena().allocate(table, SizeSymbols{}, {}), nullptr);
    const auto colours = per_load_arena().get<double>(analyses_arrays::centroids_array_col);
    // Eight values per centroid, so two centroids need sixteen.
    ASSERT_GE(colours.size(), 16u);
    select_centroid(0);
    EXPECT_EQ(main_controls().text("centroid_x_tb"), "0.33333333");
    EXPECT_EQ(main_controls().text("centroid_time_start_tb"), "10:5:59");
    EXPECT_EQ(main_controls().text("centroid_time_stop_tb"), "10:5:59");
    EXPECT_EQ(main_controls().text("centroid_pressure_stop_tb"), "1.01365");
    // The chosen centroid's eight entries read {1, 0.5, 0.3, 1} twice. Every other centroid reads
    // all ones.
    const std::vector<double> chosen{1, 0.5, 0.3, 1, 1, 0.5, 0.3, 1}, other{1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(std::vector<double>(colours.begin(), colours.begin() + 8), chosen);
    EXPECT_EQ(std::vector<double>(colours.begin() + 8, colours.begin() + 16), other);

    select_centroid(1);
    // A whole value prints as "1", with no decimals.
    EXPECT_EQ(main_controls().text("centroid_x_tb"), "1");
    // Point 51 has pressure 101325 + 51 = 101376.
    EXPECT_EQ(main_controls().text("centroid_pressure_start_tb"), "1.01376");
    EXPECT_EQ(std::vector<double>(colours.begin(), colours.begin() + 8), other);
    EXPECT_EQ(std::vector<double>(colours.begin() + 8, colours.begin() + 16), chosen);
}

TEST_F(Centroids, OverwriteAnsweredNoLeavesTheFileAsItWas) {
    const auto path = dir.path() / "seal_centroids_3.csv";
    { std::ofstream(path, std::ios::binary) << "kept"; }
    ASSERT_TRUE(find_centroid(ui));
    ASSERT_TRUE(store_centroid(ui));
    // The queued No answers the overwrite question, so export returns false before writing.
    ui.yes_no_answers = {false};
    EXPECT_FALSE(export_centroids(ui));
    EXPECT_EQ(read_all(path), "kept");
    const auto questions = ui.of_kind("question");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Overwrite existing centroids file? (seal_centroids_3, csv)");
}

TEST_F(Centroids, BadFilesAreRefusedAndChangeNothing) {
    Centroid kept;
    kept.v = {1, 0, 0};
    stored_centroids = {kept};
    struct Case {
        const char* name;
        std::string text;
    };
    // The count of 101 and its 101 lines are each one past the limit of 100.
    std::string many = "101,\r\n";
    for (int i = 0; i < 101; ++i) many += "1,0,0,1,2,3,4,5,6,7,8,\r\n";
    // Each case breaks one rule: a count above the lines present, 6 fields instead of 11, a
    // non-number, no count, too many centroids, or one byte past kMaxCentroidFileBytes.
    const Case cases[] = {
        {"truncated", "3,\r\n1,0,0,1,2,3,4,5,6,7,8,\r\n"},
        {"a short line", "1,\r\n1,0,0,1,2,3,\r\n"},
        {"not numbers", "1,\r\nx,0,0,1,2,3,4,5,6,7,8,\r\n"},
        {"no count", "abc\r\n"},
        {"more than 100", many},
        {"oversized", std::string(kMaxCentroidFileBytes + 1, '1')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.path() / "bad.csv";
        { std::ofstream(path, std::ios::binary) << c.text; }
        FileDialogResult answer;
        answer.paths = {path};
        ui.file_answers.push_back(answer);
        // The UI keeps every message, so the test counts only the one this load adds.
        const std::size_t before = ui.of_kind("message").size();
        EXPECT_FALSE(load_centroids(ui));
        const auto messages = ui.of_kind("message");
        ASSERT_EQ(messages.size(), before + 1);
        EXPECT_NE(messages.back().text.find("The centroid file could not be read"), std::string::npos);
        // The centroid stored before the load survives each refusal unchanged.
        ASSERT_EQ(stored_centroids.size(), 1u);
        EXPECT_EQ(stored_centroids[0].v[0], 1);
    }
}

TEST_F(Centroids, AtMostOneHundredAreStoredAndNoDirectionKeepsTheBoxes) {
    ASSERT_TRUE(find_centroid(ui));
    // The same centroid is stored 100 times; duplicates count toward the limit.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(store_centroid(ui));
    EXPECT_FALSE(store_centroid(ui));
    EXPECT_EQ(ui.shown.back().text, "Sorry, maximum of 100 centroids already stored");
    EXPECT_EQ(stored_centroids.size(), 100u);

    // Zeroing x and the two channels after it leaves a zero mean vector. find_centroid fails on it
    // and leaves the boxes as they were.
    for (int k = 0; k < 3; ++k)
        for (std::int64_t i = 0; i < 100; ++i) graph_data.set(ch::mag_normalised_x + k, i, 0);
    const std::string box = main_controls().text("centroid_x_tb");
    EXPECT_FALSE(find_centroid(ui));
    EXPECT_EQ(main_controls().text("centroid_x_tb"), box);

    // Equal white lines select nothing, which gives a message of its own.
    values2_slider_value = values_slider_value;
    EXPECT_FALSE(find_centroid(ui));
    EXPECT_EQ(ui.shown.back().text, "Please select data using the white lines");
}

}  // namespace
}  // namespace zark
