// The bookmark and Marked Event pages driven as the window drives them: text
// typed into the store's boxes (each change handed on as the widgets hand it),
// then a button of the page pressed, then what the store shows checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/marker_page.h"
#include "app/per_load_parts.h"
#include "channels/state.h"
#include "core/binary_io.h"
#include "core/per_load_arrays.h"
#include "import/per_load_arrays.h"
#include "markers/bookmarks.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/state.h"
#include "export/state.h"
#include "import/state.h"
#include "markers/marked_events.h"
#include "markers/state.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"
#include "view3d/state.h"
#include "vis/behavioural_cascade.h"
#include "../markers/marker_fixture.h"

namespace zark {
namespace {

using test::ScriptedUi;

// One split of 100 points inside a recording of 300 points. Split 1 is the one loaded.
constexpr std::int64_t kSplit = 100;
constexpr std::int64_t kTotal = 300;

// SetUp loads the marker fixture for split 1, sets the view and both white lines to the split, and
// lets marker_pages_start fill the store's boxes. Tests then press buttons through
// marker_page_click, which returns false for names the pages do not handle.
class MarkerPage : public ::testing::Test {
protected:
    void SetUp() override {
        loaded = test::load_marker_fixture(kSplit, kTotal, 1);
        current_split = 1;
        events_per_file = kSplit;
        initial_events_per_file = kSplit;
        total_events = kTotal;
        Left_extreme_value = 0;
        Right_extreme_value = kSplit - 1;
        values_slider_value = 0;
        values2_slider_value = 0;
        raw = 0;
        marker_pages_start(c);
    }
    void TearDown() override { graph_data.release(); }

    // Typed into a box, as the window passes each change on.
    void type(std::string_view box, const std::string& text) {
        c.set_text(box, text);
        // Boxes whose values are copied elsewhere only take effect through marker_box_changed, so
        // typing without it would leave the page's state unchanged.
        marker_box_changed(c, box);
    }
    void press(std::string_view button) { ASSERT_TRUE(marker_page_click(c, ui, button)) << button; }
    // split_events reads the loaded split's channel. global_events reads the byte array that
    // covers the whole recording, indexed by recording point.
    std::vector<std::int32_t> split_events(std::int64_t from, std::int64_t to) {
        return test::channel(ch::marked_events, from, to);
    }
    std::vector<std::uint8_t> global_events(std::int64_t from, std::int64_t to) {
        return marked_events_global.to_vector(from, to);
    }

