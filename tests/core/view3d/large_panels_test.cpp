// The six large panels: which one is drawn when several open flags are set,
// opening one closes the others, every caption and control lies on its
// plate and right of the panel-button column, the "What to save" list holds
// the 61 items with their ticks and hover flags, and its ticks answer presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "core/controls_record.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "support/input_harness.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "app/marker_page.h"
#include "import/state.h"
#include "import/time_base_correction.h"
#include "markers/state.h"
#include "settings/state.h"
#include "ui/control_table.h"
#include "view3d/date_time_panel.h"
#include "view3d/input_services.h"
#include "view3d/view_overlays.h"
#include "vis/instances.h"
#include "export/state.h"
#include "expressions/state.h"
#include "../markers/marker_fixture.h"
#include "view3d/input_hover.h"
#include "view3d/input_pending.h"
#include "view3d/large_panels.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;

// The six panels in the order the draw-order test expects. When two open flags are set, the one
// earlier in this list is drawn. Loops over this list clear or check every open flag.
constexpr LargePanel kAll[] = {LargePanel::Mag,       LargePanel::Differentials, LargePanel::Builder,
                               LargePanel::Bookmarks, LargePanel::MarkedEvents,  LargePanel::InputOutput};

// Guard for a test that needs a panel on screen. The constructor closes every panel and sets both
// view switches to 1, because any one of them at 0 hides all panels. The destructor closes the
// panels again and zeros the switches, so the next test starts with nothing shown.
struct Shown {
    Shown() {
        close();
        which_3d_show_2d_trace = 1;
        _2d_graphs_controllable = 1;
    }
    ~Shown() {
        close();
        which_3d_show_2d_trace = 0;
        _2d_graphs_controllable = 0;
    }
    // Static so a loop can reset between cases without building a second guard. It also zeros the
    // date-time switch, which on its own hides every panel, and puts both paged panels back on
    // their first page.
    static void close() {
        for (LargePanel p : kAll) *large_panel_open_flag(p) = false;
        which_3d_show_date_time_controls = 0;
        // Page arrays are one-hot in the order {first, second, third}; exactly one entry should be
        // true.
        controls.io_panel_page = {true, false, false};
        controls.bookmark_panel_page = {true, false, false};
    }
};

// Reports whether any control row of panel p is currently shown. The builder panel has no rows, so
// this gives false for it whether or not it is drawn.
bool rows_of_shown(LargePanel p) {
    for (const ControlPlace& row : large_panel_places())
        if (large_panel_place_page(row).panel == p && row.shown()) return true;
    return false;
}

// Each case sets two open flags and expects the one earlier in kAll to be drawn. For example,
// InputOutput with Differentials draws Differentials, because Differentials comes second in kAll
// and InputOutput last.
TEST(LargePanels, TwoOpenFlagsDrawTheFirstInOrder) {
    Shown s;
    struct Case {
        LargePanel a, b, drawn;
    };
    for (const Case& c : {Case{LargePanel::Mag, LargePanel::InputOutput, LargePanel::Mag},
                          Case{LargePanel::InputOutput, LargePanel::Differentials, LargePanel::Differentials},
                          Case{LargePanel::Bookmarks, LargePanel::Builder, LargePanel::Builder},
                          Case{LargePanel::MarkedEvents, LargePanel::Bookmarks, LargePanel::Bookmarks},
                          Case{LargePanel::InputOutput, LargePanel::MarkedEvents, LargePanel::MarkedEvents}}) {
        // Clears the previous case's flags so that exactly two are set.
        Shown::close();
        *large_panel_open_flag(c.a) = true;
        *large_panel_open_flag(c.b) = true;
        EXPECT_EQ(open_large_panel(), c.drawn);
        // The panel that loses the draw order. Its rows must not be hit-testable even though its
        // flag stays set.
        const LargePanel other = c.drawn == c.a ? c.b : c.a;
        // The builder is skipped on both sides because it has no rows, so rows_of_shown would be
        // false for it in either role.
        if (other != LargePanel::Builder) {
            EXPECT_FALSE(rows_of_shown(other)) << "the hidden panel's controls are hit";
        }
        if (c.drawn != LargePanel::Builder) {
            EXPECT_TRUE(rows_of_shown(c.drawn));
        }
    }
}

// Each hiding condition is switched on alone and then restored before the next one, so each check
// shows that one condition is enough to hide the panel.
TEST(LargePanels, HiddenWhileTheDateTimePanelOrThe3DViewTakesTheMouse) {
    Shown s;
    // Setting the button field directly is enough for open_large_panel to report the Marked Events
    // panel.
    buttons.me_panel_open = true;
    EXPECT_EQ(open_large_panel(), LargePanel::MarkedEvents);
    which_3d_show_date_time_controls = 1;
    EXPECT_EQ(open_large_panel(), LargePanel::None);
    which_3d_show_date_time_controls = 0;
    _2d_graphs_controllable = 0;
    EXPECT_EQ(open_large_panel(), LargePanel::None);
    // With the traces not controllable, the hidden panel's rows must also stop being shown, not
    // only its drawing.
    EXPECT_FALSE(rows_of_shown(LargePanel::MarkedEvents));
    _2d_graphs_controllable = 1;
    which_3d_show_2d_trace = 0;
    EXPECT_EQ(open_large_panel(), LargePanel::None);
}

// Toggling a panel opens it and clears every competing flag. Toggling the panel that is already
// open closes it.
TEST(LargePanels, OpeningOneClosesTheOthersAndTheDateTimePanel) {
    Shown s;
    which_3d_show_date_time_controls = 1;
    // The date-time controls were on; opening a panel must switch them off, or the panel would
    // stay hidden.
    toggle_large_panel(LargePanel::Bookmarks);
    EXPECT_TRUE(buttons.bookmark_panel_open);
    EXPECT_EQ(which_3d_show_date_time_controls, 0);
    toggle_large_panel(LargePanel::InputOutput);
    EXPECT_TRUE(buttons.io_panel_open);
    EXPECT_FALSE(buttons.bookmark_panel_open);
    // A second toggle of the open panel leaves no flag set at all.
    toggle_large_panel(LargePanel::InputOutput);
    for (LargePanel p : kAll) EXPECT_FALSE(*large_panel_open_flag(p));
}

