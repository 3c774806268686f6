// The visualisation-type list menu through the headless input harness: where
// its entries sit, which entry the pointer is on (strictly inside, never on
// an edge), and the adding and type-change paths end to end through the
// view's move and press handlers with the builder spy.
#include <gtest/gtest.h>

#include <string>

#include "core/display_state.h"
#include "core/state.h"
#include "gps/state.h"
#include "support/input_harness.h"
#include "support/scripted_ui.h"
#include "vis/instances.h"
#include "view3d/control_places.h"
#include "view3d/input_actions.h"
#include "view3d/settings_pending.h"
#include "view3d/state.h"
#include "view3d/type_menu.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;

// Globals the menu reads that the harness leaves alone.
struct MenuFixture {
    // Resetting in both the constructor and the destructor means each test starts from these
    // values and hands them on unchanged. In the tests the fixture is declared after the
    // InputHarness, so it is destroyed first and the harness's own teardown runs on the reset
    // values.
    MenuFixture() { reset(); }
    ~MenuFixture() { reset(); }
    static void reset() {
        GPS_coords = 0;
        which_3d_dubai_plot_processing = 0;
        which_3d_main_menu_x = which_3d_main_menu_y = 0;
        which_3d_main_menu_selected = 0;
        which_3d_bkgd_acc_sm_sphere_ctrl_ready = which_3d_bkgd_mag_sm_sphere_ctrl_ready = false;
        number_of_visualisation_types = 17;
        // With no events and a zero-wide window there are no 2D traces to take a press; the tests
        // that need the traces set target_events, Right_extreme_value and which_3d_show_2d_trace
        // themselves.
        target_events = 0;
        Left_extreme_value = Right_extreme_value = 0;
    }
};

// Takes the entry from the layout as it stands now (open position and count) and turns its
// view-space rectangle into pixels of the harness window. The caller must pass an index below the
// layout's entry count; nothing here checks it.
PixelRect entry_rect(const InputHarness& h, int entry) {
    return pixel_rect(h.box(), type_menu_layout_now(h.box()).entries[static_cast<std::size_t>(entry)]);
}

