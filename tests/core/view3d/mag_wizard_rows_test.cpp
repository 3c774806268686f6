// The magnetometer wizard's buttons in the 3D view run the calibration: the
// second button fits the ellipsoid of the selected bookmark's readings, the
// third applies it and ends the selection.
#include <gtest/gtest.h>

#include <cmath>

#include "../channels/channel_fixture.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/controls_record.h"
#include "core/state.h"
#include "markers/state.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/mag_offsets.h"
#include "orientation/state.h"
#include "settings/state.h"
#include "support/input_harness.h"
#include "support/scripted_ui.h"
#include "view3d/input_actions.h"
#include "view3d/state.h"
#include "vis/instances.h"

namespace zark {
namespace {

// The wizard's buttons are drawn by the wizard, not placed in the hover
// table: its row is run as a left press runs it while its flag is raised.
void click_row(test::InputHarness&, std::string_view name) {
    for (const ActionRow& row : settings_row_actions())
        if (row.name == name) {
            ASSERT_NE(row.act, nullptr);
            row.act(PressContext{});
            return;
        }
    ADD_FAILURE() << "no row " << name;
}

// Readings on a sphere of 8000 counts around (300, -200, 100) in a split of
// 7,200 points, one bookmark over them chosen for the correction.
void load_sphere_with_a_chosen_bookmark() {
    testing_support::load_empty_split(7200);
    const double pi = 3.14159265358979323846;
    for (std::int64_t i = 0; i < 7200; ++i) {
        const double t = pi * static_cast<double>(i) / 7199, f = 2 * pi * 40 * static_cast<double>(i) / 7199;
        const double v[3] = {std::cos(t) * 8000 + 300, std::sin(t) * std::cos(f) * 8000 - 200,
                             std::sin(t) * std::sin(f) * 8000 + 100};
        for (int k = 0; k < 3; ++k) {
            graph_data.set(ch::mag_x + k, i, static_cast<std::int32_t>(v[k]));
            graph_data.set(ch::mag_decoded_x + k, i, static_cast<std::int32_t>(v[k]));
        }
    }
    initial_events_per_file = total_events = 7200;
    current_split = 1;
    bookmark_table.clear();
    Bookmark b;
    b.start = 10;
    b.stop = 7000;
    b.selected_mag_correction = 1;
    bookmark_table.push_back(b);
}

TEST(MagnetometerWizard, FitAndApplyButtonsRunTheCalibration) {
    test::InputHarness h;
    h.add_instance(6, -1.6, 0.6, 0.3f);
    test::ScriptedUi ui;
    UiPort* before = vis_ui_port();
    vis_ui_port() = &ui;
    load_sphere_with_a_chosen_bookmark();
    apply_ellipsoid = ellipsoid_correction_required = false;
    which_3d_mag_corr_bm_selection = 1;

    which_3d_mag_corr_stage2_ready = true;
    click_row(h, "which_3d_mag_corr_stage2_ready");
    EXPECT_NEAR(magxoff, 300, 20);
    EXPECT_NEAR(magyoff, -200, 20);
    EXPECT_TRUE(apply_ellipsoid) << "the fit found an ellipsoid";

    which_3d_mag_corr_stage3_ready = true;
    click_row(h, "which_3d_mag_corr_stage3_ready");
    EXPECT_TRUE(ellipsoid_correction_required);
    EXPECT_FALSE(apply_ellipsoid);
    EXPECT_EQ(which_3d_mag_corr_bm_selection, 0);
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "Magnetic correction complete");