// Every row and caption of every page lies on its panel's plate, inside a
// 4:3 view and right of the panel-button column, with glyphs of at least 0.2.
TEST(LargePanels, EveryCaptionAndControlLiesOnItsPlate) {
    Shown s;
    // An 800×600 window gives the 4:3 view named in the comment above.
    const ViewBox box = ViewBox::of(800, 600);
    // Right edge of the panel-button column, measured from the view's left edge (minus the half
    // width). Captions and controls must start to the right of it.
    const double column_right = -box.half_width() + 0.07 + 0.03;
    // Collects (panel, page) pairs that carry at least one control row. A pair is counted once
    // however many rows share it, so the final size counts pages, not rows.
    std::set<std::pair<int, int>> pages_seen;
    for (LargePanel p : kAll) {
        const ViewRect plate = large_panel_rect(p);
        // All three page numbers are tried for every panel, including panels without pages. This
        // way a caption on any page is checked.
        for (int page = 0; page < 3; ++page) {
            for (const PanelLine& l : large_panel_labels(p, page)) {
                SCOPED_TRACE(l.text);
                // Right end of a caption, estimated as character count × glyph advance × glyph
                // size.
                const double right = l.x + static_cast<double>(l.text.size()) * kGlyphAdvance * l.size;
                EXPECT_GE(l.size, 0.2);
                // Left end must clear both the plate's left edge and the button column; the larger
                // of the two is the binding limit.
                EXPECT_GT(l.x, std::max(plate.left(), column_right));
                EXPECT_LT(right, std::min(plate.right(), box.half_width()));
                EXPECT_GT(l.y, plate.bottom());
                // The whole glyph cell, not just its baseline, must sit below the plate's top.
                EXPECT_LT(l.y + l.size * kGlyphCellHeight, plate.top());
            }
        }
        // large_panel_places holds the rows of every panel, so rows belonging to other panels are
        // skipped here.
        for (const ControlPlace& row : large_panel_places()) {
            const PanelPage at = large_panel_place_page(row);
            if (at.panel != p) continue;
            pages_seen.insert({static_cast<int>(p), at.page});
            SCOPED_TRACE(std::string(row.name));
            const ViewRect r = control_place_rect(row, box, nullptr);
            EXPECT_GT(r.left(), std::max(plate.left(), column_right));
            EXPECT_LT(r.right(), std::min(plate.right(), box.half_width()));
            EXPECT_GT(r.bottom(), plate.bottom());
            EXPECT_LT(r.top(), plate.top());
        }
    }
    // Controls on the magnetometer, differentials and Marked Events panels, on
    // the three bookmark pages, and on the input/output panel's tab row
    // (page −1, on every page) and three pages; none on the builder's.
    EXPECT_EQ(pages_seen.size(), 3u + 3u + 4u) << "a panel page without controls";
}

// The drawn rectangle of every control is its hit rectangle: the drawing
// takes control_place_rect, the hover test control_pixel_rect, and the two
// agree to the pixel over all panel rows, in windows of several shapes.
TEST(LargePanels, EveryDrawnRectangleIsItsHitRectangle) {
    Shown s;
    // A 4:3 window and two other shapes, one of them much wider than tall, so any aspect-dependent
    // mismatch between drawing and hit-testing would show.
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1600, 1000}, std::pair{1111, 500}}) {
        const ViewBox box = ViewBox::of(w, h);
        // Iterates window_control_places, so every window row is checked, not only the large
        // panels' rows.
        for (const ControlPlace& row : window_control_places()) {
            SCOPED_TRACE(std::string(row.name) + " in " + std::to_string(w) + "x" + std::to_string(h));
            // The drawn rectangle is taken into pixels and compared with the hover test's
            // rectangle. The 1e-9 tolerance demands equality up to rounding.
            const PixelRect drawn = pixel_rect(box, control_place_rect(row, box, nullptr));
            const PixelRect hit = control_pixel_rect(row, box);
            EXPECT_NEAR(drawn.left, hit.left, 1e-9);
            EXPECT_NEAR(drawn.right, hit.right, 1e-9);
            EXPECT_NEAR(drawn.top, hit.top, 1e-9);
            EXPECT_NEAR(drawn.bottom, hit.bottom, 1e-9);
        }
    }
}

TEST(LargePanels, WhatToSaveListsTheSixtyOneItemsWithTheirFlags) {
    // Index i of this list is the caption of the i-th "What to save" item, from 0 to 60.
    const auto& captions = what_to_save_captions();
    EXPECT_EQ(captions[0], "Counter");
    EXPECT_EQ(captions[19], "Date Time (DD/MM/YYYY HH:MM:SS.ddd)");
    EXPECT_EQ(captions[25], "Pressue (Sm)");
    EXPECT_EQ(captions[55], "Filename");
    EXPECT_EQ(captions[60], "Differentials");
    int items = 0;
    for (const ControlPlace& row : large_panel_places()) {
        const PanelPage at = large_panel_place_page(row);
        // Only tick rows on the I/O panel's third page belong to the "What to save" list. Buttons
        // on that page are skipped.
        if (at.panel != LargePanel::InputOutput || at.page != 2 || row.kind != PlaceKind::Check) continue;
        // Stops before indexing past the 61 captions if more tick rows appear.
        ASSERT_LT(items, 61);
        EXPECT_EQ(row.caption, captions[static_cast<std::size_t>(items)]);
        // Each item's hover flag sits 63 slots after its tick. For example, item 25, "Pressue
        // (Sm)", ticks flag 25 and hovers on flag 88.
        EXPECT_EQ(row.flag.b, &what_to_save_selection.flag[static_cast<std::size_t>(63 + items)]);
        EXPECT_EQ(row.state.b, &what_to_save_selection.flag[static_cast<std::size_t>(items)]);
        ++items;
    }
    // Checking the exact count also fails when rows are missing, not only when there are too many.
    EXPECT_EQ(items, 61);
}

