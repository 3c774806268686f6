// The keypad of the limits dialogs: keys into the typed text, and Enter into
// the open dialog's row of the engaged instance, which is then rebuilt.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/input_harness.h"
#include "view3d/number_entry.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;
using Key = std::pair<int, int>;  // column, row

// Each pair goes into the pad's column and row globals before set_numerical_value runs, so one
// pair is one key press, and the pairs are pressed in list order. Per the cases below, columns 1
// to 3 of rows 1 to 3 are digits 1 to 9, row 4 holds point, zero and minus, and row 5 holds Clr in
// column 1 and Del in column 3.
void press_keys(const std::vector<Key>& keys) {
    for (const auto& [col, row] : keys) {
        which_3d_numpad_col = col;
        which_3d_numpad_row = row;
        set_numerical_value();
    }
}

// Zeroes every dialog's open flag, every row choice and the double zoom. These are process-wide
// globals, so a dialog left open by one test would take the next test's Enter.
void close_every_dialog() {
    which_3d_set_1d2d_hist_limits = which_3d_set_2d3d_limits = 0;
    which_3d_set_dr_vedba_threshold_coeff = 0;
    which_3d_set_dr_define_long_lat_alt = which_3d_set_dr_define_min_alt = 0;
    which_3d_view_1d2d_hist_limits_box = which_3d_view_2d3d_limits_box = 0;
    which_3d_view_dr_threshold_coeff_box = which_3d_dr_define_long_lat_alt_box = which_3d_dr_define_min_alt_box = 0;
    which_3d_2d_3d_x2_zoom = 0;
}

// Clearing in both the constructor and the destructor keeps the shared typed text, minus flag and
// pad position from passing between tests in either direction.
class NumberEntry : public ::testing::Test {
protected:
    NumberEntry() { clear(); }
    ~NumberEntry() override { clear(); }
    static void clear() {
        which_3d_input_string.clear();
        which_input_3d_string_neg = 0;
        which_3d_numpad_col = which_3d_numpad_row = 0;
        close_every_dialog();
    }
    // Types `text` as it stands and presses Enter.
    static void enter(const std::string& text) {
        // The text is placed directly rather than keyed, so strings the pad cannot produce, such
        // as "abc", reach the parser. Column and row 0 is the position this fixture uses as Enter.
        which_3d_input_string = text;
        which_3d_numpad_col = which_3d_numpad_row = 0;
        set_numerical_value();
    }
    InputHarness h;
};

TEST_F(NumberEntry, KeysBuildTheTypedText) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::string text;
        int negative;
    };
    // Minus counts only as the first key, and a second minus is dropped. Del on the minus also
    // drops the flag, and Clr clears both the text and the flag.
    const Case cases[] = {
        {"nine digits", {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}, "123456789", 0},
        {"point and zero", {{1, 4}, {2, 4}}, ".0", 0},
        {"minus first", {{3, 4}, {1, 1}}, "-1", 1},
        {"minus only first", {{1, 1}, {3, 4}}, "1", 0},
        {"minus twice", {{3, 4}, {3, 4}}, "-", 1},
        {"Del on empty text", {{3, 5}}, "", 0},
        {"Del removes the last", {{1, 1}, {2, 1}, {3, 5}}, "1", 0},
        {"Del of the minus clears the flag", {{3, 4}, {3, 5}}, "", 0},
        {"Clr clears the minus flag", {{3, 4}, {2, 3}, {1, 5}}, "", 0},
        {"keys off the pad", {{4, 1}, {2, 5}, {1, 6}}, "", 0},
    };
    // The fixture clears only once per test, so each case resets the text and the minus flag
    // itself.
    for (const Case& c : cases) {
        which_3d_input_string.clear();
        which_input_3d_string_neg = 0;
        press_keys(c.keys);
        EXPECT_EQ(which_3d_input_string, c.text) << c.what;
        EXPECT_EQ(which_input_3d_string_neg, c.negative) << c.what;
    }
}

TEST_F(NumberEntry, TypedTextIsBounded) {
    // Ten presses past kTypedNumberLimit leave exactly the limit of characters, because the extra
    // keys are dropped.
    press_keys(std::vector<Key>(kTypedNumberLimit + 10, Key{1, 1}));
    EXPECT_EQ(which_3d_input_string, std::string(kTypedNumberLimit, '1'));
}

