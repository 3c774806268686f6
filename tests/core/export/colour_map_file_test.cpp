// The colour maps' CSV file: the exact text written, the reading of it (and
// of files with ";" or broken fields), and export and import on the main
// window's store with the questions, the dialog and the messages.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/binary_io.h"
#include "core/control_store.h"
#include "export/colour_map_file.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"
#include "vis/colour_maps.h"

namespace zark {
namespace {

using test::ScriptedUi;
using test::TempFolder;

ColourMapBlock block_of(int seed) {
    ColourMapBlock b{};
    for (std::size_t k = 0; k < 21; ++k) b[k] = static_cast<int>((seed * 31 + 7 * k) % 256);
    const int stops[5] = {100 + seed, 300, 500, 700, 900};
    for (std::size_t k = 0; k < 5; ++k) b[21 + k] = stops[k];
    return b;
}

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

class ColourMapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_colour_map_bank();
        controls.reset_to_start();
        controls.set_text("textBox3", folder.path().string());
        controls.set_text("split_filename", "rec");
        controls.set_text("split_counter", "1");
    }
    void TearDown() override { reset_colour_map_bank(); }
    void choose(const std::filesystem::path& p) {
        FileDialogResult r;
        r.paths = {p};
        ui.file_answers.push_back(r);
    }
    ControlStore& controls = main_controls();
    ScriptedUi ui;
    TempFolder folder{"zark_colour_maps"};
};

// Four entries ("Jet", "Gray", "Rev-Gray" and one stored map): only the stored
// map is written, with every field followed by a comma, CR LF between the
// lines and none after the last.
TEST_F(ColourMapFileTest, ExportWritesTheStoredMapsExactly) {
    ColourMapBlock b{};
    for (std::size_t k = 0; k < 21; ++k) b[k] = static_cast<int>(10 * k);
    const int stops[5] = {166, 333, 500, 666, 833};
    for (std::size_t k = 0; k < 5; ++k) b[21 + k] = stops[k];
    store_colour_map(controls, "Dawn", b);
    ASSERT_TRUE(opengl_colourmap_export_actual(ui, controls));
    const std::filesystem::path file = folder / "colourmap_rec_data_1.csv";
    const std::string golden =
        "Number of maps: ,1,\r\n"
        "Map name: ,Dawn,\r\n"
        "Red #1: ,0,\r\nGreen #1: ,10,\r\nBlue #1: ,20,\r\n"
        "Red #2: ,30,\r\nGreen #2: ,40,\r\nBlue #2: ,50,\r\n"
        "Red #3: ,60,\r\nGreen #3: ,70,\r\nBlue #3: ,80,\r\n"
        "Red #4: ,90,\r\nGreen #4: ,100,\r\nBlue #4: ,110,\r\n"
        "Red #5: ,120,\r\nGreen #5: ,130,\r\nBlue #5: ,140,\r\n"
        "Red #6: ,150,\r\nGreen #6: ,160,\r\nBlue #6: ,170,\r\n"
        "Red #7: ,180,\r\nGreen #7: ,190,\r\nBlue #7: ,200,\r\n"
        "Slider #1: ,166,\r\nSlider #2: ,333,\r\nSlider #3: ,500,\r\nSlider #4: ,666,\r\nSlider #5: ,833,";
    EXPECT_EQ(read_text(file), golden);
    EXPECT_EQ(controls.text("split_counter"), "2");
    ASSERT_EQ(ui.of_kind("balloon").size(), 1u);
    EXPECT_EQ(ui.of_kind("balloon")[0].text, "File(s) created");

    // Its import gives the same list and the same map back.
    reset_colour_map_bank();
    controls.reset_to_start();
    choose(file);
    ASSERT_TRUE(opengl_colourmap_import_actual(ui, controls));
    EXPECT_EQ(colour_map_names(controls), (std::vector<std::string>{"Jet", "Gray", "Rev-Gray", "Dawn"}));
    EXPECT_EQ(colourmap_block(3), b);
    EXPECT_TRUE(ui.of_kind("message").empty());
}

TEST_F(ColourMapFileTest, ARefusedOverwriteWritesNothingAndKeepsTheCounter) {
    store_colour_map(controls, "Dawn", block_of(1));
    const std::filesystem::path file = folder / "colourmap_rec_data_1.csv";
    write(file, "keep me");
    ui.yes_no_answers.push_back(false);
    EXPECT_FALSE(opengl_colourmap_export_actual(ui, controls));
    EXPECT_EQ(read_text(file), "keep me");
    EXPECT_EQ(controls.text("split_counter"), "1");
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    EXPECT_EQ(ui.of_kind("question")[0].text, "Overwrite existing colourmap file? (/colourmap_rec_data_1.csv, csv)");
    EXPECT_EQ(ui.of_kind("question")[0].caption, "Overwrite?");
}