TEST(LargePanels, PressesTickItemsTurnPagesAndCountPendingButtons) {
    InputHarness h;
    Shown s;
    buttons.io_panel_open = true;
    // Third I/O page, where the "What to save" list lives.
    controls.io_panel_page = {false, false, true};
    // Clears every tick and hover flag so the counts below start from zero.
    what_to_save_selection = {};
    // Item 25 ticks and unticks alone.
    const PixelPoint item = h.centre_of("what_to_save_pressue_sm");
    h.click(kLeftButton, item.x, item.y);
    EXPECT_TRUE(what_to_save_selection.flag[25]);
    // Only the first 61 flags are the ticks, so hover flags do not enter this count.
    EXPECT_EQ(std::count(what_to_save_selection.flag.begin(), what_to_save_selection.flag.begin() + 61, true), 1);
    h.click(kLeftButton, item.x, item.y);
    EXPECT_FALSE(what_to_save_selection.flag[25]);
    const PixelPoint all = h.centre_of("what_to_save_select_all");
    h.click(kLeftButton, all.x, all.y);
    // "Select all" must tick all 61 items.
    EXPECT_EQ(std::count(what_to_save_selection.flag.begin(), what_to_save_selection.flag.begin() + 61, true), 61);
    const PixelPoint none = h.centre_of("what_to_save_deselect_all");
    h.click(kLeftButton, none.x, none.y);
    // The 124 flags cover the 61 ticks, flags 61 and 62, and the 61 item hover flags. After
    // "Deselect all", only the hover under the mouse may remain set.
    EXPECT_EQ(std::count(what_to_save_selection.flag.begin(), what_to_save_selection.flag.begin() + 124, true), 1)
        << "only the hover flag of \"Deselect all\" stays";
    // The "Output" tab turns the page.
    const PixelPoint output = h.centre_of("io_page_output");
    h.click(kLeftButton, output.x, output.y);
    // The tab moves the one-hot page array to the second page.
    EXPECT_EQ(controls.io_panel_page, (std::array<bool, 3>{false, true, false}));
    // A button without a twin on the pages or an action of its own counts as pending.
    reset_input_pending_calls();
    const PixelPoint info = h.centre_of("io_output_file_information_control_panel");
    h.click(kLeftButton, info.x, info.y);
    EXPECT_EQ(input_pending_calls("io_output_file_information_control_panel"), 1);
    // Leaves no ticks behind for later tests.
    what_to_save_selection = {};
}

TEST(LargePanels, PanelButtonsOpenTheirPanels) {
    InputHarness h;
    Shown s;
    // Redundant with the guard's constructor, and harmless.
    which_3d_show_2d_trace = 1;
    struct Case {
        const char* button;
        LargePanel panel;
    };
    // The cases run in sequence without closing anything in between. Each press must close the
    // previously opened panel by itself.
    for (const Case& c : {Case{"mag_panel_hover", LargePanel::Mag}, Case{"io_panel_hover", LargePanel::InputOutput},
                          Case{"diff_panel_hover", LargePanel::Differentials},
                          Case{"bookmark_panel_hover", LargePanel::Bookmarks},
                          Case{"me_panel_hover", LargePanel::MarkedEvents},
                          Case{"builder_panel_hover", LargePanel::Builder}}) {
        SCOPED_TRACE(c.button);
        const PixelPoint b = h.centre_of(c.button);
        h.click(kLeftButton, b.x, b.y);
        EXPECT_EQ(open_large_panel(), c.panel);
        // Exactly one open flag, the pressed panel's, is set after each press.
        for (LargePanel p : kAll) EXPECT_EQ(*large_panel_open_flag(p), p == c.panel);
    }
    // The builder's button was pressed last, so pressing it again toggles its panel closed and
    // leaves none drawn.
    const PixelPoint b = h.centre_of("builder_panel_hover");
    h.click(kLeftButton, b.x, b.y);
    EXPECT_EQ(open_large_panel(), LargePanel::None);
}

TEST(LargePanels, BuilderShowsItsLine) {
    // Page 0 is the builder's only page.
    const std::vector<PanelLine> lines = large_panel_labels(LargePanel::Builder, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "These controls are not yet implemented");
}

TEST(LargePanels, CaptionsKeepTheirSpelling) {
    // Row captions and the labels of all pages go into one set, so each spelling below only has to
    // exist somewhere.
    std::set<std::string> captions;
    for (const ControlPlace& row : large_panel_places()) captions.insert(std::string(row.caption));
    for (LargePanel p : kAll)
        for (int page = 0; page < 3; ++page)
            for (const PanelLine& l : large_panel_labels(p, page)) captions.insert(l.text);
    // Spellings are compared exactly as listed.
    for (const char* c : {"Final roll intert?", "Mag offsets", "Available channels", "Selected channels",
                          "Processed differentials", "Clear whole data file Marked Events with value (1-9):",
                          "Pressue (Median)", "Select all", "Deselect all", "Load Global Bitwise Mx",
                          "Raw data (allows the file to be reloaded)", "Header summaries only? (no master file)",
                          "Convert this category / range\ndata to Marked Events", "Merge?"})
        EXPECT_EQ(captions.count(c), 1u) << c;
}