// Pixel coordinates are doubles, so the midpoint is not rounded: left 100 and right 141 give
// 120.5.
PixelPoint entry_centre(const InputHarness& h, int entry) {
    const PixelRect r = entry_rect(h, entry);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// View space has y growing upward, so a rectangle's top is above its bottom. The comparisons are
// strict, so two rectangles that only share an edge do not overlap; the layout test relies on that
// for neighbouring entries.
bool overlaps(const ViewRect& a, const ViewRect& b) {
    return a.left() < b.right() && b.left() < a.right() && a.bottom() < b.top() && b.bottom() < a.top();
}

// Non-strict comparisons: an entry touching the plate's edge still counts as enclosed.
bool encloses(const ViewRect& outer, const ViewRect& inner) {
    return outer.left() <= inner.left() && inner.right() <= outer.right() && outer.bottom() <= inner.bottom() &&
           inner.top() <= outer.top();
}

TEST(TypeMenuLayout, EighteenEntriesInColumnsOfTenUnderTheTitle) {
    const ViewBox box = ViewBox::of(900, 600);
    MenuFixture fixture;
    // Entries 0 to 17 are the captions of the visualisation types, "Removed" first.
    ASSERT_EQ(type_menu_entry_count(), 18);
    EXPECT_EQ(type_menu_captions()[0], "Removed");
    EXPECT_EQ(type_menu_captions()[17], "Centripetal track");
    // Opened at pixel (100, 100): its top-left corner is that point.
    const TypeMenuLayout l = type_menu_layout(box, 100, 100, 18);
    // The layout is anchored by its top-left corner, so both the left and top edges of the plate
    // equal the view conversion of the opening pixel.
    EXPECT_DOUBLE_EQ(l.plate.left(), box.view_x(100));
    EXPECT_DOUBLE_EQ(l.plate.top(), box.view_y(100));
    EXPECT_LT(l.title.bottom(), l.plate.top());
    // Each of the 18 entries is checked against the plate, the title, its column head, the column
    // before it and every earlier entry.
    for (int i = 0; i < 18; ++i) {
        const ViewRect& e = l.entries[static_cast<std::size_t>(i)];
        SCOPED_TRACE(i);
        EXPECT_TRUE(encloses(l.plate, e));
        EXPECT_LT(e.top(), l.title.bottom()) << "entries hang below the title";
        EXPECT_NEAR(e.hh, kTypeMenuEntryHalfHeight, 1e-12);
        // Down a column, then the next column to the right.
        const ViewRect& head = l.entries[static_cast<std::size_t>(i / 10 * 10)];
        // Entry i sits in column i / 10, row i % 10. For i = 13 the head is entry 10; the centres
        // share x, and entry 13 lies 3 row pitches below it.
        EXPECT_NEAR(e.cx, head.cx, 1e-12);
        EXPECT_NEAR(head.cy - e.cy, (i % 10) * kTypeMenuRowPitch, 1e-12);
        if (i >= 10) {
            // Columns do not just stack. Entry i must start to the right of the entry ten places
            // before it, which is in the previous column.
            EXPECT_GT(e.left(), l.entries[static_cast<std::size_t>(i - 10)].right());
        }
        // Every caption fits its entry at the entry size.
        const double caption = type_menu_captions()[static_cast<std::size_t>(i)].size() * kGlyphAdvance * kTypeMenuEntrySize;
        // Caption width is the number of characters times the glyph advance times the entry size.
        // Measured from the caption origin, it must end inside the entry's right edge.
        EXPECT_LE(type_menu_caption_origin(e).x + caption, e.right());
        // Comparing each entry only with the earlier ones still covers every pair once.
        for (int j = 0; j < i; ++j) EXPECT_FALSE(overlaps(e, l.entries[static_cast<std::size_t>(j)])) << j;
    }
    // Fewer types: fewer entries, one column.
    const TypeMenuLayout few = type_menu_layout(box, 100, 100, 4);
    // With 4 types there is a single column, so the plate is narrower than the 18-entry plate with
    // its two columns.
    EXPECT_EQ(few.count, 4);
    EXPECT_LT(few.plate.hw, l.plate.hw);
}

// The plate is kept inside the window less kTypeMenuWindowMargin. Horizontally the bound is
// ±half_width. Vertically it is ±1.5 in view units, whatever the window height.
TEST(TypeMenuLayout, APlateLeavingTheWindowIsPushedBack) {
    MenuFixture fixture;
    struct Case {
        const char* where;
        int w, h;
        double x, y;
        bool moved_x, moved_y;
    };
    // Each case states whether the plate's left or top edge moves away from the opening point.
    // Opened at pixel 880 in a 900-wide window, the plate is far wider than the 20 pixels left, so
    // it is pushed left but not up. Even at (0, 0) both edges move, because of the margin.
    for (const Case& c : {Case{"inside", 900, 600, 100, 100, false, false},
                          Case{"right edge", 900, 600, 880, 100, true, false},
                          Case{"bottom edge", 900, 600, 100, 590, false, true},
                          Case{"bottom-right corner", 900, 600, 899, 599, true, true},
                          Case{"top-left corner", 900, 600, 0, 0, true, true},
                          Case{"above and left of the window", 900, 600, -40, -30, true, true}}) {
        SCOPED_TRACE(c.where);
        const ViewBox box = ViewBox::of(c.w, c.h);
        const TypeMenuLayout l = type_menu_layout(box, c.x, c.y, 18);
        EXPECT_GE(l.plate.left(), -box.half_width() + kTypeMenuWindowMargin - 1e-9);
        EXPECT_LE(l.plate.right(), box.half_width() - kTypeMenuWindowMargin + 1e-9);
        EXPECT_GE(l.plate.bottom(), -1.5 + kTypeMenuWindowMargin - 1e-9);
        EXPECT_LE(l.plate.top(), 1.5 - kTypeMenuWindowMargin + 1e-9);
        // The "moved" test compares the clamped edge with the unclamped view position of the
        // opening point, to within 1e-9.
        EXPECT_EQ(std::abs(l.plate.left() - box.view_x(c.x)) > 1e-9, c.moved_x);
        EXPECT_EQ(std::abs(l.plate.top() - box.view_y(c.y)) > 1e-9, c.moved_y);
    }
    // A window narrower than the plate keeps the plate's left edge in view.
    const ViewBox narrow = ViewBox::of(300, 600);
    const TypeMenuLayout l = type_menu_layout(narrow, 250, 100, 18);
    // When the plate cannot fit, the left edge wins: it sits exactly at the left margin, and the
    // right edge is left outside the window.
    EXPECT_DOUBLE_EQ(l.plate.left(), -narrow.half_width() + kTypeMenuWindowMargin);
}

// A fresh harness and fixture for each opening place, so hover and selection state do not carry
// over between places.
TEST(TypeMenuHover, EachEntryRisesStrictlyInsideNearEveryWindowEdge) {
    struct Place {
        const char* where;
        double x, y;
    };
    // The places are a pixel or a few from each window edge. The pushback must still leave every
    // entry inside the 900×600 harness window, which the ASSERT below checks before any pointer
    // move.
    for (const Place& at : {Place{"centre", 450, 300}, Place{"top-left", 2, 2}, Place{"right edge", 895, 200},
                            Place{"bottom edge", 300, 597}, Place{"bottom-right", 898, 598}}) {
        InputHarness h;
        MenuFixture fixture;
        open_type_menu_for_adding(at.x, at.y);
        for (int i = 0; i < type_menu_entry_count(); ++i) {
            SCOPED_TRACE(std::string(at.where) + ", entry " + std::to_string(i));
            const PixelRect r = entry_rect(h, i);
            const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            ASSERT_TRUE(r.left >= 0 && r.right <= 900 && r.top >= 0 && r.bottom <= 600) << "entry in the window";
            // The centre, and points a quarter pixel in from the top-left and bottom-right
            // corners, must all hover entry i and select it.
            for (const PixelPoint inside : {PixelPoint{cx, cy}, PixelPoint{r.left + 0.25, r.top + 0.25},
                                            PixelPoint{r.right - 0.25, r.bottom - 0.25}}) {
                h.move(inside.x, inside.y);
                EXPECT_EQ(which_3d_main_menu_hover_type, i) << inside.x << "," << inside.y;
                EXPECT_EQ(which_3d_main_menu_selected, i);
            }
            // A pointer exactly on any of the four edges hovers nothing (-1). Hit testing is
            // strictly inside, so two touching entries can never both claim a pixel.
            for (const PixelPoint edge : {PixelPoint{r.left, cy}, PixelPoint{r.right, cy}, PixelPoint{cx, r.top},
                                          PixelPoint{cx, r.bottom}}) {
                h.move(edge.x, edge.y);
                EXPECT_EQ(which_3d_main_menu_hover_type, -1) << "on the edge " << edge.x << "," << edge.y;
            }
            // Moving onto an edge clears only the hover type; which_3d_main_menu_selected keeps
            // the last entry hovered.
            EXPECT_EQ(which_3d_main_menu_selected, i) << "the last entry hovered stays the selected one";
        }
    }
}

TEST(TypeMenuHover, TheMenuCoversTheOtherControls) {
    InputHarness h;
    MenuFixture fixture;
    // The instance is added engaged, so its menu controls, including the background button used
    // next, can be hovered.
    h.add_instance(2, -1.5, -0.8, 0.3f);
    const PixelPoint bkgd = h.centre_of("which_3d_bkgd_ready");
    h.move(bkgd.x, bkgd.y);
    ASSERT_TRUE(which_3d_bkgd_ready);
    which_3d_delete_ready = true;
    open_type_menu_for_change(450, 300);
    // Opening the menu clears the hover flags set before it, including the delete flag set by hand
    // just above.
    EXPECT_FALSE(which_3d_bkgd_ready) << "opening clears what was hovered";
    EXPECT_FALSE(which_3d_delete_ready);
    h.move(bkgd.x, bkgd.y);
    EXPECT_FALSE(which_3d_bkgd_ready) << "no control under an open menu is hovered";
    EXPECT_EQ(which_3d_main_menu_hover_type, -1);
    // A new highlight asks for a frame; moving within the entry does not.
    const PixelPoint e = entry_centre(h, 3);
    // The flag is cleared before each move so that only the move can set it. A new hovered entry
    // asks for a frame; a second move inside the same entry does not.
    opengl_state_change = false;
    h.move(e.x, e.y);
    ASSERT_EQ(which_3d_main_menu_hover_type, 3);
    EXPECT_TRUE(opengl_state_change);
    opengl_state_change = false;
    h.move(e.x + 2, e.y);
    EXPECT_FALSE(opengl_state_change);
    // Closed, the hover type is −1 whatever was under the pointer.
    close_type_menu();
    h.move(e.x, e.y);
    EXPECT_EQ(which_3d_main_menu_hover_type, -1);
    // The radial menu is drawn instead of the adding list and has its own items.
    open_type_menu_for_adding(100, 100);
    // With new_selector_menu at 1 the list reports itself hidden although it was opened. Back at 0
    // it shows again, titled for adding; reopening for a change gives the other title.
    new_selector_menu = 1;
    EXPECT_FALSE(type_menu_shown());
    new_selector_menu = 0;
    EXPECT_TRUE(type_menu_shown());
    EXPECT_EQ(type_menu_title(), "Add new visualisation");
    open_type_menu_for_change(100, 100);
    EXPECT_EQ(type_menu_title(), "Change to visualisation");
}

// ---- adding ----

TEST(TypeMenuAdd, RightPressOpensTheListAndAnEntryCreatesThatType) {
    // The harness starts with no instances, so the first one created is myViz[0], and its index 0
    // is what the builder spy records.
    InputHarness h;
    MenuFixture fixture;
    // The opening point is kept in pixels, as given, in which_3d_main_menu_x and _y. It is
    // converted to view space only when the instance is placed.
    h.click(kRightButton, 200, 150);
    ASSERT_TRUE(type_menu_shown());
    EXPECT_FALSE(type_menu_changing());
    EXPECT_EQ(which_3d_main_menu_x, 200);
    EXPECT_EQ(which_3d_main_menu_y, 150);
    const PixelPoint xyz = entry_centre(h, 2);  // "XYZ plot"
    h.move(xyz.x, xyz.y);
    ASSERT_EQ(which_3d_main_menu_hover_type, 2);
    h.press(kLeftButton, xyz.x, xyz.y);
    h.release(kLeftButton, xyz.x, xyz.y);
    // Press and release on the hovered entry create exactly one instance of that type. It is built
    // at once, so nothing is left in my_viz_mouse_up_prepare for the loop to do. The new instance
    // becomes the engaged one and the menu closes.
    ASSERT_EQ(myVizCreated, 1);
    EXPECT_EQ(myViz[0].vis_type, 2);
    EXPECT_EQ(h.builds, std::vector<int>{0}) << "built once";
    EXPECT_EQ(my_viz_mouse_up_prepare, 0) << "no second build or instance is asked of the loop";
    EXPECT_EQ(which_3d_engaged, 1);
    EXPECT_FALSE(type_menu_shown()) << "the menu closes";
    EXPECT_EQ(which_3d_main_menu_hover_type, -1);
    // At the point where the menu was opened.
    EXPECT_FLOAT_EQ(myViz[0].screen_pos_x, static_cast<float>(h.box().view_x(200)));
    EXPECT_FLOAT_EQ(myViz[0].screen_pos_y, static_cast<float>(h.box().view_y(150)));
}

// Each case pairs a type with a setup run before the menu opens. Captureless lambdas convert to
// the plain function pointer. A refused type creates nothing, builds nothing and leaves the menu
// open.
TEST(TypeMenuAdd, RefusedChoicesCreateNothingAndKeepTheMenuOpen) {
    struct Case {
        const char* why;
        int type;
        void (*setup)(InputHarness&);
        bool created;
    };
    const Case cases[] = {
        {"Removed", 0, [](InputHarness&) {}, false},
        {"the behavioural cascade", 14, [](InputHarness&) {}, true},
        {"GPS without GPS data", 9, [](InputHarness&) {}, false},
        {"second parallel coordinates", 16, [](InputHarness& h) { h.add_instance(16, 1.5, -1, 0.2f, false); }, false},
        {"first parallel coordinates", 16, [](InputHarness&) {}, true},
        {"instance limit", 1,
         [](InputHarness& h) {
             // Lowering the limit to 2 and adding two instances leaves no room for a third.
             maxNumberOfVisualisations = 2;
             h.add_instance(2, 1.5, -1, 0.2f, false);
             h.add_instance(2, 1.0, -1, 0.2f, false);
         },
         false},
        {"Dubai plot being computed", 1, [](InputHarness&) { which_3d_dubai_plot_processing = 1; }, false},
        {"centripetal track", 17, [](InputHarness&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        InputHarness h;
        MenuFixture fixture;
        c.setup(h);
        // Counted after the setup, because add_instance already raises myVizCreated.
        const int before = myVizCreated;
        h.click(kRightButton, 100, 100);
        ASSERT_TRUE(type_menu_shown());
        const PixelPoint e = entry_centre(h, c.type);
        h.move(e.x, e.y);
        h.press(kLeftButton, e.x, e.y);
        h.release(kLeftButton, e.x, e.y);
        EXPECT_EQ(myVizCreated, before + (c.created ? 1 : 0));
        EXPECT_EQ(h.builds.size(), c.created ? 1u : 0u);
        EXPECT_EQ(type_menu_shown(), !c.created);
        if (c.created) {
            EXPECT_EQ(myViz[static_cast<std::size_t>(before)].vis_type, c.type);
        }
        // A press beside the entries closes a menu left open.
        h.click(kLeftButton, 890, 590);
        EXPECT_FALSE(type_menu_shown());
        EXPECT_EQ(myVizCreated, before + (c.created ? 1 : 0));
    }
}

// With GPS data the GPS entry adds a track instance and builds it, without
// a message.
TEST(TypeMenuAdd, TheGpsEntryAddsATrackInstanceAndBuildsIt) {
    // GPS_coords is set non-zero here so the GPS entry is accepted, unlike the "GPS without GPS
    // data" case above.
    InputHarness h;
    MenuFixture fixture;
    test::ScriptedUi ui;
    UiPort* const before_port = vis_ui_port();
    // The scripted UI replaces the port so that any message shown can be checked. The previous
    // port and GPS_coords are put back at the end of the test.
    vis_ui_port() = &ui;
    GPS_coords = 12;
    h.click(kRightButton, 100, 100);
    ASSERT_TRUE(type_menu_shown());
    const PixelPoint e = entry_centre(h, 9);
    h.move(e.x, e.y);
    ASSERT_EQ(which_3d_main_menu_hover_type, 9);
    h.press(kLeftButton, e.x, e.y);
    h.release(kLeftButton, e.x, e.y);
    ASSERT_EQ(myVizCreated, 1);
    EXPECT_EQ(myViz[0].vis_type, 9);
    EXPECT_EQ(myViz[0].vis_name, "GPS");
    ASSERT_EQ(h.builds.size(), 1u);
    EXPECT_EQ(h.builds[0], 0);
    EXPECT_TRUE(ui.of_kind("message").empty());
    vis_ui_port() = before_port;
    GPS_coords = 0;
}

// Each block has its own harness and fixture, so state from one modifier case cannot reach the
// next.
TEST(TypeMenuAdd, OnlyAPlainRightPressOnFreeSpaceOpensTheList) {
    {
        InputHarness h;
        MenuFixture fixture;
        // A Ctrl right press opens the radial menu, which is tracked by new_selector_menu, instead
        // of the list. An Alt right press opens neither.
        h.click(kRightButton, 200, 150, kCtrlKey);
        EXPECT_EQ(new_selector_menu, 1) << "Ctrl opens the radial menu";
        EXPECT_FALSE(type_menu_shown());
    }
    {
        InputHarness h;
        MenuFixture fixture;
        h.click(kRightButton, 200, 150, kAltKey);
        EXPECT_FALSE(type_menu_shown());
    }
    {
        InputHarness h;
        MenuFixture fixture;
        // An engaged instance takes the right press for turning it, so the list does not open.
        h.add_instance(2, 1.5, -1, 0.3f);  // engaged: a right drag turns it
        h.click(kRightButton, 200, 150);
        EXPECT_FALSE(type_menu_shown());
    }
    {
        // On the 2D traces the right button is the second white line.
        InputHarness h;
        MenuFixture fixture;
        // 1000 events with the window over all of them shows the traces. A right press on them
        // moves the second white line, values2_slider_value, off zero instead of opening the list.
        target_events = 1000;
        Right_extreme_value = 999;
        which_3d_show_2d_trace = 1;
        const PixelPoint strip = h.pixel_of_trace(0.5, 0.2);
        h.click(kRightButton, strip.x, strip.y);
        EXPECT_FALSE(type_menu_shown());
        EXPECT_GT(values2_slider_value, 0);
    }
}

// Entry 0, "Removed", is refused when adding. The press on it must still be taken by the menu, not
// by the traces beneath it, so the first white line stays at 0 and the menu stays open.
TEST(TypeMenuAdd, APressOnAnEntryOverTheTracesLeavesTheWhiteLines) {
    InputHarness h;
    MenuFixture fixture;
    target_events = 1000;
    Right_extreme_value = 999;
    which_3d_show_2d_trace = 1;
    open_type_menu_for_adding(300, 150);
    const PixelPoint removed = entry_centre(h, 0);
    h.move(removed.x, removed.y);
    h.press(kLeftButton, removed.x, removed.y);
    h.release(kLeftButton, removed.x, removed.y);
    EXPECT_EQ(values_slider_value, 0) << "the press belongs to the menu";
    EXPECT_EQ(myVizCreated, 0);
    EXPECT_TRUE(type_menu_shown());
}

TEST(TypeMenuAdd, TheOpenListIsModalForEveryButton) {
    // Presses off the entries, with the traces under and beside the list: a
    // press on the plate is swallowed and keeps the list, a press outside it
    // closes the list; neither moves a white line nor opens another list.
    struct Case {
        // A press on the plate is tested on the title, away from any entry, so no entry can be
        // chosen.
        const char* where;
        int button;
        bool on_plate;
    };
    const Case cases[] = {
        {"left on the title", kLeftButton, true},
        {"right on the title", kRightButton, true},
        {"middle on the title", kMiddleButton, true},
        {"left on the traces outside", kLeftButton, false},
        {"right on the traces outside", kRightButton, false},
        {"middle on the traces outside", kMiddleButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        InputHarness h;
        MenuFixture fixture;
        target_events = 1000;
        Right_extreme_value = 999;
        which_3d_show_2d_trace = 1;
        values_slider_value = 100;
        values2_slider_value = 900;
        // Opened near the top-left corner, the plate leaves the right end of the traces uncovered.
        // The ASSERT checks that the point at 0.97 of the trace width really is outside the plate.
        open_type_menu_for_adding(40, 20);
        const TypeMenuLayout l = type_menu_layout_now(h.box());
        const PixelRect title = pixel_rect(h.box(), l.title);
        const PixelPoint strip = h.pixel_of_trace(0.97, 0.2);
        ASSERT_FALSE(pixel_rect(h.box(), l.plate).contains(strip.x, strip.y));
        const PixelPoint at = c.on_plate ? PixelPoint{(title.left + title.right) / 2, (title.top + title.bottom) / 2} : strip;
        h.move(at.x, at.y);
        h.click(c.button, at.x, at.y);
        // Both white lines and the window extremes keep their preset values, whatever the button
        // and whether the press lands on or off the plate.
        EXPECT_EQ(values_slider_value, 100);
        EXPECT_EQ(values2_slider_value, 900);
        EXPECT_EQ(Left_extreme_value, 0);
        EXPECT_EQ(Right_extreme_value, 999);
        EXPECT_EQ(myVizCreated, 0);
        EXPECT_EQ(type_menu_shown(), c.on_plate);
        if (c.on_plate) {
            EXPECT_EQ(which_3d_main_menu_x, 40) << "the list stays where it was";
        }
    }
}

// Each case pairs a background sphere button, pressed with or without Ctrl, with the XYZ channels
// it gives. With Ctrl every channel is one lower: 4,6,8 against 5,7,9, and 10,14,18 against
// 11,15,19.
TEST(TypeMenuAdd, BackgroundSphereButtonsMakeXyzPlots) {
    struct Case {
        const char* button;
        std::uint32_t mods;
        int x, y, z;
        bool centred;
    };
    for (const Case& c : {Case{"which_3d_bkgd_acc_sm_sphere_ready", 0, 5, 7, 9, false},
                          Case{"which_3d_bkgd_acc_sm_sphere_ready", kCtrlKey, 4, 6, 8, false},
                          Case{"which_3d_bkgd_mag_sm_sphere_ready", 0, 11, 15, 19, true},
                          Case{"which_3d_bkgd_mag_sm_sphere_ready", kCtrlKey, 10, 14, 18, true}}) {
        SCOPED_TRACE(std::string(c.button) + (c.mods ? " with Ctrl" : ""));
        InputHarness h;
        MenuFixture fixture;
        // The menu position is preset so the test can tell whether the new plot is placed there
        // (accelerometer) or at the view centre (magnetometer).
        which_3d_main_menu_x = 300;
        which_3d_main_menu_y = 420;
        const PixelPoint b = h.centre_of(c.button);
        h.move(b.x, b.y);
        h.press(kLeftButton, b.x, b.y, c.mods);
        h.release(kLeftButton, b.x, b.y, c.mods);
        ASSERT_EQ(myVizCreated, 1);
        const Visualisation& v = myViz[0];
        EXPECT_EQ(v.vis_type, 2);
        EXPECT_EQ(v.channel_x, c.x);
        EXPECT_EQ(v.channel_y, c.y);
        EXPECT_EQ(v.channel_z, c.z);
        EXPECT_EQ(h.builds.size(), 1u);
        // The accelerometer plot lands at the view conversion of (300, 420). The magnetometer plot
        // lands at (0, 0) whatever the menu position.
        EXPECT_NEAR(v.screen_pos_x, c.centred ? 0.0 : h.box().view_x(300), 1e-6);
        EXPECT_NEAR(v.screen_pos_y, c.centred ? 0.0 : h.box().view_y(420), 1e-6);
        // Both Ctrl-ready flags are cleared after the creation, so a later creation does not
        // inherit them.
        EXPECT_FALSE(which_3d_bkgd_acc_sm_sphere_ctrl_ready || which_3d_bkgd_mag_sm_sphere_ctrl_ready)
            << "the raw-data request serves one creation";
    }
}

// ---- type change ----

// An engaged XYZ plot with the type change armed from its menu row.
struct ChangeFixture {
    // Members are built in order, the harness before the globals fixture, and destroyed the other
    // way round.
    InputHarness h;
    MenuFixture globals;
    ChangeFixture() {
        h.add_instance(2, -1.2, -0.6, 0.4f);
        // Clicking the instance's change row arms the type change and opens the menu in changing
        // mode.
        which_3d_menu_menu_fixed = 1;
        const PixelPoint row = h.centre_of("which_3d_change_vis_ready");
        h.move(row.x, row.y);
        h.press(kLeftButton, row.x, row.y);
        h.release(kLeftButton, row.x, row.y);
        // Builds from arming are dropped, so each test counts only the builds caused by its own
        // choice.
        h.builds.clear();
    }
    // Moves onto the entry before pressing, as every test here does, so the entry is hovered when
    // the press arrives.
    void choose(int type) {
        const PixelPoint e = entry_centre(h, type);
        h.move(e.x, e.y);
        h.press(kLeftButton, e.x, e.y);
        h.release(kLeftButton, e.x, e.y);
    }
};

TEST(TypeChange, TheRowOpensTheMenuAtTheClickAndAnEntryChangesTheType) {
    ChangeFixture f;
    ASSERT_TRUE(type_menu_shown());
    EXPECT_TRUE(type_menu_changing());
    const PixelPoint row = f.h.centre_of("which_3d_change_vis_ready");
    // The menu opens at the click on the row. The row centre's pixel coordinates are truncated to
    // the stored integer position.
    EXPECT_EQ(which_3d_main_menu_x, static_cast<std::int32_t>(row.x));
    EXPECT_EQ(which_3d_main_menu_y, static_cast<std::int32_t>(row.y));
    myViz[0].channel_x = 30;
    myViz[0].channel_colour = 3;
    // Channel 30 and colour 3 are set so the change visibly resets them to 5, 7, 9 and colour 22.
    // A progress of 0 is advanced by one step to 5.
    myViz[0].transition_progress = 0;  // a change under way takes one step with the type change
    f.choose(4);  // "1D/2D hist plot"
    EXPECT_EQ(myVizCreated, 1) << "no new instance";
    EXPECT_EQ(myViz[0].vis_type, 4);
    EXPECT_EQ(myViz[0].channel_x, 5);
    EXPECT_EQ(myViz[0].channel_y, 7);
    EXPECT_EQ(myViz[0].channel_z, 9);
    EXPECT_EQ(myViz[0].channel_colour, 22);
    EXPECT_EQ(f.h.builds, std::vector<int>{0}) << "the changed instance is built once";
    EXPECT_EQ(myViz[0].transition_progress, 5);
    EXPECT_FALSE(type_menu_shown());
    // The row that armed the change was under the pointer when the menu opened;
    // it must not arm it again with the press on the entry.
    f.h.move(5, 5);
    // Moving away afterwards must leave the change row unarmed and which_3d_main_menu at 0,
    // although the row was under the pointer when the menu opened.
    EXPECT_FALSE(which_3d_change_vis_ready_enabled);
    EXPECT_EQ(which_3d_main_menu, 0);
}

// Per type, the table gives the channels after the change, the builds made, whether the animation
// steps, and whether the Dubai computation ran. Type 9 is refused here because MenuFixture leaves
// GPS_coords at 0.
TEST(TypeChange, ChannelsBuildersAndRefusalsByType) {
    struct Case {
        int type;
        bool changed;
        int channel_x, channel_y;
        std::size_t builds;
        int transitions, dubai;
    };
    for (const Case& c : {Case{0, true, 1, 7, 0, 0, 0},   // "Removed": no builder
                          Case{1, true, 5, 7, 1, 1, 0},
                          Case{3, true, 0, 7, 1, 1, 0},
                          Case{5, true, 0, 0, 0, 0, 1},   // the Dubai plot's full computation
                          Case{7, true, 1, 7, 1, 0, 0},
                          Case{10, true, 1, 7, 0, 0, 0},  // drawn without a builder
                          Case{9, false, 0, 0, 0, 0, 0},  // no GPS data
                          Case{14, true, 1, 7, 0, 0, 0},  // drawn from the cascade's lists
                          Case{16, true, 1, 7, 1, 0, 0}}) {
        SCOPED_TRACE(c.type);
        ChangeFixture f;
        // A change under way: the types that animate take one step at once.
        myViz[0].transition_progress = 0;
        f.choose(c.type);
        EXPECT_EQ(myViz[0].vis_type, c.changed ? c.type : 2);
        if (c.changed) {
            EXPECT_EQ(myViz[0].channel_x, c.channel_x);
            EXPECT_EQ(myViz[0].channel_y, c.channel_y);
        }
        EXPECT_EQ(f.h.builds.size(), c.builds);
        EXPECT_EQ(myViz[0].transition_progress, c.transitions != 0 ? 5 : 0);
        // The Dubai plot computes its orientation cells (every cell selected).
        EXPECT_EQ(myViz[0].vis_type == 5 && !myViz[0].buffers.sky_selected.empty() ? 1 : 0, c.dubai);
        // A refused entry leaves the instance an XYZ plot, type 2, and keeps the menu open. An
        // accepted one closes it.
        EXPECT_EQ(type_menu_shown(), !c.changed) << "a refused entry leaves the menu open";
    }
}

// A second, unengaged instance of type 16 makes choosing 16 for the engaged instance a second
// parallel-coordinates instance, which is refused.
TEST(TypeChange, OneParallelCoordinatesInstanceWhichMayKeepItsType) {
    ChangeFixture f;
    f.h.add_instance(16, 1.5, -1, 0.2f, /*engage=*/false);
    f.choose(16);
    EXPECT_EQ(myViz[0].vis_type, 2) << "a second parallel-coordinates instance is refused";
    // Once instance 0 is the only instance of type 16, choosing 16 again for it is accepted and
    // closes the menu.
    myViz[0].vis_type = 16;
    myViz[1].vis_type = 1;
    f.choose(16);
    EXPECT_EQ(myViz[0].vis_type, 16) << "the one instance may take its own type again";
    EXPECT_FALSE(type_menu_shown());
}

// A press off the plate closes the menu, disarms the change row, and leaves the type and the
// builds untouched.
TEST(TypeChange, APressBesideTheEntriesCancels) {
    ChangeFixture f;
    f.h.click(kLeftButton, 890, 590);
    EXPECT_FALSE(type_menu_shown());
    EXPECT_FALSE(which_3d_change_vis_ready_enabled);
    EXPECT_EQ(myViz[0].vis_type, 2);
    EXPECT_TRUE(f.h.builds.empty());
    // With the engaged instance gone, a press on an entry closes the menu.
    ChangeFixture g;
    // With which_3d_engaged cleared there is no instance to change. A press on an entry then only
    // closes the menu, and myViz[0] keeps type 2.
    which_3d_engaged = 0;
    g.choose(4);
    EXPECT_FALSE(type_menu_shown());
    EXPECT_EQ(myViz[0].vis_type, 2);
}

}  // namespace
}  // namespace zark