    bookmark_table.clear();
    ellipsoid_correction_required = false;
    vis_ui_port() = before;
}

// Ctrl + left click on the view's magnetometer correction button: "Undo
// magnetometer corrections" asked; No keeps everything, Yes clears the
// offsets and the ellipsoid, stops the correction of later splits and loads
// the split again.
TEST(MagnetometerWizard, CtrlClickUndoesTheCorrectionsOnceAgreed) {
    test::InputHarness h;
    test::ScriptedUi ui;
    UiPort* before = vis_ui_port();
    vis_ui_port() = &ui;
    const ActionRow* undo = nullptr;
    for (const ActionRow& row : settings_row_actions())
        if (row.name == "which_3d_bkgd_mag_corr_ready" && row.mods.matches(decode_modifiers(kCtrlKey))) undo = &row;
    ASSERT_NE(undo, nullptr);
    auto corrected = [] {
        magxoff = 120, magyoff = -340, magzoff = 56;
        max_ellipse_x = 0.3, max_ellipse_y = 0.9, max_ellipse_z = -0.1;
        ellipsoid_ratio_xy = 1.18, ellipsoid_ratio_yz = 1.02;
        ellipsoid_ratio_xy_bool = true;
        ellipsoid_correction_required = true;
        set_given_text("geomag_offset_x_tb", "120");
        set_given_text("geomag_ellipsoid_ratio_xy_tb", "1.18");
        set_given_text("split_loaded_tb", "3");
        load_new_data = false;
        which_3d_bkgd_mag_corr_ready = true;
    };
    corrected();
    ui.yes_no_answers = {false};
    undo->act(PressContext{});
    ASSERT_EQ(ui.of_kind("question").size(), 1u);
    EXPECT_EQ(ui.of_kind("question")[0].text, "Undo magnetometer corrections");
    EXPECT_EQ(ui.of_kind("question")[0].caption, "Undo magnetometer corrections");
    EXPECT_EQ(magxoff, 120);
    EXPECT_TRUE(ellipsoid_correction_required);
    EXPECT_FALSE(load_new_data);

    ui.yes_no_answers = {true};
    undo->act(PressContext{});
    EXPECT_EQ(magxoff, 0);
    EXPECT_EQ(magyoff, 0);
    EXPECT_EQ(magzoff, 0);
    EXPECT_EQ(max_ellipse_y, 0);
    EXPECT_EQ(ellipsoid_ratio_xy, 1);
    EXPECT_EQ(ellipsoid_ratio_yz, 1);
    EXPECT_FALSE(ellipsoid_ratio_xy_bool);
    EXPECT_FALSE(ellipsoid_correction_required);
    for (const char* box : {"geomag_offset_x_tb", "geomag_ellipsoid_ratio_xy_tb", "geomag_max_ellipse_z_tb"})
        EXPECT_EQ(given_text(box, "?"), "0") << box;
    EXPECT_EQ(controls.mag_offset_texts[0], "00000");
    EXPECT_TRUE(load_new_data);
    EXPECT_EQ(selecting_data_split_value, 3);
    EXPECT_FALSE(which_3d_bkgd_mag_corr_ready);
    load_new_data = false;
    vis_ui_port() = before;
}

// The synthetic sphere accepted: its centre (field units) comes off the
// offsets, shown in the boxes and the panel. No drops the ellipsoid; Yes
// fits it again over the selection with those offsets.
TEST(MagnetometerWizard, AcceptedSyntheticSphereMovesTheOffsetsThenFitsOrDropsTheEllipsoid) {
    test::InputHarness h;
    test::ScriptedUi ui;
    UiPort* before = vis_ui_port();
    vis_ui_port() = &ui;
    load_sphere_with_a_chosen_bookmark();
    const char* kAlso = "Also correct ellipsoid with new offsets? Please ensure you have a full sphere of mag data to do so";
    for (const bool yes : {false, true}) {
        magxoff = 1000, magyoff = -1000, magzoff = 500;
        which_3d_mag_synth = 1;
        which_3d_mag_synth_x = 0.25, which_3d_mag_synth_y = -0.5, which_3d_mag_synth_z = 0.1;
        max_ellipse_x = 0.4, ellipsoid_ratio_xy = 1.2;
        which_3d_mag_corr_bm_selection = 1;
        apply_ellipsoid = false;
        ui.yes_no_answers = {yes};
        which_3d_mag_corr_stage2_synth_ready = true;
        h.console.clear();
        click_row(h, "which_3d_mag_corr_stage2_synth_ready");
        EXPECT_FALSE(which_3d_mag_corr_stage2_synth_ready);
        ASSERT_EQ(ui.of_kind("question").size(), yes ? 2u : 1u);
        EXPECT_EQ(ui.of_kind("question").back().text, kAlso);
        EXPECT_EQ(ui.of_kind("question").back().caption, kAlso);
        // 1000 - 1024, -1000 + 2048, 500 - 409 (0.1 x 4096 truncated).
        EXPECT_EQ(magxoff, -24) << yes;
        EXPECT_EQ(magyoff, 1048) << yes;
        EXPECT_EQ(magzoff, 91) << yes;
        EXPECT_EQ(given_text("geomag_offset_y_tb", "?"), "1048") << yes;
        EXPECT_EQ(controls.mag_offset_texts[0], "-0024") << yes;
        if (yes) {
            EXPECT_TRUE(apply_ellipsoid) << "the ellipsoid fitted again";
            EXPECT_EQ(which_3d_mag_synth, 0);
        } else {
            EXPECT_EQ(max_ellipse_x, 0);
            EXPECT_EQ(ellipsoid_ratio_xy, 0);
            EXPECT_EQ(given_text("geomag_ellipsoid_ratio_xy_tb", "?"), "0");
            EXPECT_EQ(which_3d_mag_corr_bm_selection, 0);
            EXPECT_EQ(graph_data.at(ch::mag_corrected_x, 20), graph_data.at(ch::mag_x, 20) + 24);
        }
    }
    bookmark_table.clear();
    which_3d_mag_synth = 0;
    which_3d_mag_synth_x = which_3d_mag_synth_y = which_3d_mag_synth_z = 0;
    max_ellipse_x = max_ellipse_y = max_ellipse_z = 0;
    ellipsoid_correction_required = apply_ellipsoid = false;
    magxoff = magyoff = magzoff = 0;
    vis_ui_port() = before;
}

}  // namespace
}  // namespace zark