// The locked group's bars show their knob where a press along the bar puts
// the value: amplitude and offset at the fraction along, smoothing at its
// value over its maximum.
TEST(GroupBars, KnobsSitWhereThePressPutsTheValue) {
    InputHarness h;
    which_3d_show_2d_trace = 1;
    // Locks the bars to group 0, the group enabled below.
    which_3d_2d_graphs_controls_locked = 1;
    which_3d_2d_graphs_controls_locked_val = 0;
    // Remembers the group's enabled state so it can be restored at the end.
    const bool was = trace_group_enabled(0);
    set_trace_group_enabled(0, true);
    struct Case {
        const char* control;
        double along;
    };
    for (const Case& c : {Case{"which_3d_2d_graphs_controls_amplitude_ready", 0.75},
                          Case{"which_3d_2d_graphs_controls_offset_ready", 0.3},
                          Case{"which_3d_2d_graphs_controls_smoothing_ready", 0.6}}) {
        SCOPED_TRACE(c.control);
        const ControlPlace* row = find_control_place(c.control);
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->knob, nullptr);
        const PixelRect r = h.rect_of(c.control);
        // Press point at the given fraction of the bar's width, at half its height. For example, a
        // bar from pixel 100 to 300 with along 0.75 gives x = 100 + 0.75 × 200 = 250.
        const double x = r.left + c.along * (r.right - r.left), y = (r.top + r.bottom) / 2;
        h.click(kLeftButton, x, y, kAltKey);  // Alt: the smoothing is set without being run
        // The knob reports a fraction of the bar, so it must land within 0.01 of where the press
        // fell.
        EXPECT_NEAR(row->knob(), c.along, 0.01);
    }
    set_trace_group_enabled(0, false);
    // A disabled group draws no bars, and the knob answers negative for that case.
    EXPECT_LT(find_control_place("which_3d_2d_graphs_controls_amplitude_ready")->knob(), 0) << "no knob while not drawn";
    set_trace_group_enabled(0, was);
    which_3d_2d_graphs_controls_locked = 0;
    which_3d_show_2d_trace = 0;
}

// The Marked Events panel's two clears act on the split in memory: between
// the white lines only, or the whole split.
TEST(LargePanels, MarkedEventsClearsActOnTheSplit) {
    InputHarness h;
    Shown s;
    // Space for 100 events in the split.
    ASSERT_TRUE(graph_data.allocate(100));
    target_events = 100;
    Left_extreme_value = 0;
    // The split spans events 0 to 99.
    Right_extreme_value = 99;
    // The white lines sit at events 20 and 40.
    values_slider_value = 20;
    values2_slider_value = 40;
    std::int32_t* row = graph_data.row(ch::marked_events);
    ASSERT_NE(row, nullptr);
    // Every event starts marked with 3, so a cleared event reads 0 and an untouched one reads 3.
    std::fill(row, row + 100, 3);
    buttons.me_panel_open = true;
    const PixelPoint between = h.centre_of("me_panel_clear_marked_events_between_white_lines");
    h.click(kLeftButton, between.x, between.y);
    // The clear between the lines includes both line positions, 20 and 40, and touches nothing
    // outside them, such as 19 and 41.
    EXPECT_EQ(row[19], 3);
    EXPECT_EQ(row[20], 0);
    EXPECT_EQ(row[40], 0);
    EXPECT_EQ(row[41], 3);
    const PixelPoint all = h.centre_of("me_panel_clear_all_marked_events_whole_file");
    h.click(kLeftButton, all.x, all.y);
    // The whole-split clear leaves all 100 events at 0.
    EXPECT_EQ(std::count(row, row + 100, 0), 100);
    // Sizes the buffer and event target back to zero for later tests.
    graph_data.allocate(0);
    target_events = 0;
}


// Presses of the panel buttons reach the main window's twin buttons, as
// named; the spy stands for the window's press.
struct PressSpy {
    // Names handed to press_page_button, in press order.
    std::vector<std::string> pressed;
    PressSpy() {
        // Installs a hook that records each name and returns true for every name.
        input_services().press_page_button = [this](std::string_view name) {
            pressed.emplace_back(name);
            return true;
        };
    }
    // The hook captures this spy, so it is removed when the spy goes away and later presses cannot
    // reach a destroyed object.
    ~PressSpy() { input_services().press_page_button = nullptr; }
};

