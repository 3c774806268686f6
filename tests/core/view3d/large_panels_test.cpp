// The six large panels: which one is drawn when several open flags are set,
// opening one closes the others, every caption and control lies on its
// plate and right of the panel-button column, the "What to save" list holds
// the 61 items with their ticks and hover flags, and its ticks answer presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/controls_record.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "support/input_harness.h"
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

constexpr LargePanel kAll[] = {LargePanel::Mag,       LargePanel::Differentials, LargePanel::Builder,
                               LargePanel::Bookmarks, LargePanel::MarkedEvents,  LargePanel::InputOutput};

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
    static void close() {
        for (LargePanel p : kAll) *large_panel_open_flag(p) = false;
        which_3d_show_date_time_controls = 0;
        controls.io_panel_page = {true, false, false};
        controls.bookmark_panel_page = {true, false, false};
    }
};

bool rows_of_shown(LargePanel p) {
    for (const ControlPlace& row : large_panel_places())
        if (large_panel_place_page(row).panel == p && row.shown()) return true;
    return false;
}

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
        Shown::close();
        *large_panel_open_flag(c.a) = true;
        *large_panel_open_flag(c.b) = true;
        EXPECT_EQ(open_large_panel(), c.drawn);
        const LargePanel other = c.drawn == c.a ? c.b : c.a;
        if (other != LargePanel::Builder) {
            EXPECT_FALSE(rows_of_shown(other)) << "the hidden panel's controls are hit";
        }
        if (c.drawn != LargePanel::Builder) {
            EXPECT_TRUE(rows_of_shown(c.drawn));
        }
    }
}

TEST(LargePanels, HiddenWhileTheDateTimePanelOrThe3DViewTakesTheMouse) {
    Shown s;
    buttons.me_panel_open = true;
    EXPECT_EQ(open_large_panel(), LargePanel::MarkedEvents);
    which_3d_show_date_time_controls = 1;
    EXPECT_EQ(open_large_panel(), LargePanel::None);
    which_3d_show_date_time_controls = 0;
    _2d_graphs_controllable = 0;
    EXPECT_EQ(open_large_panel(), LargePanel::None);
    EXPECT_FALSE(rows_of_shown(LargePanel::MarkedEvents));
    _2d_graphs_controllable = 1;
    which_3d_show_2d_trace = 0;
    EXPECT_EQ(open_large_panel(), LargePanel::None);
}

TEST(LargePanels, OpeningOneClosesTheOthersAndTheDateTimePanel) {
    Shown s;
    which_3d_show_date_time_controls = 1;
    toggle_large_panel(LargePanel::Bookmarks);
    EXPECT_TRUE(buttons.bookmark_panel_open);
    EXPECT_EQ(which_3d_show_date_time_controls, 0);
    toggle_large_panel(LargePanel::InputOutput);
    EXPECT_TRUE(buttons.io_panel_open);
    EXPECT_FALSE(buttons.bookmark_panel_open);
    toggle_large_panel(LargePanel::InputOutput);
    for (LargePanel p : kAll) EXPECT_FALSE(*large_panel_open_flag(p));
}

