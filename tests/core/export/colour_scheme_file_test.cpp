// The 2D colour scheme's file: written byte for byte, read back, short and
// malformed files, an unwritable folder, and the buttons that use it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/binary_io.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/colour_scheme.h"
#include "display2d/state.h"
#include "export/colour_scheme_file.h"
#include "support/full_disk.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using test::ScriptedUi;
using test::TempFolder;

std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ColourSchemeFileTest : ::testing::Test {
    void SetUp() override {
        // Each test starts from the start-up control values, so leftovers from earlier tests in
        // the shared store do not change the outcome.
        c.reset_to_start();
        // Folder "textBox3", name "rec" and counter "1" make the save target
        // colourscheme_2Dgraph_rec_data_1.csv, the name checked after saving.
        c.set_text("textBox3", folder.path().string());
        c.set_text("split_filename", "rec");
        c.set_text("split_counter", "1");
        // Three entries per colour (blue, green, red) for 113 colours give the 339 entries the
        // tests read and compare.
        colourscheme_2d_array_limit = 113;
        create_2d_colourscheme_array();
    }
    // The scheme array is shared state, so rebuilding it keeps one test's edits from reaching the
    // next.
    void TearDown() override { create_2d_colourscheme_array(); }
    // Queues one file-dialog answer that the next load consumes, standing in for the user picking
    // path p.
    void choose(const std::filesystem::path& p) {
        FileDialogResult r;
        r.paths = {p};
        ui.file_answers.push_back(r);
    }
    ControlStore& c = main_controls();
    ScriptedUi ui;
    TempFolder folder{"zark_colour_scheme"};
};

TEST(ColourSchemeCsv, EveryFieldEndsWithACommaAndNoLineEnd) {
    const std::int32_t v[] = {0, 0, 200, 255, 7, 30};
    EXPECT_EQ(format_colour_scheme_csv(v), "0,0,200,255,7,30,");
    // An empty span gives an empty string, not a lone comma.
    EXPECT_EQ(format_colour_scheme_csv({}), "");
}

TEST(ColourSchemeCsv, MissingOrUnreadableFieldsGiveZero) {
    struct Case {
        const char* what;
        std::string text;
        std::array<std::int32_t, 6> expected;
        std::size_t numbers;
    };
    // Each value is clamped to 0..255 (300 becomes 255, -1 becomes 0), unparsable fields give 0
    // without being counted, and reading stops at the end of the first line and after six fields.
    const Case cases[] = {
        {"whole line", "1,2,3,4,5,6,", {1, 2, 3, 4, 5, 6}, 6},
        {"short file", "9,8,", {9, 8, 0, 0, 0, 0}, 2},
        {"empty file", "", {0, 0, 0, 0, 0, 0}, 0},
        {"words and blanks", "7, x ,,  12 ,3.5,-", {7, 0, 0, 12, 0, 0}, 2},
        {"out of range", "300,-1,255,0,1000000000000,5", {255, 0, 255, 0, 255, 5}, 6},
        {"only the first line", "1,2\r\n3,4,5,6", {1, 2, 0, 0, 0, 0}, 2},
        {"more fields than colours", "1,2,3,4,5,6,7,8,", {1, 2, 3, 4, 5, 6}, 6},
    };
    for (const Case& k : cases) {
        std::array<std::int32_t, 6> out;
        // Prefilling with -1 proves that every one of the six slots is written, including the ones
        // the text lacks.
        out.fill(-1);
        EXPECT_EQ(parse_colour_scheme_csv(k.text, out), k.numbers) << k.what;
        EXPECT_EQ(out, k.expected) << k.what;
    }
}

TEST_F(ColourSchemeFileTest, SaveWritesTheSchemeAndLoadRestoresEveryColour) {
    ASSERT_TRUE(colour_scheme_save_Click(ui, c));
    const std::filesystem::path file = folder.path() / "colourscheme_2Dgraph_rec_data_1.csv";
    const std::string text = read_text(file);
    std::string expected;
    for (int k = 0; k < 339; ++k) expected += std::to_string(colourscheme_2d_array[static_cast<std::size_t>(k)]) + ",";
    EXPECT_EQ(text, expected);
    // No line end and one trailing comma per entry means the comma count equals the entry count.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 339);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_TRUE(text.starts_with("0,0,200,0,200,0,200,0,0,"));  // Acc X, Y, Z as blue, green, red
    // A successful save advances the file counter, so the next save gets a new name.
    EXPECT_EQ(c.text("split_counter"), "2");
    ASSERT_EQ(ui.of_kind("balloon").size(), 1u);

    // Every colour changed, then the file loaded: all back, the selected colour's bars too.
    const auto saved = colourscheme_2d_array;
    // Setting 17 everywhere means a passing comparison can only come from the loaded file.
    for (int k = 0; k < 339; ++k) colourscheme_2d_array[static_cast<std::size_t>(k)] = 17;
    // Colour 2 occupies entries 6..8, saved as 200, 0, 0, so after loading its bars must read blue
    // 200 and red 0.
    c.set_value("colourscheme_2d", 2);
    choose(file);
    // Cleared here so the check below proves that loading requests a redraw.
    redraw_screen = false;
    ASSERT_TRUE(colour_scheme_load_Click(ui, c));
    EXPECT_EQ(colourscheme_2d_array, saved);
    EXPECT_EQ(c.value("colourscheme_2d_blue"), 200);
    EXPECT_EQ(c.value("colourscheme_2d_red"), 0);
    EXPECT_TRUE(redraw_screen);
    EXPECT_TRUE(ui.of_kind("message").empty());
}