TEST_F(NumberEntry, HistogramLimitsDialog) {
    struct Case {
        int row;
        const char* typed;
        int bins_x, bins_y;
        double x_from, x_to;  // channel_limits 8 and 9
        double maximum;
    };
    // Before each case: bins 10 × 20, x from 2 to 7, maximum 0.
    const Case cases[] = {
        {5, "0", 1, 20, 2, 7, 0},       {5, "500", 400, 20, 2, 7, 0},  {5, "-3", 1, 20, 2, 7, 0},
        {6, "25", 10, 25, 2, 7, 0},     {5, "abc", 1, 20, 2, 7, 0},    {1, "abc", 10, 20, 0, 7, 0},
        {1, "1.5", 10, 20, 1.5, 7, 0},  {1, "7", 10, 20, 2, 7, 0},     {2, "2", 10, 20, 2, 7, 0},
        {2, "-4", 10, 20, 2, -4, 0},    {7, "0.5", 10, 20, 2, 7, 0},   {7, "0", 10, 20, 2, 12, 0},
        {10, "0", 10, 20, 2, 7, 1},     {10, "250", 10, 20, 2, 7, 250},
    };
    // Row 5 writes bins_x clamped to 1 … 400: "0", "-3" and unparsable "abc" give 1, and "500"
    // gives 400. Row 1 writes channel_limits[8]; there "abc" reads as 0, and "7", equal to the
    // upper limit, is refused. Row 7 keeps 2 + 10 × 0.5 = 7, while "0" gives 2 + 10 × 1 = 12. Row
    // 10 turns "0" into a maximum of 1.
    for (const Case& c : cases) {
        // Resetting the instance count makes add_instance create instance 0 again, so every case
        // starts from the values set below.
        myVizCreated = 0;
        h.builds.clear();
        h.add_instance(4, 0, 0);
        Visualisation& v = myViz[0];
        v.bins_x = 10;
        v.bins_y = 20;
        v.channel_limits[8] = 2;
        v.channel_limits[9] = 7;
        which_3d_set_1d2d_hist_limits = 1;
        which_3d_view_1d2d_hist_limits_box = c.row;
        enter(c.typed);
        const std::string what = std::string("row ") + std::to_string(c.row) + " \"" + c.typed + "\"";
        EXPECT_EQ(v.bins_x, c.bins_x) << what;
        EXPECT_EQ(v.bins_y, c.bins_y) << what;
        EXPECT_DOUBLE_EQ(v.channel_limits[8], c.x_from) << what;
        EXPECT_DOUBLE_EQ(v.channel_limits[9], c.x_to) << what;
        EXPECT_DOUBLE_EQ(v.hist_maximum, c.maximum) << what;
        // Even a refused value, such as row 1 "7", closes the dialog, clears the text and rebuilds
        // the instance once.
        EXPECT_EQ(which_3d_set_1d2d_hist_limits, 0) << what << ": the dialog closes";
        EXPECT_EQ(which_3d_view_1d2d_hist_limits_box, 0) << what;
        EXPECT_EQ(h.builds, std::vector<int>{0}) << what << ": rebuilt once";
        EXPECT_TRUE(which_3d_input_string.empty()) << what;
    }
}

TEST_F(NumberEntry, BinWidthSetsTheUpperLimitFromTheBins) {
    h.add_instance(4, 0, 0);
    Visualisation& v = myViz[0];
    v.bins_y = 8;
    v.channel_limits[10] = -1;
    v.channel_limits[11] = 1;
    which_3d_set_1d2d_hist_limits = 1;
    which_3d_view_1d2d_hist_limits_box = 8;
    enter("0.25");
    EXPECT_DOUBLE_EQ(v.channel_limits[10], -1);
    EXPECT_DOUBLE_EQ(v.channel_limits[11], 1);  // -1 + 8 × 0.25
    // Each Enter closes the dialog, so it is reopened here. The second width is computed from the
    // unchanged lower limit: -1 + 8 × 0.5 = 3.
    which_3d_set_1d2d_hist_limits = 1;
    which_3d_view_1d2d_hist_limits_box = 8;
    enter("0.5");
    EXPECT_DOUBLE_EQ(v.channel_limits[11], 3);
}

TEST_F(NumberEntry, ViewLimitsWithAndWithoutDoubleZoom) {
    struct Case {
        int row;
        const char* typed;
        bool x2;
        std::size_t entry;
        double expected;
    };
    // Before each case every pair is (0, 10).
    const Case cases[] = {
        {1, "2", true, 8, 3.5},   {2, "8", true, 9, 6.5},  {1, "2", false, 8, 2},  {6, "20", true, 13, 12.5},
        {7, "-1", false, 14, -1}, {2, "0", false, 9, 10},  {9, "4", false, 16, 0},
    };
    // With the double zoom, each expected value is the mean of the typed value and the pair's
    // midpoint 5, for example (2 + 5) / 2 = 3.5 and (20 + 5) / 2 = 12.5. Without the zoom, the
    // typed value is stored as it stands. Rows 1, 2, 6 and 7 write entry 7 + r. An upper "0" on a
    // lower 0 leaves its entry unchanged, and so does row 9.
    for (const Case& c : cases) {
        myVizCreated = 0;
        h.add_instance(2, 0, 0);
        Visualisation& v = myViz[0];
        for (std::size_t k = 8; k < 16; k += 2) {
            v.axis_limits[k] = 0;
            v.axis_limits[k + 1] = 10;
        }
        v.axis_limits[16] = 0;
        which_3d_2d_3d_x2_zoom = c.x2 ? 1 : 0;
        which_3d_set_2d3d_limits = 1;
        which_3d_view_2d3d_limits_box = c.row;
        enter(c.typed);
        EXPECT_DOUBLE_EQ(v.axis_limits[c.entry], c.expected) << "row " << c.row << " \"" << c.typed << "\"";
        EXPECT_EQ(which_3d_set_2d3d_limits, 0);
    }
}