TEST(PanelButtons, PressTheirTwinsOnThePages) {
    InputHarness h;
    Shown s;
    PressSpy spy;
    struct Case {
        LargePanel panel;
        int page;
        const char* row;
        const char* twin;
    };
    // Each case gives the panel, the page the row sits on, the row's name and the window button it
    // must press.
    const Case cases[] = {
        {LargePanel::Mag, 0, "mag_panel_apply", "geomag_offset_set_button"},
        {LargePanel::Mag, 0, "mag_panel_apply_4", "override_imported_heading_button"},
        {LargePanel::Differentials, 0, "differential_panel_adjust_range", "differentials_live_range_set_button"},
        {LargePanel::Differentials, 0, "differential_panel_set_colour", "differential_channels_colour_select_button"},
        {LargePanel::Differentials, 0, "differential_panel_turning_points", "turning_points_find_button"},
        {LargePanel::Bookmarks, 0, "bookmark_panel_go_to_bookmark_split", "go_to_bookmark_split"},
        {LargePanel::Bookmarks, 0, "bookmark_panel_auto_bookmarks_in_whole_file_for_bands_of_marked_events_1_9",
         "bookmarks_create_in_range_for_marked_events_1_9_button"},
        {LargePanel::Bookmarks, 2, "bookmark_multisession_initialise_bm_multisession_text_column_output",
         "initialise_bm_multisession_button"},
        {LargePanel::MarkedEvents, 0, "me_panel_marked_events_banding_controls", "button36"},
        {LargePanel::MarkedEvents, 0, "me_panel_copy_marked_events_to_bitwise_channel", "bitwise_send_me_button"},
        {LargePanel::InputOutput, 0, "io_input_load_global_rotation_mx", "load_global_rotation_button"},
        {LargePanel::InputOutput, 1, "io_output_save_data_current_split", "save_data_button"},
        {LargePanel::InputOutput, 1, "io_output_set_3", "save_total_set_stop"},
        {LargePanel::InputOutput, 1, "io_output_export_splits_list", "export_all_data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Resets flags and pages so only the case's panel, on the case's page, is shown.
        Shown::close();
        *large_panel_open_flag(c.panel) = true;
        // Only the bookmark and I/O panels have pages; their one-hot arrays are set from the case.
        if (c.panel == LargePanel::Bookmarks) controls.bookmark_panel_page = {c.page == 0, c.page == 1, c.page == 2};
        if (c.panel == LargePanel::InputOutput) controls.io_panel_page = {c.page == 0, c.page == 1, c.page == 2};
        // Drops presses from the previous case.
        spy.pressed.clear();
        const PixelPoint p = h.centre_of(c.row);
        h.click(kLeftButton, p.x, p.y);
        // The press must reach exactly one button, the named twin.
        EXPECT_EQ(spy.pressed, std::vector<std::string>{c.twin});
    }
}

// Every button of the panels presses a button the window has, acts on its
// own, or is one of the few whose owners are not built; a typo in a twin's
// name or a new button without an action shows here.
TEST(PanelButtons, EveryButtonHasAnActionOrIsAKnownPending) {
    // Buttons allowed to have no twin, no own action and no page check box.
    const std::set<std::string_view> pending = {
        "differential_panel_histogram",
        "io_output_set", "io_output_file_information_control_panel", "io_output_set_4",
    };
    for (const ControlPlace& row : large_panel_places()) {
        // Only buttons and ticks can be pressed; other row kinds are skipped.
        if (row.kind != PlaceKind::Button && row.kind != PlaceKind::Check) continue;
        // Rows with a state pointer are ticks of a record, such as the "What to save" items. They
        // change their own flag and need no twin.
        if (row.state) continue;  // a tick of the record
        // Rows hovering on flags 61 and 62 of the "What to save" record are skipped along with its
        // ticks.
        if (row.flag.b == &what_to_save_selection.flag[61] || row.flag.b == &what_to_save_selection.flag[62]) continue;
        const std::string_view name = row.name;
        SCOPED_TRACE(std::string(name));
        // An empty name means the row has no twin on the pages.
        const std::string_view twin = large_panel_page_twin(name);
        if (!twin.empty()) {
            const ControlRow* button = find_control(twin);
            ASSERT_NE(button, nullptr) << twin;
            // The twin must exist as a button, and a row with a twin must not also be listed as
            // pending.
            EXPECT_EQ(button->kind, ControlKind::button) << twin;
            EXPECT_EQ(pending.count(name), 0u);
        } else {
            // A row with no twin may instead mirror a page check box, which must exist as a check
            // box and be shown through the row's on callback.
            const std::string_view box = page_check_box(name);
            if (!box.empty()) {
                const ControlRow* check = find_control(box);
                ASSERT_NE(check, nullptr) << box;
                EXPECT_EQ(check->kind, ControlKind::check_box) << box;
                EXPECT_NE(row.on, nullptr) << "the tick is not shown";
            }
            // Without a twin, the row needs an action of its own, a page check box, or a place in
            // the pending list.
            EXPECT_TRUE(large_panel_acts_itself(name) || !box.empty() || pending.count(name) == 1) << "no action";
        }
    }
}

// The panel's value box and the page's button take the same path: a press
// in the view with value 2 in the panel's box clears what the page's own
// button clears with 2 typed into its box, and both leave what an
// independent clearing of value 2 leaves.
TEST(PanelButtons, MarkedEventClearsAgreeWithThePage) {
    InputHarness h;
    Shown s;
    test::load_marker_fixture(100, 300, 1);
    // Split 1 of 300 events at 100 per file, with the view spanning its 100 events.
    current_split = 1;
    events_per_file = initial_events_per_file = 100;
    total_events = 300;
    Left_extreme_value = 0;
    Right_extreme_value = 99;
    ControlStore& c = main_controls();
    test::ScriptedUi ui;
    marker_pages_start(c);
    // Routes the panel's twin presses into the marker page's click handler, so the panel's press
    // runs the page's own code.
    input_services().press_page_button = [&](std::string_view name) { return marker_page_click(c, ui, name); };
    const std::vector<std::int32_t> before = {2, 2, 2, 3, 2, 2, 3, 1};
    std::vector<std::int32_t> expected = before;
    // The expected result clears every 2: {0, 0, 0, 3, 0, 0, 3, 1}.
    std::replace(expected.begin(), expected.end(), 2, 0);

    // First path: the page's box holds 2 and the page's button is clicked.
    test::set_channel(ch::marked_events, 0, before);
    c.set_text("expression_build_clear_all_marked_events_value_tb", "2");
    marker_box_changed(c, "expression_build_clear_all_marked_events_value_tb");
    ASSERT_TRUE(marker_page_click(c, ui, "expression_build_clear_all_marked_events_value_button"));
    const std::vector<std::int32_t> by_page = test::channel(ch::marked_events, 0, 8);

    test::set_channel(ch::marked_events, 0, before);
    // Second path: the page's box is set to 1 first. Only the panel writing its own 2 into that
    // box can make the result match.
    c.set_text("expression_build_clear_all_marked_events_value_tb", "1");
    marker_box_changed(c, "expression_build_clear_all_marked_events_value_tb");
    controls.marked_events_panel.clear_whole_file.value = 2;
    buttons.me_panel_open = true;
    const PixelPoint p = h.centre_of("me_panel_clear_whole_data_file_marked_events_with_value_1_9");
    h.click(kLeftButton, p.x, p.y);
    const std::vector<std::int32_t> by_panel = test::channel(ch::marked_events, 0, 8);

    EXPECT_EQ(by_panel, by_page);
    EXPECT_EQ(by_panel, expected);
    // The page's box ends up showing 2, the value the panel passed along.
    EXPECT_EQ(c.text("expression_build_clear_all_marked_events_value_tb"), "2") << "the page shows the value used";
    input_services().press_page_button = nullptr;
    // Puts the panel's box back to its default 1 and frees the channel data.
    controls.marked_events_panel.clear_whole_file.value = 1;
    graph_data.release();
}

// "<" and ">" beside the bandwidth clears choose less or greater; the clear
// then passes the choice to the page's action.
TEST(PanelButtons, BandwidthChoosersSetTheMode) {
    InputHarness h;
    Shown s;
    PressSpy spy;
    buttons.me_panel_open = true;
    MarkedEventsPanel& me = controls.marked_events_panel;
    struct Case {
        const char* row;
        bool* flag;
        bool after;
    };
    // Each chooser sets its flag to a fixed value rather than flipping it. The last case presses
    // the same chooser twice, and the flag stays true.
    for (const Case& k : {Case{"me_panel_2", &me.bandwidth_lines_less, false}, Case{"me_panel", &me.bandwidth_lines_less, true},
                          Case{"me_panel_4", &me.bandwidth_file_less, false}, Case{"me_panel_3", &me.bandwidth_file_less, true},
                          Case{"me_panel_3", &me.bandwidth_file_less, true}}) {
        SCOPED_TRACE(k.row);
        const PixelPoint p = h.centre_of(k.row);
        h.click(kLeftButton, p.x, p.y);
        EXPECT_EQ(*k.flag, k.after);
    }
    // Mode "greater", bandwidth 25 and value 4 go to the page through the clear below.
    me.bandwidth_lines_less = false;
    me.bandwidth_lines_text.text = "25";
    me.bandwidth_lines_value.value = 4;
    const PixelPoint clear = h.centre_of(
        "me_panel_clear_marked_events_between_white_lines_with_bandwidth_less_greater_than_x_of_me_value_y");
    h.click(kLeftButton, clear.x, clear.y);
    // The clear presses exactly the page's proximity button.
    EXPECT_EQ(spy.pressed, std::vector<std::string>{"clear_me_white_lines_proximity_button"});
    // The page's less flag follows the panel's false.
    EXPECT_FALSE(clear_me_white_lines_proximity_button_lt);
    EXPECT_EQ(marked_event_controls.clear_me_white_lines_proximity_tb, "25");
    EXPECT_EQ(marked_event_controls.clear_me_white_lines_proximity_me_val_tb, "4");
    // Restores the panel, the page's texts and the page's less flag, whose default is true.
    me = MarkedEventsPanel{};
    marked_event_controls = {};
    clear_me_white_lines_proximity_button_lt = true;
}

// The date and time panel: "Del" removes the selected correction point (the
// later ones move up, the selection stays in range); "Process timing list"
// with a single point says why it cannot re-time and changes nothing.
TEST(DateTimePanelButtons, DeleteAndProcess) {
    struct Case {
        int count, selected;
        bool removed;
        std::vector<std::int32_t> events_after;
        int selected_after;
    };
    // Events are 10, 20, 30 for three points. Deleting the last of three moves the selection back
    // to 1. A single point leaves an empty list with selection 0. A selection of 5 in a list of 2
    // removes nothing and keeps 5. An empty list removes nothing.
    for (const Case& k : {Case{3, 0, true, {20, 30}, 0}, Case{3, 1, true, {10, 30}, 1}, Case{3, 2, true, {10, 20}, 1},
                          Case{1, 0, true, {}, 0}, Case{2, 5, false, {10, 20}, 5}, Case{0, 0, false, {}, 0}}) {
        SCOPED_TRACE(std::to_string(k.count) + " points, selected " + std::to_string(k.selected));
        time_correction_points p;
        p.point_count = k.count;
        for (int i = 0; i < k.count; ++i) {
            // Point i gets event 10 × (i + 1) and label "label i".
            p.point_event[static_cast<std::size_t>(i)] = 10 * (i + 1);
            p.point_label[static_cast<std::size_t>(i)] = "label " + std::to_string(i);
        }
        p.selected_point = k.selected;
        EXPECT_EQ(delete_selected_correction_point(p), k.removed);
        ASSERT_EQ(p.point_count, static_cast<int>(k.events_after.size()));
        for (std::size_t i = 0; i < k.events_after.size(); ++i) EXPECT_EQ(p.point_event[i], k.events_after[i]);
        // After a removal, the label slot of the old last point must be empty. With no points at
        // all, slot 0 is checked instead, and it was never written.
        EXPECT_EQ(p.point_label[static_cast<std::size_t>(k.count > 0 ? k.count - 1 : 0)].empty(), k.removed || k.count == 0);
        EXPECT_EQ(p.selected_point, k.selected_after);
    }

    InputHarness h;
    test::ScriptedUi ui;
    // Swaps in the scripted UI so messages can be read; the old port is put back at the end.
    UiPort* was = vis_ui_port();
    vis_ui_port() = &ui;
    which_3d_show_2d_trace = 1;
    which_3d_show_date_time_controls = 1;
    time_Correction_Points = {};
    // A single correction point, one fewer than re-timing needs.
    time_Correction_Points.point_count = 1;
    time_Correction_Points.point_event[0] = 5;
    full_timing_correction = 0;
    const PixelPoint process = h.centre_of("date_process_timing_list");
    h.click(kLeftButton, process.x, process.y);
    ASSERT_FALSE(ui.shown.empty());
    // The last message must contain "At least 2"; the full text is printed on failure.
    EXPECT_NE(ui.shown.back().text.find("At least 2"), std::string::npos) << ui.shown.back().text;
    // The failed process leaves the correction switch at 0.
    EXPECT_EQ(full_timing_correction, 0);
    const PixelPoint del = h.centre_of("date_delete_correction_point");
    // "Del" pressed in the view removes the only point.
    h.click(kLeftButton, del.x, del.y);
    EXPECT_EQ(time_Correction_Points.point_count, 0);
    vis_ui_port() = was;
    which_3d_show_date_time_controls = 0;
    which_3d_show_2d_trace = 0;
}

// The loop-escape square: hovered only while a long loop runs and the traces
// take the mouse, red while hovered, and a press stops the whole-file search
// without loading another split.
TEST(LoopEscape, HoverAndPressStopTheSearch) {
    InputHarness h;
    test::ScriptedUi ui;
    UiPort* was = vis_ui_port();
    vis_ui_port() = &ui;
    which_3d_show_2d_trace = 1;
    _2d_graphs_controllable = 1;
    // Pixel of the square's centre, and a pixel 0.05 view units right of its right edge.
    const PixelPoint centre = h.pixel_of_view(kLoopEscapeSquare.cx, kLoopEscapeSquare.cy);
    const PixelPoint outside = h.pixel_of_view(kLoopEscapeSquare.right() + 0.05, kLoopEscapeSquare.cy);
    // No loop: no square to hover.
    controls.search_busy = false;
    h.move(centre.x, centre.y);
    EXPECT_FALSE(loop_escape_hover);
    // The search runs.
    controls.search_busy = true;
    expression_build_bookmark_whole_file_cb_val_do = true;
    load_and_save_all_data = true;
    load_new_data = true;
    h.move(outside.x, outside.y);
    EXPECT_FALSE(loop_escape_hover);
    // Not hovered, the square is drawn with full green.
    EXPECT_EQ(loop_escape_layout(true, false, loop_escape_hover).square.g, 1.0f);
    h.move(centre.x, centre.y);
    EXPECT_TRUE(loop_escape_hover);
    // Hovered, it turns red: red 1, green 0.
    const LoopEscapeLayout red = loop_escape_layout(true, false, loop_escape_hover);
    EXPECT_EQ(red.square.r, 1.0f);
    EXPECT_EQ(red.square.g, 0.0f);
    // A press outside leaves the run going; on the square it stops.
    h.click(kLeftButton, outside.x, outside.y);
    EXPECT_TRUE(load_and_save_all_data);
    // A press on the square ends the search and clears the save-all, load and whole-file bookmark
    // flags.
    h.click(kLeftButton, centre.x, centre.y);
    EXPECT_FALSE(controls.search_busy);
    EXPECT_FALSE(load_and_save_all_data);
    EXPECT_FALSE(load_new_data);
    EXPECT_FALSE(expression_build_bookmark_whole_file_cb_val_do);
    h.move(centre.x, centre.y);
    // Once the loop has stopped, hovering the same pixel no longer counts.
    EXPECT_FALSE(loop_escape_hover) << "the square goes with the loop";
    vis_ui_port() = was;
    which_3d_show_2d_trace = 0;
    _2d_graphs_controllable = 0;
}


// The locked group's toggles: as many per row as its count column says,
// each flipping its own column (raw shown 11 + k, smoothed shown 18 + k,
// inverted 25 + k) and shown on while that column is 1; the third row's
// name follows the group.
TEST(GroupBars, TogglesFlipTheirColumns) {
    InputHarness h;
    which_3d_show_2d_trace = 1;
    which_3d_2d_graphs_controls_locked = 1;
    struct Case {
        int group;
        // The three count columns, one per row (raw, smoothed, inverted), hold how many toggles
        // the row offers.
        std::array<float, 3> counts;  // columns 7, 14, 21
        const char* third_name;
    };
    const char* kNames[3][3] = {{"group_toggle_raw_x", "group_toggle_raw_y", "group_toggle_raw_z"},
                                {"group_toggle_smoothed_x", "group_toggle_smoothed_y", "group_toggle_smoothed_z"},
                                {"group_toggle_invert_x", "group_toggle_invert_y", "group_toggle_invert_z"}};
    // Group 0 offers all nine toggles; group 9 one per row; group 5 two raw, no smoothed and one
    // inverted, with an empty third-row name.
    for (const Case& c : {Case{0, {3, 3, 3}, "Visually invert X"}, Case{9, {1, 1, 1}, "Cosine / circular plot"},
                          Case{5, {2, 0, 1}, ""}}) {
        SCOPED_TRACE("group " + std::to_string(c.group));
        which_3d_2d_graphs_controls_locked_val = c.group;
        float* row = trace_group_row(c.group);
        ASSERT_NE(row, nullptr);
        // Copies the group's 32 columns so the row can be restored after the case.
        const std::array<float, 32> saved = [&] {
            std::array<float, 32> a{};
            std::copy(row, row + 32, a.begin());
            return a;
        }();
        const bool was = trace_group_enabled(c.group);
        set_trace_group_enabled(c.group, true);
        // Writes the case's counts into the group's count columns.
        for (int r = 0; r < 3; ++r) row[group_toggle_count_column(r)] = c.counts[static_cast<std::size_t>(r)];
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(kNames[r][k]);
                const ControlPlace* place = find_control_place(kNames[r][k]);
                ASSERT_NE(place, nullptr);
                // Toggle k is offered when k is below its row's count. For example, group 5's raw
                // row with count 2 offers x and y but not z.
                const bool offered = k < static_cast<int>(c.counts[static_cast<std::size_t>(r)]);
                EXPECT_EQ(place->shown(), offered);
                const int column = group_toggle_state_column(r, k);
                // Sets the toggle's column to 1 so it should show as on before any press.
                row[column] = 1.0f;
                if (!offered) {
                    // A toggle that is not offered refuses the call and leaves its column at 1.
                    EXPECT_FALSE(group_toggle_press(r, k));
                    EXPECT_EQ(row[column], 1.0f);
                    continue;
                }
                EXPECT_TRUE(place->on());
                const PixelPoint p = h.centre_of(kNames[r][k]);
                h.click(kLeftButton, p.x, p.y);
                // The first press clears the column and the toggle shows off; the second sets it
                // back to 1.
                EXPECT_EQ(row[column], 0.0f);
                EXPECT_FALSE(place->on());
                h.click(kLeftButton, p.x, p.y);
                EXPECT_EQ(row[column], 1.0f);
                // The invert row's first toggle shows the group's third-row name as its value.
                if (r == 2 && k == 0) {
                    EXPECT_EQ(place->value(), c.third_name);
                }
            }
        }
        // Not drawn: no toggle is offered.
        set_trace_group_enabled(c.group, false);
        EXPECT_FALSE(find_control_place("group_toggle_raw_x")->shown());
        set_trace_group_enabled(c.group, was);
        // Restores the group's columns and enabled state.
        std::copy(saved.begin(), saved.end(), row);
    }
    which_3d_2d_graphs_controls_locked = 0;
    which_3d_2d_graphs_controls_locked_val = 0;
    which_3d_show_2d_trace = 0;
}


