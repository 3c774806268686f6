/*
 * Checks the overlay tables held in shared globals. The select list has 45 entries at start-up and
 * 50 after rebuild_overlay_select_list adds burst names and differences. Each load resets the 145
 * selection flags afresh, and create_2d_in_3d_channel_labels builds the per-row count, colour and
 * label tables. Each test calls the builder before reading the tables, because the tables are
 * global state that earlier tests also change.
 */
#include "view3d/overlay_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "channels/state.h"
#include "core/display_state.h"
#include "view3d/state.h"

namespace zark {
namespace {

TEST(OverlayTables, SelectListAtStartUpAndAfterTheDifferentialRefresh) {
    set_start_up_overlay_select_list();
    ASSERT_EQ(_3d_2d_overlay_display_select_list.size(), 45u);
    EXPECT_EQ(_3d_2d_overlay_display_select_list[2], "Acceleration XYZ");
    EXPECT_EQ(_3d_2d_overlay_display_select_list[44], "Geomagnetism smoothed vectorial sum");

    const std::vector<std::string> bursts{"a", "b"};
    const std::vector<std::string> diffs{"Acc X - Acc Y"};
    // Two bursts and one difference add three entries at the end: "a" and "b" at 47 and 48, and
    // the difference at 49 with "Diff " in front. The other two new entries land elsewhere, one of
    // them before "Acceleration XYZ", which moves it from 2 to 3.
    rebuild_overlay_select_list(bursts, diffs);
    const auto& list = _3d_2d_overlay_display_select_list;
    ASSERT_EQ(list.size(), 50u);
    EXPECT_EQ(list[1], "Timing");
    EXPECT_EQ(list[3], "Acceleration XYZ");
    EXPECT_EQ(list[4], "Acceleration XYZ (stats)");
    EXPECT_EQ(list[32], "Variance (user selected channel)");
    EXPECT_EQ(list[33], "PPAM raw/smoothed");
    EXPECT_EQ(list[46], "Pressure diff (P1-P2)");
    EXPECT_EQ(list[47], "a");
    EXPECT_EQ(list[48], "b");
    EXPECT_EQ(list[49], "Diff Acc X - Acc Y");
}

TEST(OverlayTables, SelectionsAreReplacedAtEachLoad) {
    set_start_up_overlay_select_list();
    reset_overlay_selections_for_load();
    // Stands for a choice left over from an earlier load, which the second reset must wipe.
    _3d_2d_overlay_display_select_list_selected[7] = 2;  // a user's choice in the first load
    reset_overlay_selections_for_load();
    const auto& sel = _3d_2d_overlay_display_select_list_selected;
    // Only flags 1 and 3 are set, so 145 − 2 = 143 zeros, and the 2 written at index 7 is gone.
    ASSERT_EQ(sel.size(), 145u);
    EXPECT_EQ(sel[1], 1);
    EXPECT_EQ(sel[3], 1);
    EXPECT_EQ(sel[7], 0);
    EXPECT_EQ(std::count(sel.begin(), sel.end(), 0), 143);
    // The integer vector is a boolean mirror of the same length: flag 1 is set and flag 2 is not.
    EXPECT_EQ(_3d_2d_overlay_display_select_list_selected_integer.size(), 145u);
    EXPECT_TRUE(_3d_2d_overlay_display_select_list_selected_integer[1]);
    EXPECT_FALSE(_3d_2d_overlay_display_select_list_selected_integer[2]);
}

TEST(OverlayTables, RowsCarryCountsColoursAndLabels) {
    const std::vector<std::string> diffs{"p", "q"};
    // With the power flag off, row 7 holds the acceleration vector-sum labels.
    vecsum_force_power_cb_val = false;
    create_2d_in_3d_channel_labels(diffs);
    const auto& v = _3d_display_overlay_values_struct_values;
    const auto& c = _3d_display_overlay_colours_struct_values;
    const auto& l = _3d_display_overlay_values_struct_row_labels;
    ASSERT_EQ(v.size(), 52u);
    ASSERT_EQ(c.size(), 52u);
    ASSERT_EQ(l.size(), 52u);
    // In each row, entry 0 holds the number of values that follow, and there is one colour and one
    // label per value. For example, row 4 is {6, 1, 1, 1, 2, 2, 2}: six values after the count.
    for (std::size_t r = 0; r < v.size(); ++r) {
        EXPECT_EQ(static_cast<std::size_t>(v[r][0]) + 1, v[r].size()) << r;
        EXPECT_EQ(c[r].size(), l[r].size()) << r;
        EXPECT_EQ(l[r].size() + 1, v[r].size()) << r;
    }
    EXPECT_EQ(v[4], (std::vector<int>{6, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(c[5], (std::vector<int>{69, 0, 0, 0, 0}));
    EXPECT_EQ(l[7][0], "Acc sm Vec sum");
    EXPECT_EQ(l[37], (std::vector<std::string>{"GPS present", "GPS velocity", "GPS mean velocity", "GPS ground speed"}));
    EXPECT_EQ(l[49], (std::vector<std::string>{"User channel 3"}));
    // Each difference adds one row after the 50 fixed ones, so two give 52. The last difference
    // "q" has count 1, value 3, colour 201 and the label "Diff q".
    EXPECT_EQ(v[51], (std::vector<int>{1, 3}));
    EXPECT_EQ(c[51], (std::vector<int>{201}));
    EXPECT_EQ(l[51], (std::vector<std::string>{"Diff q"}));

    vecsum_force_power_cb_val = true;
    // With no differences the table falls back to its 50 fixed rows, and the power flag renames
    // row 7's first label.
    create_2d_in_3d_channel_labels();
    EXPECT_EQ(l.size(), 50u);
    EXPECT_EQ(l[7][0], "Power");
    EXPECT_EQ(l[44], (std::vector<std::string>{"Pressure 2", "Pressure 2 smoothed"}));
    EXPECT_EQ(l[46], (std::vector<std::string>{"Pressure diff (P1-P2)", "Pressure diff (P1-P2) smoothed"}));
    EXPECT_EQ(l[45], (std::vector<std::string>{"Temperature 2"}));
    // Put the flag back so later tests see the default.
    vecsum_force_power_cb_val = false;
}

}  // namespace
}  // namespace zark