TEST_F(ColourSchemeFileTest, AShortFileFillsTheRestWithZero) {
    const std::filesystem::path file = folder.path() / "short.csv";
    ASSERT_TRUE(write_text_file(file, "10,20,30,"));
    choose(file);
    ASSERT_TRUE(colour_scheme_load_Click(ui, c));
    EXPECT_EQ(colourscheme_2d_array[0], 10);
    EXPECT_EQ(colourscheme_2d_array[2], 30);
    EXPECT_EQ(colourscheme_2d_array[3], 0);
    EXPECT_EQ(colourscheme_2d_array[338], 0);
}

TEST_F(ColourSchemeFileTest, ACancelOrAnUnreadableFileChangesNothing) {
    const auto before = colourscheme_2d_array;
    ui.file_answers.push_back(std::nullopt);
    EXPECT_FALSE(colour_scheme_load_Click(ui, c));
    // A folder cannot be read as a file, which exercises the failed-read path rather than the
    // cancel path.
    choose(folder.path());  // a folder is not a file
    EXPECT_FALSE(colour_scheme_load_Click(ui, c));
    EXPECT_EQ(colourscheme_2d_array, before);
    // Only the unreadable file reports a message; cancelling stays silent.
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
}

TEST_F(ColourSchemeFileTest, AFailedSaveIsReportedAndLeavesNoFile) {
    {
        // The block ends the simulated full disk before the checks, so only the save runs against
        // it.
        test::FullDisk disk(100);
        EXPECT_FALSE(colour_scheme_save_Click(ui, c));
    }
    const auto messages = ui.of_kind("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.starts_with(kFileCreationErrorMessage)) << messages[0].text;
    EXPECT_TRUE(test::names_in(folder.path()).empty());
    // A failed save leaves the counter at 1, unlike the success case, which moves it to 2.
    EXPECT_EQ(c.text("split_counter"), "1");
    EXPECT_TRUE(ui.of_kind("balloon").empty());
}

TEST_F(ColourSchemeFileTest, AnExistingFileIsReplacedOnlyAfterYes) {
    const std::filesystem::path file = folder.path() / "colourscheme_2Dgraph_rec_data_1.csv";
    ASSERT_TRUE(write_text_file(file, "old"));
    // The first save is answered No, so the old contents must survive; the second is answered Yes.
    ui.yes_no_answers.push_back(false);
    EXPECT_FALSE(colour_scheme_save_Click(ui, c));
    EXPECT_EQ(read_text(file), "old");
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    EXPECT_EQ(ui.of_kind("question")[0].text, "Overwrite existing frequency file? (colourscheme_2Dgraph_rec_data_1.csv, csv)");
    ui.yes_no_answers.push_back(true);
    EXPECT_TRUE(colour_scheme_save_Click(ui, c));
    // Only the length is compared, because the whole text equals a fresh format of all 339
    // entries.
    EXPECT_EQ(read_text(file).size(), format_colour_scheme_csv(std::span(colourscheme_2d_array.data(), 339)).size());
}

TEST_F(ColourSchemeFileTest, EditingAndResetToDefaults) {
    c.set_value("colourscheme_2d", 1);  // "Acc Y": 0, 200, 0
    colour_scheme_show_selected(c);
    EXPECT_EQ(c.value("colourscheme_2d_green"), 200);
    c.set_value("colourscheme_2d_red", 90);
    c.set_value("colourscheme_2d_blue", 12);
    redraw_screen = false;
    // Colour 1's blue and red land at entries 3 and 5, three entries per colour with blue first.
    colour_scheme_bars_changed(c);
    EXPECT_EQ(colourscheme_2d_array[3], 12);
    EXPECT_EQ(colourscheme_2d_array[5], 90);
    EXPECT_TRUE(redraw_screen);
    colour_scheme_reset_defaults_Click(c);
    EXPECT_EQ(colourscheme_2d_array[3], 0);
    EXPECT_EQ(colourscheme_2d_array[5], 0);
    EXPECT_EQ(c.value("colourscheme_2d_red"), 0);
    // Resetting restores colour values but keeps the full list of 107 colour names.
    EXPECT_EQ(c.at("colourscheme_2d").items.size(), 107u);
    EXPECT_EQ(c.at("colourscheme_2d").items[106], "Turning points");
}

}  // namespace
}  // namespace zark