// The Marked Events panel's value wheels: + one per click within 1 to 9 (the
// bitwise layer 1 to 16), each mirrored where the page's action reads it.
TEST(PanelButtons, MarkedEventValueWheelsStepAndMirror) {
    InputHarness h;
    Shown s;
    buttons.me_panel_open = true;
    MarkedEventsPanel& me = controls.marked_events_panel;
    ControlStore& store = main_controls();
    // Finds the row whose hover flag is this box's and returns its centre.
    const auto centre_of_box = [&](const WheelBoxState& box) {
        for (const ControlPlace& row : large_panel_places())
            if (row.flag.b == &box.hover) return h.centre_of(row.name);
        // No such row fails the test, and a default point is returned so the loop can go on.
        ADD_FAILURE() << "no value box";
        return PixelPoint{};
    };
    struct Case {
        WheelBoxState* box;
        int start, clicks, after;
        std::function<std::string()> mirror;
    };
    // Each case gives start value, wheel clicks and result, with values clamped. For example, 8 +
    // 4 stops at 9, 2 − 5 stops at 1, bitwise-from 9 + 1 stays 9, and bitwise-to 9 + 10 stops at
    // 16. The mirror reads where the page's action takes the value.
    const Case cases[] = {
        {&me.clear_whole_file, 1, 2, 3, [] { return marked_event_controls.expression_build_clear_all_marked_events_value_tb; }},
        {&me.clear_whole_file, 8, 4, 9, [&] { return store.text("expression_build_clear_all_marked_events_value_tb"); }},
        {&me.clear_between_white_lines, 2, -5, 1, [] { return marked_event_controls.expression_build_clear_marked_events_value_tb; }},
        {&me.bandwidth_lines_value, 1, 1, 2, [] { return marked_event_controls.clear_me_white_lines_proximity_me_val_tb; }},
        {&me.bandwidth_file_value, 1, 3, 4, [] { return marked_event_controls.clear_me_whole_file_proximity_me_val_tb; }},
        {&me.global_mark_value, 5, 1, 6, [] { return marked_event_controls.mark_global_events_xyz_tbz; }},
        {&me.merge_proximity_value, 1, 1, 2, [] { return marked_event_controls.expression_build_marked_events_category_value_tb; }},
        {&me.bitwise_from_value, 9, 1, 9, [&] { return store.text("bitwise_marked_event_tb"); }},
        {&me.bitwise_to_value, 9, 10, 16, [&] { return store.text("bitwise_send_val_tb"); }},
    };
    for (const Case& c : cases) {
        c.box->value = c.start;
        const PixelPoint p = centre_of_box(*c.box);
        // The wheel acts on the hovered box, so the mouse is moved there first and the hover
        // checked.
        h.move(p.x, p.y);
        ASSERT_TRUE(c.box->hover);
        h.wheel(c.clicks, p.x, p.y);
        EXPECT_EQ(c.box->value, c.after);
        // The page's field must hold the new value as text.
        EXPECT_EQ(c.mirror(), std::to_string(c.after));
    }
    // Resets the panel, the page's fields and the panel's open flag.
    me = MarkedEventsPanel{};
    marked_event_controls = {};
    buttons.me_panel_open = false;
}


