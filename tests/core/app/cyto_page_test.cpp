// The cytometry page driven as the window drives it, headless: the folder
// answered in the scripted dialog, buttons pressed, then the store, the
// globals and the written file checked.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "analyses/cyto_models.h"
#include "analyses/state.h"
#include "app/cyto_page.h"
#include "core/control_store.h"
#include "core/state.h"
#include "import/state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark {
namespace {

using test::ScriptedUi;

class CytoPage : public ::testing::Test {
protected:
    // The models and the export cell count are reset before cyto_page_start, so every test begins
    // with nothing loaded.
    void SetUp() override {
        cyto_models() = cytometry::CytoModels{};
        cell_count_for_export = 0;
        cyto_page_start(c);
    }
    ControlStore c{control_table(), polled_controls()};
    ScriptedUi ui;
    test::TempFolder dir{"zark_cyto_page"};
};

TEST_F(CytoPage, StartsWithTheMatchAndTheSliderDisabled) {
    // Both the match and its map stay disabled until models are loaded, and the slider stays
    // disabled until a sweep covers enough points.
    EXPECT_FALSE(c.at("cyto_models_run_a_match_button").enabled);
    EXPECT_FALSE(c.at("cyto_models_show_match_map_cb").enabled);
    EXPECT_FALSE(c.at("xcorr_slider").enabled);
    EXPECT_EQ(c.text("xcorr_data_slide_window_size_tb"), "200");
    for (const char* name : {"cyto_load_models_button", "cyto_models_run_a_match_button", "xcorr_sweep_button",
                             "xcorr_clear_snippet_button"})
        EXPECT_EQ(find_control(name)->page, "tab_cyto_models") << name;
    EXPECT_EQ(find_control("tab_cyto_models")->caption, "Load models");
    EXPECT_EQ(find_control("xcorr_clear_snippet_button")->caption, "Delete");
}

TEST_F(CytoPage, LoadModelsReadsTheChosenFolderWritesTheCsvAndEnablesTheMatch) {
    for (int g = 0; g < 7; ++g)
        for (int i = 0; i < 31; ++i) {
            const auto p = cytometry::model_file(dir / "lib", g, i);
            std::filesystem::create_directories(p.parent_path());
            std::ofstream f(p);
            for (int k = 0; k < 31; ++k) f << (k == 15 ? 10 + g : (k == 3 ? -5 : 1)) << "\n";
        }
    std::filesystem::create_directories(dir / "out");
    c.set_text("textBox3", (dir / "out").string());
    // The scripted dialog answers the folder request with the library folder.
    ui.folder_answers = {dir / "lib"};
    ASSERT_TRUE(cyto_page_click(c, ui, "cyto_load_models_button"));
    EXPECT_TRUE(cyto_models().loaded);
    EXPECT_TRUE(c.at("cyto_models_run_a_match_button").enabled);
    // Triple model 0 (row 0): min -5, s0 1, s15 10: f3 = 9 / 6, f5 = 15 / 6; the
    // largest |s15 - min| among the triples is row 4's 19, so f4 = 15 / 19.
    EXPECT_DOUBLE_EQ(cyto_models().feature(0, 3), 1.5);
    EXPECT_DOUBLE_EQ(cyto_models().feature(0, 4), 15.0 / 19.0);
    EXPECT_DOUBLE_EQ(cyto_models().feature(0, 5), 2.5);
    std::ifstream csv(dir / "out" / "Cyto_model_data.csv");
    std::string header, first;
    std::getline(csv, header);
    std::getline(csv, first);
    // 0.78947368 is 15 / 19 written to eight decimals. getline strips only the '\n', so the row's
    // '\r' line ending remains.
    EXPECT_EQ(first, "z0,0,-5,1,10,1.5,0.78947368,2.5\r");
}

TEST_F(CytoPage, ACancelledFolderDialogLoadsNothing) {
    // An empty answer stands for a cancelled dialog. Nothing loads and no message is shown.
    ui.folder_answers = {std::nullopt};
    cyto_page_click(c, ui, "cyto_load_models_button");
    EXPECT_FALSE(cyto_models().loaded);
    EXPECT_FALSE(c.at("cyto_models_run_a_match_button").enabled);
    EXPECT_TRUE(ui.of_kind("message").empty());
}

TEST_F(CytoPage, RunAMatchWithoutCellsSelectsNothing) {
    cyto_page_click(c, ui, "cyto_models_run_a_match_button");
    // With no cells the combo is left empty with no selection, and a single message explains why.
    EXPECT_EQ(c.value("cyto_models_cells_list_combo"), -1);
    EXPECT_TRUE(c.at("cyto_models_cells_list_combo").items.empty());
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, kNoCellsToMatch);
    EXPECT_FALSE(c.at("cyto_models_show_match_map_cb").enabled);
}

TEST_F(CytoPage, OffsetsAreStoredAsWholeNumbersAndWrittenBack) {
    c.set_text("cyto_ch0_offset_tb", "12");
    // "x" is not a number and "2.5" is not a whole number, so both are stored as 0 and 0 is
    // written back into their boxes. The "-3" entry is kept.
    c.set_text("cyto_ch1_offset_tb", "x");
    c.set_text("cyto_ch2_offset_tb", "-3");
    c.set_text("cyto_ch3_offset_tb", "2.5");
    cyto_page_click(c, ui, "cyto_offsets_set_button");
    EXPECT_EQ(cyto_ch0_offset_val, 12);
    EXPECT_EQ(cyto_ch1_offset_val, 0);
    EXPECT_EQ(cyto_ch2_offset_val, -3);
    EXPECT_EQ(cyto_ch3_offset_val, 0);
    EXPECT_EQ(c.text("cyto_ch1_offset_tb"), "0");
    EXPECT_EQ(c.text("cyto_ch3_offset_tb"), "0");
}