    ControlStore c{control_table(), polled_controls()};
    ScriptedUi ui;
    SplitWindow loaded;
};

// Every action button of the marker pages sits on a page with a caption, and
// every button on those pages does something when pressed.
TEST_F(MarkerPage, EveryButtonOfThePagesIsPlacedAndActs) {
    const std::set<std::string_view> pages = {"tabPage26", "tabPage27", "tab_autocreate_bookmarks",
                                              "tab_marked_events", "marked_events_banding_panel",
                                              "marked_events_colours_groupbox", "marked_events_channel_names_panel"};
    const auto buttons = marker_page_buttons();
    for (std::string_view b : buttons) {
        const ControlRow* row = find_control(b);
        ASSERT_NE(row, nullptr) << b;
        EXPECT_EQ(row->kind, ControlKind::button) << b;
        EXPECT_FALSE(row->caption.empty()) << b;
        EXPECT_FALSE(row->page.empty()) << b;
    }
    for (const ControlRow& row : control_table()) {
        if (row.kind != ControlKind::button || !pages.contains(row.page)) continue;
        // The help button opens a window of the application's own.
        if (row.name == "bookmarking_help_button") continue;
        EXPECT_NE(std::find(buttons.begin(), buttons.end(), row.name), buttons.end())
            << row.name << " sits on a marker page but does nothing";
    }
    // A button that is not on the marker pages is not handled.
    EXPECT_FALSE(marker_page_click(c, ui, "convertnow"));
}

// Every category starts shown in 2D: a change of any category box copies all
// fourteen into the shown flags, so a box starting unticked would hide its
// category's bookmarks from the traces the first time any of them is touched.
TEST_F(MarkerPage, CategoriesStartShownIn2d) {
    // The letters a to n give the fourteen category boxes.
    for (char x = 'a'; x <= 'n'; ++x) {
        const std::string box = std::string("bookmark_categ_2d_cb_") + x;
        const ControlRow* row = find_control(box);
        ASSERT_NE(row, nullptr) << box;
        EXPECT_EQ(row->page, "tabPage27") << box;
        EXPECT_TRUE(c.checked(box)) << box;
    }
}

// The four clearing buttons, with their value boxes; white lines at 2 and 4.
TEST_F(MarkerPage, ClearingButtonsClearTheirRangeAndValue) {
    struct Case {
        const char* button;
        const char* value_box;  // nullptr: no box
        const char* typed;
        std::vector<std::int32_t> split_after;  // points 0 to 7
        std::vector<std::uint8_t> global_after;  // points 200 to 203
    };
    // The white lines sit at 2 (values2) and 4 (values), and the smaller one is the start.
    // Clearing value 2 between them turns points 2 to 4 from 2,3,2 into 0,3,0, while points 0, 1
    // and 5 keep their 2.
    const std::vector<std::int32_t> before = {2, 2, 2, 3, 2, 2, 3, 1};
    const Case cases[] = {
        {"expression_build_clear_all_marked_events_value_button", "expression_build_clear_all_marked_events_value_tb",
         "2", {0, 0, 0, 3, 0, 0, 3, 1}, {0, 3, 0, 1}},
        {"expression_build_clear_marked_events_value_button", "expression_build_clear_marked_events_value_tb", "2",
         {2, 2, 0, 3, 0, 2, 3, 1}, {2, 3, 2, 1}},
        {"expression_build_clear_all_marked_events_button", nullptr, nullptr, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0}},
        {"expression_build_clear_marked_events_button", nullptr, nullptr, {2, 2, 0, 0, 0, 2, 3, 1}, {2, 3, 2, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.button);
        // Each case starts again from the same split and global contents.
        test::set_channel(ch::marked_events, 0, before);
        const std::vector<std::uint8_t> run{2, 3, 2, 1};
    // Recording points 200 to 203 lie in the third split, outside the loaded one. So only the
    // "all" buttons, which work on the whole recording, change them.
    marked_events_global.write(200, 4, run.data());
        values_slider_value = 4;
        values2_slider_value = 2;
        if (k.value_box) type(k.value_box, k.typed);
        press(k.button);
        EXPECT_EQ(split_events(0, 8), k.split_after);
        EXPECT_EQ(global_events(200, 204), k.global_after);
    }
    // A value that is not a number clears value 1 and the box shows "1".
    test::set_channel(ch::marked_events, 0, {1, 2});
    type("expression_build_clear_all_marked_events_value_tb", "abc");
    press("expression_build_clear_all_marked_events_value_button");
    EXPECT_EQ(split_events(0, 2), (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(c.text("expression_build_clear_all_marked_events_value_tb"), "1");
}

TEST_F(MarkerPage, BandWidthClearingFollowsTheModeButtons) {
    // A 9-point band and a 10-point band of value 1 over the whole split.
    std::vector<std::int32_t> bands(kSplit, 0);
    // The band at 10..18 is 9 points wide and the band at 40..49 is 10 points wide. The white
    // lines at 0 and kSplit-1 cover the whole split.
    std::fill(bands.begin() + 10, bands.begin() + 19, 1);
    std::fill(bands.begin() + 40, bands.begin() + 50, 1);
    test::set_channel(ch::marked_events, 0, bands);
    values_slider_value = 0;
    values2_slider_value = kSplit - 1;
    type("clear_me_white_lines_proximity_tb", "10");
    type("clear_me_white_lines_proximity_me_val_tb", "1");
    // The default mode is "less than X": with X = 10, only the 9-point band is cleared.
    press("clear_me_white_lines_proximity_button");
    EXPECT_EQ(graph_data.at(ch::marked_events, 10), 0);  // narrower than 10: gone
    EXPECT_EQ(graph_data.at(ch::marked_events, 45), 1);  // 10 wide: kept

    // The mode buttons change both the rule and the main button's caption. With "greater than" and
    // X = 9, the 10-point band goes.
    press("clear_me_white_lines_proximity_gt_button");
    EXPECT_EQ(c.text("clear_me_white_lines_proximity_button"),
              "Clear Marked Events between white lines with band-width greater than X of ME value Y");
    type("clear_me_white_lines_proximity_tb", "9");
    press("clear_me_white_lines_proximity_button");
    EXPECT_EQ(graph_data.at(ch::marked_events, 45), 0);  // wider than 9: gone
    press("clear_me_white_lines_proximity_lt_button");
    EXPECT_EQ(c.text("clear_me_white_lines_proximity_button"),
              "Clear Marked Events between white lines with band-width less than X of ME value Y");
}

TEST_F(MarkerPage, MergeFillsGapsBetweenMarksOfTheValue) {
    // Marks of value 1 sit at 0, 3 and 8, and the gap limit is 3. The two-point gap between 0 and
    // 3 is filled, while the four-point gap from 4 to 7 is left as it is.
    test::set_channel(ch::marked_events, 0, {1, 0, 0, 1, 0, 0, 0, 0, 1});
    type("marked_events_category_value_tb", "1");
    type("expression_build_marked_events_merge_tb", "3");
    values_slider_value = 0;
    values2_slider_value = 9;
    ui.yes_no_answers = {false};  // between the white lines
    press("expression_build_marked_events_merge_button");
    EXPECT_EQ(split_events(0, 9), (std::vector<std::int32_t>{1, 1, 1, 1, 0, 0, 0, 0, 1}));
    // The one scripted yes/no answer must have been asked for.
    EXPECT_TRUE(ui.script_used_up());
}

TEST_F(MarkerPage, MarkGlobalEventsChecksItsBoxes) {
    struct Case {
        const char *x, *y, *z;
        const char* message;  // nullptr: marks
    };
    // Each case is stopped by a different check before anything is marked. The limit in the fourth
    // message is kTotal.
    const Case cases[] = {
        {"5", "3", "1", "Please ensure that X < Y"},
        {"3", "3", "1", "Please ensure that X is not the same as Y"},
        {"0", "3", "1", "Please ensure your values are both > 0"},
        {"1", "301", "1", "Please ensure your values are both <= total events within the file (300)"},
        {"1", "2", "10", "Please ensure that the Marked Events value is 1-9"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        ui.shown.clear();
        type("mark_global_events_xyz_tbx", k.x);
        type("mark_global_events_xyz_tby", k.y);
        type("mark_global_events_xyz_tbz", k.z);
        press("mark_global_events_xyz_button");
        ASSERT_EQ(ui.of_kind("message").size(), 1u);
        EXPECT_EQ(ui.of_kind("message")[0].text, k.message);
    }
    // No rejected case wrote anything, so all 300 recording points are still 0.
    EXPECT_EQ(marked_events_global.count(0), kTotal);
    // X = 1, Y = 2 marks exactly one point, and the split shows it.
    ui.shown.clear();
    type("mark_global_events_xyz_tbx", "1");
    type("mark_global_events_xyz_tby", "2");
    type("mark_global_events_xyz_tbz", "4");
    press("mark_global_events_xyz_button");
    EXPECT_TRUE(ui.of_kind("message").empty());
    // X = 1 and Y = 2 mark only recording point 0, and the loaded split's point 0 shows it as
    // well.
    EXPECT_EQ(global_events(0, 3), (std::vector<std::uint8_t>{4, 0, 0}));
    EXPECT_EQ(split_events(0, 2), (std::vector<std::int32_t>{4, 0}));
}

TEST_F(MarkerPage, BandingPanelOpensSearchesAndCloses) {
    // The banding panel starts hidden, and button36 opens it.
    EXPECT_FALSE(c.at("marked_events_banding_panel").visible);
    press("button36");
    EXPECT_TRUE(c.at("marked_events_banding_panel").visible);
    // A core run of 10 points of value 1 at 40..49 with bands of 3 on each side.
    std::vector<std::int32_t> core(kSplit, 0);
    std::fill(core.begin() + 40, core.begin() + 50, 1);
    test::set_channel(ch::marked_events, 0, core);
    // The core is at least 10 points (b) of value 1 (bme). Three points before it (a) take 2
    // (ame), and three after it (c) take 5 (cme). So 37..39 become 2 and 50..52 become 5, while 36
    // and 53 stay 0.
    type("marked_events_banding_panel_a_tb", "3");
    type("marked_events_banding_panel_ame_tb", "2");
    type("marked_events_banding_panel_bme_tb", "1");
    type("marked_events_banding_panel_b_tb", "10");
    type("marked_events_banding_panel_c_tb", "3");
    type("marked_events_banding_panel_cme_tb", "5");
    press("marked_events_banding_split_button");
    EXPECT_EQ(split_events(36, 54), (std::vector<std::int32_t>{0, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 5, 5, 0}));
    // One point shorter than the minimum: no bands.
    std::fill(core.begin() + 40, core.begin() + 50, 0);
    // A 9-point core at 60..68 is under the minimum of 10, so its neighbours 59 and 69 stay 0.
    std::fill(core.begin() + 60, core.begin() + 69, 1);
    test::set_channel(ch::marked_events, 0, core);
    press("marked_events_banding_split_button");
    EXPECT_EQ(graph_data.at(ch::marked_events, 59), 0);
    EXPECT_EQ(graph_data.at(ch::marked_events, 69), 0);
    press("marked_events_banding_close_button");
    EXPECT_FALSE(c.at("marked_events_banding_panel").visible);
}

TEST_F(MarkerPage, ValueBoxesHoldOneValue) {
    struct Case {
        const char* box;
        const char* typed;
        const char* held;
    };
    // The three value boxes hold one shared value: a change in any of them is copied to all three.
    // 7 and 0 are kept, while 12 and "x" fall back to 1.
    const Case cases[] = {{"marked_events_category_value_tb", "7", "7"},
                          {"bookmarks_me_value_tb", "0", "0"},
                          {"expression_build_marked_events_category_value_tb", "12", "1"},
                          {"marked_events_category_value_tb", "x", "1"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.box) + " <- " + k.typed);
        c.set_text(k.box, k.typed);
        EXPECT_TRUE(marker_box_changed(c, k.box));
        for (const char* box : {"marked_events_category_value_tb", "expression_build_marked_events_category_value_tb",
                                "bookmarks_me_value_tb"})
            EXPECT_EQ(c.text(box), k.held) << box;
    }
}

TEST_F(MarkerPage, ConversionsBetweenBookmarksAndMarkedEvents) {
    // Marked Events -> bookmarks: two adjacent runs become two bookmarks, listed.
    test::set_channel(ch::marked_events, 10, {1, 1, 1, 2, 2});
    press("bookmarks_create_for_marked_events_1_9_button");
    EXPECT_EQ(test::table_spans(), (std::vector<test::Span>{{10, 12, 0}, {13, 14, 1}}));
    ASSERT_EQ(c.at("bookmark_combo").items.size(), 2u);
    EXPECT_EQ(c.at("bookmark_combo").items[0], "Bookmark no. 1: Split: 1 D'point 11 to 13");

    // Bookmarks -> Marked Events: categories A and B are the first two enabled.
    press("expression_build_clear_all_marked_events_button");
    // The reverse turns category index 0 back into value 1 and index 1 into value 2. It writes
    // both the split and the global array, and ticks the expression builder's marked-events box.
    press("bookmarks_mark_events_between_markers_button");
    EXPECT_EQ(split_events(9, 16), (std::vector<std::int32_t>{0, 1, 1, 1, 2, 2, 0}));
    EXPECT_EQ(global_events(10, 15), (std::vector<std::uint8_t>{1, 1, 1, 2, 2}));
    EXPECT_TRUE(c.checked("exp_builder_marked_events_cb"));

    // The selected category's bookmarks to the value of the box.
    c.set_value("bookmark_category_combo", 1);
    marker_box_changed(c, "bookmark_category_combo");
    bookmark_controls.bookmark_category_combo = 1;
    type("bookmarks_me_value_tb", "6");
    press("bookmarks_to_me_value_button");
    EXPECT_EQ(split_events(12, 16), (std::vector<std::int32_t>{1, 6, 6, 0}));
    EXPECT_EQ(c.text("bookmarks_mark_events_between_markers_as_mark_value_button"),
              "\"Mark Events\" for all Bookmarks of category: Category B in range to its enabled number");
}

TEST_F(MarkerPage, GlobalMarkedEventsFileRoundTripsThroughTheButtons) {
    test::TempFolder dir{"zark_marker_page"};
    // File names come from textBox3 (the folder), split_filename and split_counter, and each
    // export raises the counter by one.
    c.set_text("textBox3", dir.path().string());
    c.set_text("split_filename", "run");
    c.set_text("split_counter", "4");
    test::set_channel(ch::marked_events, 0, {3, 3, 0, 9});
    // Point 250 is outside the loaded split, so the file must carry the whole recording and not
    // only the split.
    marked_events_global[250] = 7;
    press("global_marked_events_export_button");
    const auto file = dir.path() / "run_global_marked_events_4.gme";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(c.text("split_counter"), "5");
    const std::vector<std::uint8_t> written = marked_events_global.to_vector();

    // Cleared, then loaded back with Yes: the whole recording as it was.
    press("expression_build_clear_all_marked_events_button");
    ASSERT_EQ(marked_events_global.count(0), kTotal);
    ui.file_answers.push_back(FileDialogResult{{file}, 1});
    // Yes makes the file replace the whole global array.
    ui.yes_no_answers = {true};
    press("load_global_marked_events_button");
    EXPECT_TRUE(ui.script_used_up());
    EXPECT_EQ(marked_events_global.to_vector(), written);
    EXPECT_EQ(split_events(0, 4), (std::vector<std::int32_t>{3, 3, 0, 9}));

    // With No, marked points keep their own value and unmarked ones take the file's.
    marked_events_global.assign(kTotal, 0);
    test::set_channel(ch::marked_events, 0, {5, 0, 0, 0});
    ui.file_answers.push_back(FileDialogResult{{file}, 1});
    ui.yes_no_answers = {false};
    press("load_global_marked_events_button");
    EXPECT_EQ(global_events(0, 4), (std::vector<std::uint8_t>{5, 3, 0, 9}));
    EXPECT_EQ(marked_events_global[250], 7);
}

TEST_F(MarkerPage, LabelBoxesAndColourPicking) {
    press("show_marked_events_names_button");
    EXPECT_TRUE(c.at("marked_events_channel_names_panel").visible);
    // Box tb3 writes label index 2. The transfer copies label 3 into category box c.
    type("marked_event_label_tb3", "Dive");
    EXPECT_EQ(MarkedEvents_labels[2], "Dive");
    press("transfer_marked_events_labels_to_bookmark_category_labels_button");
    EXPECT_EQ(c.text("bm_categ_c"), "Dive");

    // The combo's index chooses the row of marked_events_colours_array that the pick writes.
    c.set_value("marked_events_cols_combo", 11);  // entry 12
    marker_box_changed(c, "marked_events_cols_combo");
    ui.colour_answers.push_back(Rgb{10, 20, 30});
    press("marked_events_pick_colour_button");
    EXPECT_EQ(marked_events_colours_array[11], (std::array<std::int32_t, 3>{10, 20, 30}));
    ui.colour_answers.push_back(std::nullopt);  // cancelled: nothing changes
    press("marked_events_pick_colour_button");
    EXPECT_EQ(marked_events_colours_array[11], (std::array<std::int32_t, 3>{10, 20, 30}));

    // Swatches 10 to 18 stand for entries 1 to 9: swatch 12 picks entry 3, and
    // the colour entry box shows it.
    ui.colour_answers.push_back(Rgb{1, 2, 3});
    // Swatch 12 is entry 3, which is row 2 of the colour array and combo index 2; the call returns
    // the entry number.
    EXPECT_EQ(marker_swatch_click(c, ui, 12), 3);
    EXPECT_EQ(marked_events_colours_array[2], (std::array<std::int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(c.value("marked_events_cols_combo"), 2);
}

TEST_F(MarkerPage, BookmarkFilesThroughDoAction) {
    test::TempFolder dir{"zark_marker_page_bmk"};
    c.set_text("textBox3", dir.path().string());
    c.set_text("split_filename", "run");
    c.set_text("split_counter", "4");
    ASSERT_TRUE(add_bookmark(10, 20, 1));
    ASSERT_TRUE(add_bookmark(40, 60, 4));
    // Saving writes a .bmk and a .txt named from the folder, name and counter, then raises the
    // counter.
    c.set_value("load_save_bookmark_action_combo", 1);  // "Save bookmarks (*.bmk)"
    press("load_save_bookmark_action_button");
    const auto file = dir.path() / "run_bookmarks_4.bmk";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "run_bookmarks_4.txt"));
    EXPECT_EQ(c.text("split_counter"), "5");

    clear_all_bookmarks(ui, loaded, false);
    // Category B is renamed before loading, so the "Category B" shown afterwards must come from
    // the file.
    type("bm_categ_b", "Walk");
    press("update_bookmark_categories_button");
    c.set_value("load_save_bookmark_action_combo", 0);  // "Load bookmarks ..."
    ui.file_answers.push_back(FileDialogResult{{file}, 1});
    press("load_save_bookmark_action_button");
    EXPECT_TRUE(ui.script_used_up());
    EXPECT_EQ(c.text("number_of_bookmarks_tb"), "2");
    EXPECT_EQ(c.at("bookmark_combo").items.size(), 2u);
    EXPECT_EQ(c.value("bookmark_combo"), 0);
    EXPECT_EQ(c.text("bm_categ_b"), "Category B");  // the file's names shown in their boxes

    // A heart-rate file: the analogue trace shown at its scale.
    const auto hra = dir.path() / "hr.hra";
    ASSERT_TRUE(write_text_file(hra, "HR\n1,1,2026,0,0,0,x,80\n"));
    c.set_checked("CB5", false);
    // Filter index 3 in the file dialog picks the heart-rate loader.
    ui.file_answers.push_back(FileDialogResult{{hra}, 3});
    press("load_save_bookmark_action_button");
    EXPECT_TRUE(c.checked("CB5"));
    // 200, held to the track bar's range.
    EXPECT_EQ(c.value("slider_scale5"), std::min(200, find_control("slider_scale5")->maximum));
    EXPECT_NE(c.value("slider_scale5"), find_control("slider_scale5")->start_value);
}

TEST_F(MarkerPage, BitwiseButtonsWorkOnTheWholeRecording) {
    SizeSymbols s;
    s.E = kSplit;
    s.T = kTotal;
    s.V = s.B = s.F = s.D = s.G = 4;
    s.burst = s.splits = s.values = s.image_width = s.channels = s.marker_channels = 4;
    // The arena is sized from these symbols, with E the split and T the whole recording. allocate
    // returns nullptr when it succeeds.
    ASSERT_EQ(per_load_arena().allocate(program_per_load_table(), s, {}), nullptr);
    combined_analogue_local = 0;
    test::TempFolder dir{"zark_marker_page_gbw"};
    c.set_text("textBox3", dir.path().string());
    c.set_text("split_filename", "run");
    c.set_text("split_counter", "4");
    // The split's points 5..7 hold 2, 2, 1, and recording point 250, outside the split, also holds
    // 2.
    test::set_channel(ch::marked_events, 5, {2, 2, 1});
    marked_events_global[250] = 2;  // outside the loaded split

    type("bitwise_send_val_tb", "3");
    type("bitwise_marked_event_tb", "2");
    // Sending layer 3 for value 2 writes word 4 (bit 2) at points 5 and 6 and at recording point
    // 250. Point 7 holds 1 and stays 0.
    press("bitwise_send_me_button");
    // words points into the arena, so reading it after each later press shows that press's effect
    // on the whole recording.
    const auto words = per_load_arena().get<std::int16_t>(import_arrays::global_bitwise_matrix);
    EXPECT_EQ(test::channel(ch::bitwise, 4, 8), (std::vector<std::int32_t>{0, 4, 4, 0}));
    EXPECT_EQ(words[250], 4);

    press("export_global_bitwise_button");
    const auto file = dir.path() / "run_global_bitwise_events_4.gbw";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(c.text("split_counter"), "5");

    type("bitwise_clear_bit_tb", "3");
    // Clearing layer 3 removes bit 2 in the split and at point 250.
    press("bitwise_clear_bit_button");
    EXPECT_EQ(test::channel(ch::bitwise, 4, 8), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(words[250], 0);

    c.set_checked("disp_bitwise", false);
    graph_bitwise_cb_val = false;
    ui.file_answers.push_back(FileDialogResult{{file}, 1});
    // Loading the file brings back the 4s, ticks disp_bitwise and sets graph_bitwise_cb_val.
    press("load_global_bitwise_button");
    EXPECT_TRUE(c.checked("disp_bitwise"));
    EXPECT_TRUE(graph_bitwise_cb_val);
    EXPECT_EQ(test::channel(ch::bitwise, 4, 8), (std::vector<std::int32_t>{0, 4, 4, 0}));
    EXPECT_EQ(words[250], 4);

    // Boxes that do not hold a layer show what was used.
    type("bitwise_clear_bit_tb", "abc");
    press("bitwise_clear_bit_button");
    EXPECT_EQ(c.text("bitwise_clear_bit_tb"), "1");
    type("bitwise_send_val_tb", "40");
    press("bitwise_send_me_button");
    EXPECT_EQ(c.text("bitwise_send_val_tb"), "1");
    // The arena is released here because TearDown only releases graph_data.
    per_load_arena().release();
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// "Set visual height of Behavioural Cascade on 2D graphs": the band between
// the two horizontal white lines, the smaller first.
TEST_F(MarkerPage, CascadeBandFromTheHorizontalWhiteLines) {
    // The horizontal lines are saved and restored so later tests keep their values. With 240 and
    // 90, the band runs from 90 to 240.
    const int saved1 = horiz_white_line1, saved2 = horiz_white_line2;
    horiz_white_line1 = 240;
    horiz_white_line2 = 90;
    press("set_visual_height_bc_button");
    EXPECT_EQ(bc_events_start, 90);
    EXPECT_EQ(bc_events_stop, 240);
    horiz_white_line1 = saved1;
    horiz_white_line2 = saved2;
}

}  // namespace
}  // namespace zark