// Every row and caption of every page lies on its panel's plate, inside a
// 4:3 view and right of the panel-button column, with glyphs of at least 0.2.
TEST(LargePanels, EveryCaptionAndControlLiesOnItsPlate) {
    Shown s;
    const ViewBox box = ViewBox::of(800, 600);
    const double column_right = -box.half_width() + 0.07 + 0.03;
    std::set<std::pair<int, int>> pages_seen;
    for (LargePanel p : kAll) {
        const ViewRect plate = large_panel_rect(p);
        for (int page = 0; page < 3; ++page) {
            for (const PanelLine& l : large_panel_labels(p, page)) {
                SCOPED_TRACE(l.text);
                const double right = l.x + static_cast<double>(l.text.size()) * kGlyphAdvance * l.size;
                EXPECT_GE(l.size, 0.2);
                EXPECT_GT(l.x, std::max(plate.left(), column_right));
                EXPECT_LT(right, std::min(plate.right(), box.half_width()));
                EXPECT_GT(l.y, plate.bottom());
                EXPECT_LT(l.y + l.size * kGlyphCellHeight, plate.top());
            }
        }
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
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1600, 1000}, std::pair{1111, 500}}) {
        const ViewBox box = ViewBox::of(w, h);
        for (const ControlPlace& row : window_control_places()) {
            SCOPED_TRACE(std::string(row.name) + " in " + std::to_string(w) + "x" + std::to_string(h));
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
    const auto& captions = what_to_save_captions();
    EXPECT_EQ(captions[0], "Counter");
    EXPECT_EQ(captions[19], "Date Time (DD/MM/YYYY HH:MM:SS.ddd)");
    EXPECT_EQ(captions[25], "Pressue (Sm)");
    EXPECT_EQ(captions[55], "Filename");
    EXPECT_EQ(captions[60], "Differentials");
    int items = 0;
    for (const ControlPlace& row : large_panel_places()) {
        const PanelPage at = large_panel_place_page(row);
        if (at.panel != LargePanel::InputOutput || at.page != 2 || row.kind != PlaceKind::Check) continue;
        ASSERT_LT(items, 61);
        EXPECT_EQ(row.caption, captions[static_cast<std::size_t>(items)]);
        EXPECT_EQ(row.flag.b, &what_to_save_selection.flag[static_cast<std::size_t>(63 + items)]);
        EXPECT_EQ(row.state.b, &what_to_save_selection.flag[static_cast<std::size_t>(items)]);
        ++items;
    }
    EXPECT_EQ(items, 61);
}

TEST(LargePanels, PressesTickItemsTurnPagesAndCountPendingButtons) {
    InputHarness h;
    Shown s;
    buttons.io_panel_open = true;
    controls.io_panel_page = {false, false, true};
    what_to_save_selection = {};
    // Item 25 ticks and unticks alone.
    const PixelPoint item = h.centre_of("what_to_save_pressue_sm");
    h.click(kLeftButton, item.x, item.y);
    EXPECT_TRUE(what_to_save_selection.flag[25]);
    EXPECT_EQ(std::count(what_to_save_selection.flag.begin(), what_to_save_selection.flag.begin() + 61, true), 1);
    h.click(kLeftButton, item.x, item.y);
    EXPECT_FALSE(what_to_save_selection.flag[25]);
    const PixelPoint all = h.centre_of("what_to_save_select_all");
    h.click(kLeftButton, all.x, all.y);
    EXPECT_EQ(std::count(what_to_save_selection.flag.begin(), what_to_save_selection.flag.begin() + 61, true), 61);
    const PixelPoint none = h.centre_of("what_to_save_deselect_all");
    h.click(kLeftButton, none.x, none.y);
    EXPECT_EQ(std::count(what_to_save_selection.flag.begin(), what_to_save_selection.flag.begin() + 124, true), 1)
        << "only the hover flag of \"Deselect all\" stays";
    // The "Output" tab turns the page.
    const PixelPoint output = h.centre_of("io_page_output");
    h.click(kLeftButton, output.x, output.y);
    EXPECT_EQ(controls.io_panel_page, (std::array<bool, 3>{false, true, false}));
    // A button whose owner is not wired counts as pending.
    reset_input_pending_calls();
    const PixelPoint save = h.centre_of("io_output_save_data_current_split");
    h.click(kLeftButton, save.x, save.y);
    EXPECT_EQ(input_pending_calls("io_output_save_data_current_split"), 1);
    what_to_save_selection = {};
}

TEST(LargePanels, PanelButtonsOpenTheirPanels) {
    InputHarness h;
    Shown s;
    which_3d_show_2d_trace = 1;
    struct Case {
        const char* button;
        LargePanel panel;
    };
    for (const Case& c : {Case{"mag_panel_hover", LargePanel::Mag}, Case{"io_panel_hover", LargePanel::InputOutput},
                          Case{"diff_panel_hover", LargePanel::Differentials},
                          Case{"bookmark_panel_hover", LargePanel::Bookmarks},
                          Case{"me_panel_hover", LargePanel::MarkedEvents},
                          Case{"builder_panel_hover", LargePanel::Builder}}) {
        SCOPED_TRACE(c.button);
        const PixelPoint b = h.centre_of(c.button);
        h.click(kLeftButton, b.x, b.y);
        EXPECT_EQ(open_large_panel(), c.panel);
        for (LargePanel p : kAll) EXPECT_EQ(*large_panel_open_flag(p), p == c.panel);
    }
    const PixelPoint b = h.centre_of("builder_panel_hover");
    h.click(kLeftButton, b.x, b.y);
    EXPECT_EQ(open_large_panel(), LargePanel::None);
}

TEST(LargePanels, BuilderShowsItsLine) {
    const std::vector<PanelLine> lines = large_panel_labels(LargePanel::Builder, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "These controls are not yet implemented");
}

TEST(LargePanels, CaptionsKeepTheirSpelling) {
    std::set<std::string> captions;
    for (const ControlPlace& row : large_panel_places()) captions.insert(std::string(row.caption));
    for (LargePanel p : kAll)
        for (int page = 0; page < 3; ++page)
            for (const PanelLine& l : large_panel_labels(p, page)) captions.insert(l.text);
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
    which_3d_2d_graphs_controls_locked = 1;
    which_3d_2d_graphs_controls_locked_val = 0;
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
        const double x = r.left + c.along * (r.right - r.left), y = (r.top + r.bottom) / 2;
        h.click(kLeftButton, x, y, kAltKey);  // Alt: the smoothing is set without being run
        EXPECT_NEAR(row->knob(), c.along, 0.01);
    }
    set_trace_group_enabled(0, false);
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
    ASSERT_TRUE(graph_data.allocate(100));
    target_events = 100;
    Left_extreme_value = 0;
    Right_extreme_value = 99;
    values_slider_value = 20;
    values2_slider_value = 40;
    std::int32_t* row = graph_data.row(ch::marked_events);
    ASSERT_NE(row, nullptr);
    std::fill(row, row + 100, 3);
    buttons.me_panel_open = true;
    const PixelPoint between = h.centre_of("me_panel_clear_marked_events_between_white_lines");
    h.click(kLeftButton, between.x, between.y);
    EXPECT_EQ(row[19], 3);
    EXPECT_EQ(row[20], 0);
    EXPECT_EQ(row[40], 0);
    EXPECT_EQ(row[41], 3);
    const PixelPoint all = h.centre_of("me_panel_clear_all_marked_events_whole_file");
    h.click(kLeftButton, all.x, all.y);
    EXPECT_EQ(std::count(row, row + 100, 0), 100);
    graph_data.allocate(0);
    target_events = 0;
}

}  // namespace
}  // namespace zark