TEST_F(ColourMapFileTest, ExportWithoutStoredMapsWritesNoFile) {
    EXPECT_FALSE(opengl_colourmap_export_actual(ui, controls));
    EXPECT_FALSE(std::filesystem::exists(folder / "colourmap_rec_data_1.csv"));
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(controls.text("split_counter"), "1");
}

// A cancelled dialog, a missing file or a file that is no colour-map file
// leave every stored map where it was.
TEST_F(ColourMapFileTest, ACancelOrARefusedFileKeepsTheStoredMaps) {
    store_colour_map(controls, "Dawn", block_of(1));
    const std::filesystem::path broken = folder / "broken.csv";
    write(broken, "Number of maps: ,x,\r\nMap name: ,\r\n");
    struct Case {
        std::optional<std::filesystem::path> chosen;
        const char* what;
    };
    for (const Case& c : {Case{std::nullopt, "cancelled"}, Case{folder / "missing.csv", "missing"},
                          Case{broken, "too short, no number"}, Case{folder.path(), "a folder"}}) {
        if (c.chosen) choose(*c.chosen);
        else ui.file_answers.push_back(std::nullopt);
        EXPECT_FALSE(opengl_colourmap_import_actual(ui, controls)) << c.what;
        EXPECT_EQ(colour_map_names(controls), (std::vector<std::string>{"Jet", "Gray", "Rev-Gray", "Dawn"})) << c.what;
        EXPECT_EQ(controls.at("opengl_tort_colourmap").items.size(), 2u) << c.what;
        EXPECT_EQ(colourmap_block(3), block_of(1)) << c.what;
    }
    EXPECT_EQ(ui.of_kind("message").size(), 3u) << "each refused file says why";
}

TEST_F(ColourMapFileTest, SemicolonsAndFieldsThatAreNoWholeNumbers) {
    std::string text = "Number of maps: ;2;\r\nMap name: ;Dusk;Sea;\r\n";
    const char* labels[26] = {"Red #1: ", "Green #1: ", "Blue #1: ", "Red #2: ", "Green #2: ", "Blue #2: ",
                              "Red #3: ", "Green #3: ", "Blue #3: ", "Red #4: ", "Green #4: ", "Blue #4: ",
                              "Red #5: ", "Green #5: ", "Blue #5: ", "Red #6: ", "Green #6: ", "Blue #6: ",
                              "Red #7: ", "Green #7: ", "Blue #7: ", "Slider #1: ", "Slider #2: ", "Slider #3: ",
                              "Slider #4: ", "Slider #5: "};
    const int sea_stops[5] = {10, 20, 30, 40, 50};
    for (int e = 0; e < 26; ++e) {
        // Dusk: red 1 is "12.5", green 1 "abc" and slider 2 empty; every other field is e + 1 / its stop.
        std::string dusk = e < 21 ? std::to_string(e + 1) : std::to_string(200 * (e - 20));
        if (e == 0) dusk = "12.5";
        if (e == 1) dusk = "abc";
        if (e == 22) dusk = "";
        const std::string sea = e < 21 ? " 2" : std::to_string(sea_stops[e - 21]);
        text += std::string(labels[e]) + ";" + dusk + ";" + sea + ";";
        if (e < 25) text += "\n";  // lines may end with LF alone
    }
    const std::filesystem::path file = folder / "semicolons.csv";
    write(file, text);
    choose(file);
    ASSERT_TRUE(opengl_colourmap_import_actual(ui, controls));
    EXPECT_EQ(colour_map_names(controls), (std::vector<std::string>{"Jet", "Gray", "Rev-Gray", "Dusk", "Sea"}));
    const ColourMapBlock dusk = colourmap_block(3);
    EXPECT_EQ(dusk[0], 0) << "12.5 is no whole number: the red of stop 1 stays as a new map starts";
    EXPECT_EQ(dusk[1], 0);
    EXPECT_EQ(dusk[2], 3);
    EXPECT_EQ(dusk[21], 200);
    EXPECT_EQ(dusk[22], 333) << "an empty field keeps the start position";
    EXPECT_EQ(dusk[23], 600);
    const ColourMapBlock sea = colourmap_block(4);
    EXPECT_EQ(sea[5], 2) << "spaces around a number are read";
    EXPECT_EQ(sea[21], 10);
    EXPECT_EQ(sea[25], 50);
    // The lists that an import resets carry the built-in names first; the
    // tortuosity and urchin lists are left as they were.
    EXPECT_EQ(controls.at("opengl_3d_dotplot_colourmap").items.size(), 5u);
    EXPECT_EQ(controls.at("opengl_tort_colourmap").items, (std::vector<std::string>{"Jet"}));
    EXPECT_EQ(controls.value("opengl_colourmap_combo"), 0);
}