// "Export Time/Date/Offsets (.tdo)" writes the settings file under the save
// page's folder, name and suffix, and the suffix goes up by one.
TEST(PanelButtons, TdoExportWritesTheFile) {
    InputHarness h;
    Shown s;
    test::TempFolder dir;
    test::ScriptedUi ui;
    UiPort* was = vis_ui_port();
    vis_ui_port() = &ui;
    ControlStore& c = main_controls();
    // Folder, base name and counter from the save page's boxes.
    c.set_text("textBox3", dir.path().string());
    c.set_text("split_filename", "logger");
    c.set_text("split_counter", "7");
    buttons.io_panel_open = true;
    // Second I/O page, Output.
    controls.io_panel_page = {false, true, false};
    const PixelPoint p = h.centre_of("io_output_export_time_date_offsets_tdo");
    h.click(kLeftButton, p.x, p.y);
    // The file name is built as name, "_tdo_", counter and ".tdo", so "logger" with 7 gives
    // logger_tdo_7.tdo.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "logger_tdo_7.tdo"));
    // The counter advances from 7 to 8 after the write.
    EXPECT_EQ(c.text("split_counter"), "8");
    vis_ui_port() = was;
}


// The options of the panels whose ticks the pages keep (turning points,
// heave correction, the ellipsoid ratios, the multisession header) show and
// flip those check boxes.
TEST(PanelButtons, OptionsAreThePagesTicks) {
    InputHarness h;
    Shown s;
    buttons.diff_panel_open = true;
    ControlStore& c = main_controls();
    for (const auto& [row, box] : {std::pair{"differential_panel_identify_ve_turning_points", "diffs_turning_points_pos_cb"},
                                   std::pair{"differential_panel_identify_ve_turning_points_2", "diffs_turning_points_neg_cb"},
                                   std::pair{"differential_panel_fix_absolute_max_diff", "diffs_turning_points_fix_max_cb"},
                                   std::pair{"bookmark_multisession_median_value", "bookmark_header_parameters_median_cb"},
                                   std::pair{"mag_panel_correct_heading_by_heave_reduction_g", "heading_heave_1g_correction_cb"},
                                   std::pair{"mag_panel_ellipsoid_ratio_xy", "geomag_ellipsoid_ratio_xy_bool_cb"},
                                   std::pair{"mag_panel_ellipsoid_ratio_yz", "geomag_ellipsoid_ratio_yz_bool_cb"}}) {
        SCOPED_TRACE(row);
        // Closes the panels here rather than through Shown::close, so the page arrays are not
        // reset.
        for (LargePanel p : kAll) *large_panel_open_flag(p) = false;
        const std::string_view r = row;
        *large_panel_open_flag(r.starts_with("differential") ? LargePanel::Differentials
                               : r.starts_with("mag")        ? LargePanel::Mag
                                                             : LargePanel::Bookmarks) = true;
        // The multisession option sits on the bookmark panel's third page; the other panels ignore
        // this array.
        controls.bookmark_panel_page = {false, false, true};
        const ControlPlace* place = nullptr;
        // Finds the row by exact name among all panel rows.
        for (const ControlPlace& p : large_panel_places())
            if (p.name == row) place = &p;
        ASSERT_NE(place, nullptr);
        // Unticks the page's box so the starting state is known.
        c.set_checked(box, false);
        EXPECT_FALSE(place->on());
        const PixelPoint p = h.centre_of(row);
        h.click(kLeftButton, p.x, p.y);
        // A press ticks the page's box, and the panel row shows the same tick.
        EXPECT_TRUE(c.checked(box));
        EXPECT_TRUE(place->on());
        h.click(kLeftButton, p.x, p.y);
        // A second press unticks it again.
        EXPECT_FALSE(c.checked(box));
    }
}

}  // namespace
}  // namespace zark
