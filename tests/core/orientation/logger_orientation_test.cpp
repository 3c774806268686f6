// Logger orientation settings: the mounting table applied from the window's
// controls, the sign buttons, the heading offset and its mirror in the in-view
// panel, the compass smoothing box, and the accelerometer offsets found
// between the white lines.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <tuple>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/controls_record.h"
#include "core/display_state.h"
#include "core/text_number.h"
#include "links/state.h"
#include "orientation/compass_acceleration.h"
#include "orientation/logger_orientation.h"
#include "orientation/state.h"
#include "support/scripted_ui.h"

namespace zark {
namespace {

using testing_support::load_empty_split;

// The whole axis setup compared as one value: the three magnetometer axis choices, the pitch and
// roll axis choices, and the five sign values.
struct Settings {
    std::array<int, 3> mag;
    int pitch, roll;
    std::array<int, 5> signs;
};

Settings current_settings() {
    return {{mag_heading_combo1_val, mag_heading_combo2_val, mag_heading_combo3_val},
            mag_heading_pitch_combo_val,
            mag_heading_roll_combo_val,
            {compass_1_neg_val, compass_2_neg_val, compass_3_neg_val, compass_4_neg_val, compass_5_neg_val}};
}

// Each case sets the rotation and the three flip boxes in the window, checks the row they select,
// and presses Apply. It then checks the result in three places: the globals, the window's controls
// and the in-view panel's record.
TEST(LoggerOrientationTable, ApplyTakesTheRowOfTheComboAndFlipsIntoSettingsWindowAndMirror) {
    struct Case {
        int rotate_z;
        bool f1, f2, f3;
        int row;
        Settings want;
    };
    // In these cases the row is rotate_z times 8, plus 1, 2 and 4 for flips 1, 2 and 3. For
    // example, rotation 1 with flips 1 and 3 gives 8 + 1 + 4 = 13.
    const Case cases[] = {
        {0, false, false, false, 0, {{0, 1, 2}, 0, 1, {-1, -1, -1, +1, +1}}},
        {1, true, false, true, 13, {{0, 2, 1}, 0, 2, {+1, -1, -1, -1, +1}}},
        {3, true, true, true, 31, {{0, 2, 1}, 0, 2, {-1, +1, -1, +1, -1}}},
        {2, false, true, false, 18, {{0, 1, 2}, 0, 1, {-1, +1, +1, +1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        load_empty_split(100);
        ControlStore& store = main_controls();
        // Start from settings unlike every row, with the inverts the other way round.
        compass_1_neg_val = compass_2_neg_val = compass_3_neg_val = compass_4_neg_val = compass_5_neg_val = 7;
        store.set_checked("mag_compass_final_pitch_invert_cb", true);
        store.set_checked("mag_compass_final_roll_invert_cb", false);
        mag_compass_final_pitch_invert_cb_val = true;
        // Starting from 0 shows that Apply itself sets the auto flag to 1.
        vl_orientation_auto = 0;
        store.set_value("orientation_scene_VL_orient", c.rotate_z);
        store.set_checked("orientation_scene_VL_flip1_cb", c.f1);
        store.set_checked("orientation_scene_VL_flip2_cb", c.f2);
        store.set_checked("orientation_scene_VL_flip3_cb", c.f3);
        EXPECT_EQ(orientation_row_index(c.rotate_z, c.f1, c.f2, c.f3), c.row);

        orientation_scene_apply_button_actual();

        const Settings got = current_settings();
        EXPECT_EQ(got.mag, c.want.mag);
        EXPECT_EQ(got.pitch, c.want.pitch);
        EXPECT_EQ(got.roll, c.want.roll);
        EXPECT_EQ(got.signs, c.want.signs);
        EXPECT_EQ(vl_orientation_auto, 1);
        EXPECT_TRUE(mag_compass_final_roll_invert_cb_val);
        EXPECT_FALSE(mag_compass_final_pitch_invert_cb_val);
        // The window shows the same, and its change test sees nothing new.
        EXPECT_EQ(store.value("mag_heading_combo2"), c.want.mag[1]);
        EXPECT_EQ(store.value("mag_heading_roll_combo"), c.want.roll);
        EXPECT_TRUE(store.checked("mag_compass_final_roll_invert_cb"));
        EXPECT_FALSE(store.checked("mag_compass_final_pitch_invert_cb"));
        // Apply writes the window's controls without marking them as changed, so the window does
        // not treat its own update as a user's edit.
        EXPECT_FALSE(store.changed("mag_heading_combo3"));
        // The in-view panel's record mirrors the settings.
        EXPECT_EQ(controls.compass_axis_signs, (std::array<std::int32_t, 5>{c.want.signs[0], c.want.signs[1],
                                                                           c.want.signs[2], c.want.signs[3],
                                                                           c.want.signs[4]}));
        EXPECT_EQ(controls.heading_axis_choice[4], c.want.roll);
        EXPECT_TRUE(controls.final_roll_invert);
    }
}

// After load_empty_split the globals hold their reset values, and row 0 of the table must equal
// them.
TEST(LoggerOrientationTable, RowZeroIsTheResetSettings) {
    load_empty_split(10);
    const OrientationRow& r = orientation_table()[0];
    EXPECT_EQ(r.signs, (std::array<int, 5>{compass_1_neg_val, compass_2_neg_val, compass_3_neg_val, compass_4_neg_val,
                                           compass_5_neg_val}));
    EXPECT_EQ(r.mag, (std::array<int, 3>{mag_heading_combo1_val, mag_heading_combo2_val, mag_heading_combo3_val}));
}

// Each of the five buttons is pressed twice from the reset state. Both flags are set to 1 first,
// so the test can show that one press clears them.
TEST(LoggerOrientationSigns, EachButtonNegatesItsSignAndTwiceRestoresIt) {
    for (int which = 1; which <= 5; ++which) {
        SCOPED_TRACE(which);
        load_empty_split(50);
        const Settings before = current_settings();
        vl_orientation_auto = 1;
        orientation_vl_rev_roll = 1;
        neg_button(which);
        const Settings once = current_settings();
        // Only the pressed button's sign changes, and it is multiplied by -1; the other four keep
        // their values.
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(once.signs[static_cast<std::size_t>(k - 1)],
                      (k == which ? -1 : 1) * before.signs[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(orientation_sign(which), -before.signs[static_cast<std::size_t>(which - 1)]);
        EXPECT_EQ(vl_orientation_auto, 0) << "a manual change";
        EXPECT_EQ(orientation_vl_rev_roll, 0);
        EXPECT_EQ(controls.compass_axis_signs[static_cast<std::size_t>(which - 1)], orientation_sign(which));
        neg_button(which);
        EXPECT_EQ(current_settings().signs, before.signs);
    }
}

// At 4096 counts per g, -4096 on z is -1 g, which is a level logger. The field lies along x with a
// downward z part. Apply computes the heading first, so there is a baseline to compare against.
TEST(LoggerOrientationSigns, ASignChangeRecomputesTheHeading) {
    load_empty_split(400);
    // A level logger facing along x (default frame: z down reads -1 g).
    testing_support::fill(ch::compass_acc_z, -4096);
    testing_support::fill(ch::mag_smoothed_x, 2000);
    testing_support::fill(ch::mag_smoothed_z, 1000);
    orientation_scene_apply_button_actual();
    const std::int32_t heading_before = graph_data.at(ch::heading, 200);
    neg1_button();
    EXPECT_NE(graph_data.at(ch::heading, 200), heading_before) << "the first heading axis turned round";
    neg1_button();
    // A second press restores the sign, and the recomputed heading is then exactly the first value
    // again.
    EXPECT_EQ(graph_data.at(ch::heading, 200), heading_before);
}

TEST(LoggerOrientationMirror, SettingsRestoredElsewhereShowInPanelAndWindow) {
    load_empty_split(10);
    // As a settings file leaves them.
    mag_heading_combo1_val = 2, mag_heading_combo2_val = 0, mag_heading_combo3_val = 1;
    mag_heading_roll_combo_val = 2;
    compass_2_neg_val = 1;
    mag_compass_final_pitch_invert_cb_val = true;
    heading_correction_val = -123.4;
    copy_orientation_settings_old_to_new();
    ControlStore& c = main_controls();
    EXPECT_EQ(c.value("mag_heading_combo1"), 2);
    EXPECT_EQ(c.value("mag_heading_combo3"), 1);
    EXPECT_EQ(c.value("mag_heading_roll_combo"), 2);
    EXPECT_TRUE(c.checked("mag_compass_final_pitch_invert_cb"));
    EXPECT_FALSE(c.changed("mag_heading_combo3")) << "not taken for a user's change";
    EXPECT_EQ(controls.heading_axis_choice, (std::array<std::int32_t, 5>{2, 0, 1, 0, 2}));
    EXPECT_EQ(controls.compass_axis_signs[1], 1);
    EXPECT_TRUE(controls.final_pitch_invert);
    // The offset -123.4 loses its fraction, giving the text -0123.
    EXPECT_EQ(controls.compass_offset_text, "-0123");
}

TEST(LoggerOrientationOffsets, MirrorTextOfAnOffset) {
    // The mirror text is always five characters. A negative value takes a sign and four digits;
    // any other value takes five digits. The fraction is dropped toward zero, so -7.9 gives -0007.
    // Values past the range stop at -9999 or 99999.
    const std::pair<double, const char*> cases[] = {
        {-123, "-0123"}, {42, "00042"}, {0, "00000"}, {-7.9, "-0007"}, {12345.6, "12345"}, {-99999, "-9999"},
        {1e9, "99999"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(offset_mirror_text(value), text) << value;
}

TEST(LoggerOrientationOffsets, HeadingOffsetSetTakesTheBoxOrZero) {
    // Box text that is not a number gives an offset of 0, and the box is rewritten to show 0. A
    // fractional offset such as 12.5 is kept in the value, but its mirror text shows 00012.
    for (const auto& [typed, value, shown] :
         std::initializer_list<std::tuple<const char*, double, const char*>>{{"-123", -123, "-0123"},
                                                                              {"abc", 0, "00000"},
                                                                              {"12.5", 12.5, "00012"}}) {
        SCOPED_TRACE(typed);
        load_empty_split(20);
        orientation_vl_rev_roll = 1;
        main_controls().set_text("orientation_scene_VL_compass_offset_tb", typed);
        Compass_offset_set_button_actual();
        EXPECT_DOUBLE_EQ(heading_correction_val, value);
        EXPECT_EQ(parse_number(main_controls().text("orientation_scene_VL_compass_offset_tb")).value_or(-1), value)
            << "the box shows the value used";
        EXPECT_EQ(controls.compass_offset_text, shown);
        EXPECT_EQ(orientation_vl_rev_roll, 0);
    }
}

TEST(CompassSmoothingBox, AWidthThatIsNotAWholeNumberFrom2To1000Gives80) {
    // Text that is not a whole number, or a value outside 2 to 1000, falls back to 80. The slider
    // and the box then both show the width that was used.
    const std::pair<const char*, int> cases[] = {{"abc", 80}, {"1", 80}, {"1001", 80}, {"1000", 1000}, {"2", 2}};
    for (const auto& [typed, width] : cases) {
        SCOPED_TRACE(typed);
        load_empty_split(3000);
        main_controls().set_text("compass_heading_acc_smoothing_tb", typed);
        compass_heading_acc_smoothing_set_button_Click();
        EXPECT_EQ(main_controls().value("compass_heading_acc_smoothing_slider"), width);
        EXPECT_EQ(main_controls().text("compass_heading_acc_smoothing_tb"), std::to_string(width));
    }
    EXPECT_EQ(main_controls().at("compass_heading_acc_smoothing_slider").maximum, 1000);
}

// Acceleration X from -3584 to 4608 counts (-0.875 .. 1.125 g), Y only
// positive (its minimum counts as 0), Z flat at 0.
void fill_acceleration(std::int64_t n) {
    // X rises in a straight line from -3584 at the first point to -3584 + 8192 = 4608 at the last.
    // Y repeats 200 to 800 in steps of 100 every 7 points. Z is left at the 0 of the empty split.
    for (std::int64_t i = 0; i < n; ++i) {
        graph_data.set(ch::acc_decoded_x, i, static_cast<std::int32_t>(-3584 + (8192 * i) / (n - 1)));
        graph_data.set(ch::acc_decoded_y, i, static_cast<std::int32_t>(200 + (i % 7) * 100));
    }
}

TEST(AccelerometerAutoOffsets, MidpointOfTheExtremesBetweenTheWhiteLines) {
    load_empty_split(1001);
    fill_acceleration(1001);
    // The expected positions use 250 for a zero offset and 1000 positions per g. The X midpoint of
    // 512 counts is 0.125 g, so its position is 250 + 125 = 375. For Y, the minimum counts as 0,
    // so the midpoint is 400 counts, 400 * 1000 / 4096 = 97, giving 347.
    const AccOffsetPositions p = acc_offsets_between(graph_data, 0, 1001);
    EXPECT_EQ(p.position[0], 375) << "(−3584 + 4608) / 2 = 512 counts = 0.125 g";
    EXPECT_EQ(p.position[1], 250 + (0 + 800) / 2 * 1000 / 4096) << "the minimum starts at 0";
    EXPECT_EQ(p.position[2], 250);
    EXPECT_FALSE(p.any_clamped());
    // The right line's point is not part of the interval.
    graph_data.set(ch::acc_decoded_z, 500, 4096 * 2);
    EXPECT_EQ(acc_offsets_between(graph_data, 0, 500).position[2], 250);
    // With point 500 included, the Z extremes are 0 and 8192 counts. The midpoint is 4096 counts,
    // which is 1 g, or position 1250. Positions are held to 0 to 500, that is within 0.25 g of
    // zero, so Z reads 500 and is flagged as clamped.
    EXPECT_EQ(acc_offsets_between(graph_data, 0, 501).position[2], 500) << "1 g lies past +0.25 g: clamped";
    EXPECT_TRUE(acc_offsets_between(graph_data, 0, 501).clamped[2]);
}

TEST(AccelerometerAutoOffsets, TheButtonMovesTheTrackBarsAndReportsAClampedAxis) {
    load_empty_split(1001);
    fill_acceleration(1001);
    // With Y at -12288 counts, the midpoint is (-12288 + 800) / 2 = -5744 counts, about -1.4 g.
    // That is below the lowest position, so the Y slider goes to 0 and one message names the Y
    // axis.
    graph_data.set(ch::acc_decoded_y, 10, -4096 * 3);  // -3 g: the Y offset falls below -0.25 g
    ControlStore& c = main_controls();
    test::ScriptedUi ui;
    Left_extreme_value = 0;
    values_slider_value = 1001;  // lines given in either order
    values2_slider_value = 0;
    calculate_acc_offsets(&ui);
    EXPECT_EQ(c.value("accx_offset_slider"), 375);
    EXPECT_EQ(c.value("accy_offset_slider"), 0);
    EXPECT_EQ(c.value("accz_offset_slider"), 250);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_NE(ui.of_kind("message")[0].text.find("acceleration Y"), std::string::npos);

    // Both lines on one point: nothing happens.
    c.set_value("accx_offset_slider", 300);
    // When both lines are on one point, the X slider keeps its 300 and no further message is
    // added.
    values_slider_value = values2_slider_value = 40;
    calculate_acc_offsets(&ui);
    EXPECT_EQ(c.value("accx_offset_slider"), 300);
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
}

}  // namespace
}  // namespace zark