// Stop positions a designer could never set (a fifth stop at 999 would leave
// the last segment no width) are brought into order, with a message.
TEST_F(ColourMapFileTest, StopsOutOfOrderAreCorrectedOnImport) {
    std::vector<NamedColourMap> maps = {{"Bad", block_of(2)}, {"Good", block_of(3)}};
    const int bad_stops[5] = {0, 400, 300, 998, 999};
    for (std::size_t k = 0; k < 5; ++k) maps[0].block[21 + k] = bad_stops[k];
    maps[0].block[4] = 300;
    const std::filesystem::path file = folder / "bad.csv";
    write(file, format_colour_map_csv(maps));
    choose(file);
    ASSERT_TRUE(opengl_colourmap_import_actual(ui, controls));
    const ColourMapBlock bad = colourmap_block(3);
    EXPECT_EQ((std::array<int, 5>{bad[21], bad[22], bad[23], bad[24], bad[25]}), (std::array<int, 5>{1, 400, 401, 997, 998}));
    EXPECT_EQ(bad[4], 255);
    EXPECT_EQ(colourmap_block(4), block_of(3)) << "a map in range is taken as it is";
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_NE(ui.of_kind("message")[0].text.find("Bad"), std::string::npos);
    for (double v : std::span<const double>(colourmap_bank_array()).subspan(3 * 3000, 3000))
        ASSERT_TRUE(std::isfinite(v));
}

// A name typed with the separators is written so that the file reads back
// with every value in its place.
TEST_F(ColourMapFileTest, NamesWithSeparatorsKeepTheFileReadable) {
    const std::vector<NamedColourMap> maps = {{"a,b;c", block_of(4)}, {"plain", block_of(6)}};
    const ColourMapFile f = parse_colour_map_csv(format_colour_map_csv(maps));
    ASSERT_TRUE(f.error.empty()) << f.error;
    ASSERT_EQ(f.maps.size(), 2u);
    EXPECT_EQ(f.maps[0].name, "a_b_c");
    EXPECT_EQ(f.maps[0].block, block_of(4));
    EXPECT_EQ(f.maps[1].name, "plain");
    EXPECT_EQ(f.maps[1].block, block_of(6));
}

TEST_F(ColourMapFileTest, MoreMapsThanTheBankHoldsStopAtItsEnd) {
    std::vector<NamedColourMap> maps;
    for (int k = 0; k < 60; ++k) maps.push_back({"m" + std::to_string(k), block_of(k)});
    const std::filesystem::path file = folder / "many.csv";
    write(file, format_colour_map_csv(maps));
    choose(file);
    ASSERT_TRUE(opengl_colourmap_import_actual(ui, controls));
    EXPECT_EQ(colour_map_names(controls).size(), static_cast<std::size_t>(kColourMapCount));
    EXPECT_EQ(colour_map_names(controls).back(), "m46");
    EXPECT_EQ(colourmap_block(49), block_of(46));
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_NE(ui.of_kind("message")[0].text.find("first 47"), std::string::npos);
    EXPECT_EQ(store_colour_map(controls, "no room", block_of(1)), kColourMapCount);
}

// Files written by earlier versions hold entries 1 onwards: "Gray" and
// "Rev-Gray" with no values before the stored maps. They read back as the
// stored maps alone, not as two black maps.
TEST_F(ColourMapFileTest, FilesThatCarryTheBuiltInNamesReadBackWithoutThem) {
    const ColourMapBlock user = block_of(5);
    std::vector<NamedColourMap> maps = {{"Gray", ColourMapBlock{}}, {"Rev-Gray", ColourMapBlock{}}, {"Mine", user}};
    const std::filesystem::path file = folder / "old.csv";
    write(file, format_colour_map_csv(maps));
    choose(file);
    ASSERT_TRUE(opengl_colourmap_import_actual(ui, controls));
    EXPECT_EQ(colour_map_names(controls), (std::vector<std::string>{"Jet", "Gray", "Rev-Gray", "Mine"}));
    EXPECT_EQ(colourmap_block(3), user);
}

}  // namespace
}  // namespace zark