TEST_F(CytoPage, SweepEnablesTheSliderAboveTwoThousandPoints) {
    c.set_text("xcorr_data_window_start_tb", "100");
    // 100 to 2100 is exactly 2000 points, which is not above the limit, so the slider stays
    // disabled. Raising the stop to 2101 crosses the limit and enables it.
    c.set_text("xcorr_data_window_stop_tb", "2100");
    cyto_page_click(c, ui, "xcorr_sweep_button");
    EXPECT_FALSE(c.at("xcorr_slider").enabled);
    c.set_text("xcorr_data_window_stop_tb", "2101");
    c.set_text("xcorr_data_slide_window_size_tb", "150");
    cyto_page_click(c, ui, "xcorr_sweep_button");
    EXPECT_TRUE(c.at("xcorr_slider").enabled);
    EXPECT_EQ(c.value("xcorr_slider"), 1);
    EXPECT_EQ(c.at("xcorr_slider").maximum, 300);
}

TEST_F(CytoPage, DeleteRedrawsTheChartFromTheSelectedSnippet) {
    ASSERT_TRUE(graph_data.allocate(50));
    for (int p = 0; p < 50; ++p) {
        graph_data.set(125, p, p);
        graph_data.set(127, p, 1000 + p);
    }
    c.at("xcorr_snippet_list_combo").items = {"1", "2"};
    c.set_value("xcorr_snippet_list_combo", 1);
    // Snippet 1 is the pair 5 to 9 on channel 2, and snippet 2 is the pair 20 to 23 on channel 0.
    xcorr_pairs = {5, 9, 20, 23};
    xcorr_pair_channel = {2, 0};
    // Deleting the selected snippet 2 leaves snippet 1. Its channel 2 reads row 125 + 2 = 127 over
    // points 5 to 8, which gives 1005 to 1008.
    cyto_page_click(c, ui, "xcorr_clear_snippet_button");
    EXPECT_EQ(c.at("xcorr_snippet_list_combo").items, (std::vector<std::string>{"1"}));
    EXPECT_EQ(c.value("xcorr_snippet_list_combo"), 0);
    EXPECT_EQ(c.value("xcorr_snippet_list_channel"), 2);
    EXPECT_EQ(xcorr_number_snippets, 1);
    EXPECT_EQ(cyto_chart_samples, (std::vector<double>{1005, 1006, 1007, 1008}));
    // Deleting the last snippet empties the list, the chart and the pairs, and sets the channel to
    // -1.
    cyto_page_click(c, ui, "xcorr_clear_snippet_button");
    EXPECT_TRUE(c.at("xcorr_snippet_list_combo").items.empty());
    EXPECT_EQ(c.value("xcorr_snippet_list_channel"), -1);
    EXPECT_TRUE(cyto_chart_samples.empty());
    EXPECT_TRUE(xcorr_pairs.empty());
}

TEST_F(CytoPage, ResetChannelsCopiesTheFourSourceChannels) {
    ASSERT_TRUE(graph_data.allocate(20));
    for (int k = 0; k < 4; ++k)
        for (int p = 0; p < 20; ++p) {
            graph_data.set(104 + k, p, 100 * k + p);
            // The targets are first filled with -1, so the check proves that each of the four rows
            // was overwritten from rows 104 to 107.
            graph_data.set(125 + k, p, -1);
        }
    cyto_page_click(c, ui, "cyto_reset_channels_button");
    for (int k = 0; k < 4; ++k)
        for (int p = 0; p < 20; ++p) EXPECT_EQ(graph_data.at(125 + k, p), 100 * k + p) << k << " " << p;
}

TEST_F(CytoPage, RangeSetButtonsWriteTheWhiteLinesSmallerFirst) {
    ASSERT_TRUE(graph_data.allocate(1000));
    target_events = 1000;
    // The table is sized to the 1000 points that the split reads.
    day_counter_info.assign(1000);  // the recording's points
    c.set_text("split_loaded_tb", "1");
    Left_extreme_value = 100;
    values_slider_value = 300;   // the first white line at 400
    values2_slider_value = 50;   // the second at 150
    struct Case {
        const char* button;
        const char* start;
        const char* stop;
    } cases[] = {
        {"cyto_cell_search_set_button", "cyto_positive_negative_cell_search_start_tb",
         "cyto_positive_negative_cell_search_stop_tb"},
        {"xcorr_data_window_set_button", "xcorr_data_window_start_tb", "xcorr_data_window_stop_tb"},
    };
    // Both set buttons order the two white lines, so the start gets the smaller value, 150, and
    // the stop gets 400.
    for (const Case& k : cases) {
        cyto_page_click(c, ui, k.button);
        EXPECT_EQ(c.text(k.start), "150") << k.button;
        EXPECT_EQ(c.text(k.stop), "400") << k.button;
    }
    // The shared globals are reset here so that later tests do not start with these white lines or
    // this table.
    Left_extreme_value = values_slider_value = values2_slider_value = 0;
    day_counter_info.clear();
}

}  // namespace
}  // namespace zark