TEST_F(NumberEntry, DeadReckoningThresholdTable) {
    struct Case {
        bool individual;
        int row;
        double threshold[10];
        double coefficient[10];
    };
    const double t0 = 0.1, c0 = 0.05;
    const Case cases[] = {
        {false, 1, {9, t0, t0, t0, t0, t0, t0, t0, t0, t0}, {c0, c0, c0, c0, c0, c0, c0, c0, c0, c0}},
        {false, 2, {t0, t0, t0, t0, t0, t0, t0, t0, t0, t0}, {9, c0, c0, c0, c0, c0, c0, c0, c0, c0}},
        {false, 3, {t0, t0, t0, t0, t0, t0, t0, t0, t0, t0}, {c0, c0, c0, c0, c0, c0, c0, c0, c0, c0}},
        {true, 1, {t0, 9, t0, t0, t0, t0, t0, t0, t0, t0}, {c0, c0, c0, c0, c0, c0, c0, c0, c0, c0}},
        {true, 18, {t0, t0, t0, t0, t0, t0, t0, t0, t0, t0}, {c0, c0, c0, c0, c0, c0, c0, c0, c0, 9}},
        {true, 19, {t0, t0, t0, t0, t0, t0, t0, t0, t0, t0}, {c0, c0, c0, c0, c0, c0, c0, c0, c0, c0}},
    };
    // Untouched entries are expected at 0.1 and 0.05, the values a fresh type-11 instance holds.
    // With marked_events_only false, row 1 writes threshold 0 and row 2 writes coefficient 0. With
    // it true, row 1 writes threshold 1 and row 18 writes coefficient 9. Rows 3 and 19 change
    // nothing but still rebuild.
    for (const Case& c : cases) {
        myVizCreated = 0;
        h.builds.clear();
        h.add_instance(11, 0, 0);
        myViz[0].marked_events_only = c.individual;
        which_3d_set_dr_vedba_threshold_coeff = 1;
        which_3d_view_dr_threshold_coeff_box = c.row;
        enter("9");
        for (std::size_t k = 0; k < 10; ++k) {
            EXPECT_DOUBLE_EQ(myViz[0].dr.threshold[k], c.threshold[k]) << "row " << c.row << " entry " << k;
            EXPECT_DOUBLE_EQ(myViz[0].dr.coefficient[k], c.coefficient[k]) << "row " << c.row << " entry " << k;
        }
        EXPECT_EQ(h.builds, std::vector<int>{0});
    }
}

TEST_F(NumberEntry, DeadReckoningStartAndMinimumAltitude) {
    h.add_instance(11, 0, 0);
    Visualisation& v = myViz[0];
    const std::pair<int, const char*> typed[] = {{1, "-63.5"}, {2, "-51.75"}, {3, "12"}};
    // Each start row reopens the dialog because Enter closes it. With the minimum-altitude entry,
    // that makes four Enters and four builds.
    for (const auto& [row, text] : typed) {
        which_3d_set_dr_define_long_lat_alt = 1;
        which_3d_dr_define_long_lat_alt_box = row;
        enter(text);
    }
    EXPECT_DOUBLE_EQ(v.dr.start_long, -63.5);
    EXPECT_DOUBLE_EQ(v.dr.start_lat, -51.75);
    EXPECT_DOUBLE_EQ(v.dr.start_alt, 12);
    which_3d_set_dr_define_min_alt = 1;
    which_3d_dr_define_min_alt = 1;
    enter("-20");
    EXPECT_FLOAT_EQ(v.dr.manual_min_alt, -20.0f);
    EXPECT_EQ(which_3d_dr_define_min_alt, 0) << "the dialog closes";
    EXPECT_EQ(h.builds.size(), 4U);
}

// With no dialog open, Enter still clears the text and the minus flag, but it changes and rebuilds
// no instance.
TEST_F(NumberEntry, EnterWithNoDialogOpenOnlyClearsTheText) {
    h.add_instance(4, 0, 0);
    which_input_3d_string_neg = 1;
    enter("-5");
    EXPECT_TRUE(which_3d_input_string.empty());
    EXPECT_EQ(which_input_3d_string_neg, 0);
    EXPECT_TRUE(h.builds.empty());
}

}  // namespace
}  // namespace zark
