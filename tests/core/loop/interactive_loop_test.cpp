// The interactive loop pass by pass: a generated recording is loaded headless,
// the passes after the load settle, and then single changes are scripted
// between passes and the update blocks they cause are counted.
#include "core/display_state.h"
#include "core/state.h"
#include "core/controls_record.h"
#include "export/save.h"
#include "loop_fixture.h"

#include "audio/state.h"
#include "channels/later_steps.h"
#include "core/channel_catalogue.h"
#include "display2d/state.h"
#include "gps/state.h"
#include "loop/state.h"
#include "core/per_load_arrays.h"
#include "markers/per_load_arrays.h"
#include "markers/state.h"
#include "orientation/angle_smoothing.h"
#include "orientation/compass_acceleration.h"
#include "orientation/heading.h"
#include "orientation/logger_orientation.h"
#include "orientation/state.h"
#include "view3d/input_drag.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"
#include "vis/device_orientation.h"
#include "vis/instances.h"
#include "vis/spheres.h"
#include "vis/state.h"

namespace zark::test {
namespace {

class InteractiveLoop : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        RecordFormat f;
        choose_recording(f, 600, 1000);
        loop = std::make_unique<AnalysisLoop>(loop_ports());
        ASSERT_EQ(loop->analysis_loop(), LoadOutcome::loaded);
        ASSERT_LE(settle(), 3) << "the passes after a load settle";
    }
    void TearDown() override {
        loop.reset();
        exit_app = 0;
        LoopTest::TearDown();
    }

    LoopPorts loop_ports() {
        LoopPorts p = ports();
        p.frame = [this] { ++frames; };
        p.window_size = [this] { return window_size; };
        p.view_open = [this] { return view_is_open; };
        p.go_3d_function = [this] { view_is_open = !view_is_open; };
        p.relabel_view_traces = relabel_fixed_trace_groups;
        return p;
    }

    // Runs passes until one runs no update block; returns the passes that did.
    int settle() {
        int updates = 0;
        for (int i = 0; i < 20 && loop->run_pass() == PassOutcome::updated; ++i) ++updates;
        return updates;
    }
    // Updates in the next `passes` passes.
    int updates_in(int passes) {
        int n = 0;
        for (int i = 0; i < passes; ++i) n += loop->run_pass() == PassOutcome::updated ? 1 : 0;
        return n;
    }

    std::unique_ptr<AnalysisLoop> loop;
    int frames = 0;
    std::pair<int, int> window_size{opengl_3d_width_val + 40, opengl_3d_height_val + 260};
};

TEST_F(InteractiveLoop, IdlePassesRunNoUpdateAndHandOverAFrameEach) {
    frames = 0;
    EXPECT_EQ(updates_in(5), 0);
    EXPECT_EQ(frames, 5);
    EXPECT_FALSE(loop->pass_wanted());
    EXPECT_FALSE(loop->last_pass().update_block);
}

TEST_F(InteractiveLoop, DisplayOnlyChangeGivesOneLightUpdate) {
    reset_later_step_counts();
    const auto before = later_step_counts().runs;
    controls.set_checked("disp_accel", true);  // a read-out at the white lines
    ASSERT_TRUE(loop->pass_wanted());
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    const PassReport& r = loop->last_pass();
    EXPECT_EQ(r.reason, "disp_accel");
    EXPECT_TRUE(r.display_only);
    EXPECT_FALSE(r.full_redraw);
    EXPECT_FALSE(r.vedba_recomputed);
    EXPECT_TRUE(r.ran_step("read-out selection"));
    EXPECT_EQ(later_step_counts().runs, before) << "nothing was computed again";
    EXPECT_EQ(updates_in(3), 0);

    // A control that is not display-only redraws in full, once.
    controls.set_checked("CB7", true);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_TRUE(loop->last_pass().full_redraw);
    EXPECT_EQ(updates_in(3), 0);
}

// After a jump to an instance's data the extremes reaction puts the white
// lines back at 0, but the right one at the window's end for the marked
// instance, once.
TEST_F(InteractiveLoop, AJumpToAnInstancesDataKeepsTheRightWhiteLineAtTheWindowsEnd) {
    CreateVisualisationArgs args;
    args.which_3d_main_menu_selected = 2;
    const int index = create_new_visualisation(args, creation_context_from_globals(5));
    ASSERT_EQ(index, 0);
    myViz[0].jump_to_data_passes = 1;
    controls.set_value("Left_extreme", 100);
    controls.set_value("Right_extreme", 300);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(Left_extreme_value, 100);
    EXPECT_EQ(values_slider_value, 0);
    EXPECT_EQ(values2_slider_value, 200);
    EXPECT_EQ(controls.value("values2_slider"), 200);
    EXPECT_EQ(myViz[0].jump_to_data_passes, 0);
    // The next change of the extremes is an ordinary one.
    controls.set_value("Right_extreme", 400);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(values2_slider_value, 0);
    myViz = {};
    myVizCreated = 0;
}

// With "Link extremes?" on, moving the window puts the first and last GPS fix
// inside it into the range boxes; off, the boxes keep their text.
TEST_F(InteractiveLoop, MovingTheWindowFollowsTheGpsFixesWhenLinked) {
    for (std::int64_t i : {50, 150, 250, 350}) {
        graph_data.set(18, i, 4095);
        graph_data.set(19, i, static_cast<std::int32_t>(i / 100 + 1));
    }
    gps_link_extremes = 1;
    controls.set_value("Left_extreme", 100);
    controls.set_value("Right_extreme", 300);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(controls.text("gps_window_range_start"), "2");
    EXPECT_EQ(controls.text("gps_window_range_stop"), "3");
    gps_link_extremes = 0;
    controls.set_value("Right_extreme", 400);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(controls.text("gps_window_range_stop"), "3");
}

// A rose plot's interrogation asked for by the view: the pass steps it by 7
// and hands a frame to the view.
TEST_F(InteractiveLoop, ARoseInterrogationStepsOncePerPassWithAFrame) {
    CreateVisualisationArgs args;
    args.which_3d_main_menu_selected = 7;
    ASSERT_EQ(create_new_visualisation(args, creation_context_from_globals(5)), 0);
    myViz[0].rose_interrogate = true;
    myViz[0].rose_interrogate_value = 0;
    which_3d_continuous_update = 1;
    frames = 0;
    loop->run_pass();
    EXPECT_EQ(myViz[0].rose_interrogate_value, 7);
    EXPECT_GE(frames, 1);
    EXPECT_EQ(which_3d_continuous_update, 0);
    myViz = {};
    myVizCreated = 0;
}

TEST_F(InteractiveLoop, AWhiteLineMovedInTheViewSurvivesTheNextSnapshot) {
    const std::int64_t dragged = values_slider_value + 25;
    ASSERT_EQ(controls.value("values_slider"), values_slider_value);
    // What a drag on the view's traces does: the line moves, the move is announced.
    values_slider_value = dragged;
    white_lines_moved(false, 1);
    ASSERT_TRUE(loop->pass_wanted());
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(loop->last_pass().reason, "values_slider");
    EXPECT_TRUE(loop->last_pass().display_only);
    EXPECT_EQ(controls.value("values_slider"), dragged);
    // Another change: the update block snapshots every control again.
    controls.set_checked("disp_accel", true);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(values_slider_value, dragged);
    EXPECT_EQ(updates_in(3), 0);
}

TEST_F(InteractiveLoop, SteppedTrackBarCountsWholeSteps) {
    ASSERT_EQ(controls.value("slider_scale2"), 50);  // step 5 of 10
    controls.set_value("slider_scale2", 55);
    EXPECT_EQ(updates_in(2), 0) << "within the step";
    controls.set_value("slider_scale2", 59);
    EXPECT_EQ(updates_in(2), 0);
    controls.set_value("slider_scale2", 60);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(loop->last_pass().reason, "slider_scale2");
    EXPECT_DOUBLE_EQ(sliderscale2_val, 6.0);
    EXPECT_EQ(updates_in(3), 0) << "a position between steps never updates on every pass";
    controls.set_value("slider_scale2", 65);
    EXPECT_EQ(updates_in(2), 0);
    // The step of 50.
    controls.set_value("slider_scale2b", 99);
    EXPECT_EQ(updates_in(2), 0);
    controls.set_value("slider_scale2b", 100);
    EXPECT_EQ(updates_in(2), 1);
}

TEST_F(InteractiveLoop, ResizeWithTheViewOpenGivesOneUpdate) {
    view_is_open = true;
    form_size_width = window_size.first;
    form_size_height = window_size.second;
    settle();
    EXPECT_EQ(updates_in(2), 0);
    window_size.second += 30;
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(loop->last_pass().reason, "window size");
    EXPECT_EQ(updates_in(3), 0);
    // Back to the size that fits the view and the window: nothing to update.
    window_size.second -= 30;
    EXPECT_EQ(updates_in(3), 0);
    window_size.first += 12;
    EXPECT_EQ(updates_in(3), 1);
}

TEST_F(InteractiveLoop, ChangeMadeByAReactionIsSeenOnTheNextPass) {
    controls.set_checked("undersample_cb", true);
    settle();
    controls.set_checked("enable_speed", true);  // visual averaging: undersampling off
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_TRUE(loop->last_pass().ran_step("visual averaging"));
    EXPECT_FALSE(controls.checked("undersample_cb"));
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(loop->last_pass().reason, "undersample_cb");
    EXPECT_FALSE(undersample_val);
    EXPECT_EQ(updates_in(3), 0);
}

TEST_F(InteractiveLoop, ExitRequestLeavesAtOnce) {
    frames = 0;
    exit_app = 1;
    EXPECT_EQ(loop->run_pass(), PassOutcome::closed);
    EXPECT_EQ(frames, 0) << "no step of the pass ran";
    EXPECT_FALSE(loop->recording_open());
}

TEST_F(InteractiveLoop, ConfirmedCloseEndsTheNextPass) {
    controls.set_checked("close_app_cb", true);
    EXPECT_EQ(loop->run_pass(), PassOutcome::closed);
}

TEST_F(InteractiveLoop, SpeechCodesAreClearedEvenWithoutAnAction) {
    speech_response_val = 12;  // "dubai plot": nothing to do
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(speech_response_val, 0);
    EXPECT_EQ(updates_in(3), 0);
    // 3 ticks CB1; its twin on the display tab follows on the next passes.
    speech_response_val = 3;
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_TRUE(controls.checked("CB1"));
    EXPECT_GE(settle(), 1);
    EXPECT_TRUE(controls.checked("display_tab_accel_cb"));
    EXPECT_EQ(updates_in(3), 0);
    // 1 opens the view.
    view_is_open = false;
    speech_response_val = 1;
    loop->run_pass();
    EXPECT_TRUE(view_is_open);
    // "rotate" starts the automatic rotation; "stop rotate" only clears its flag.
    controls.set_checked("opengl_autospin", false);
    settle();
    detected_speech_rotate = 1;
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(detected_speech_rotate, 0);
    EXPECT_TRUE(controls.checked("opengl_autospin"));
    detected_speech_stop_rotate = 1;
    loop->run_pass();
    EXPECT_EQ(detected_speech_stop_rotate, 0);
    EXPECT_TRUE(controls.checked("opengl_autospin"));
}

TEST_F(InteractiveLoop, ControlsWithReactionsOutsideTheListArePolled) {
    // The 3D offset sliders: 350 is +0.1 g; working X = decoded X - 0.1 g.
    controls.set_value("opengl_offset_x", 350);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_TRUE(loop->last_pass().ran_step("view offsets"));
    EXPECT_TRUE(loop->last_pass().vedba_recomputed);
    EXPECT_EQ(controls.text("offset_tb_x"), "0.1");
    EXPECT_EQ(controls.value("accx_offset_slider"), 350);
    EXPECT_EQ(controls.text("acc_cor_x"), "0.1");
    for (std::int64_t i = 0; i < target_events; i += 97) {
        const double shifted = graph_data.at(ch::acc_decoded_x, i) - 0.1 * 4096;
        EXPECT_EQ(graph_data.at(ch::acc_x, i), static_cast<std::int32_t>(shifted)) << i;
    }
    EXPECT_EQ(updates_in(3), 0);
    for (const char* name : {"centroid_combo", "opengl_even_sphere_gradient", "opengl_even_invert_select_pads_cb"})
        EXPECT_GE(controls.polled_index(name), 0) << name;
}

TEST_F(InteractiveLoop, ExclusiveColourBoxesRebuildOnce) {
    controls.set_checked("colour_2D_by_bookmark_cb", true);
    settle();
    controls.set_checked("colour_2D_by_category_cb", true);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_FALSE(controls.checked("colour_2D_by_bookmark_cb"));
    const auto& ran = loop->last_pass().ran;
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "bookmark marker channel"), 1);
    EXPECT_TRUE(colour_2D_by_category_cb_val);
    EXPECT_EQ(updates_in(3), 0);
}

TEST_F(InteractiveLoop, MedianFilterToggleReloadsTheSplit) {
    controls.set_checked("apply_accel_median_filter", true);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_TRUE(load_new_data);
    EXPECT_TRUE(apply_accel_median_filter_val);
    EXPECT_EQ(loop->run_pass(), PassOutcome::split_loaded);
    EXPECT_EQ(loop->loaded_split(), 1);
}

TEST_F(InteractiveLoop, ExtremesPutTheWhiteLinesAtZero) {
    controls.set_value("values_slider", 40);
    controls.set_value("values2_slider", 90);
    settle();
    EXPECT_EQ(values2_slider_value, 90);
    EXPECT_EQ(controls.value("Right_extreme"), target_events - 1) << "the load shows the whole split";
    controls.set_value("Left_extreme", 20);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(Left_extreme_value, 20);
    EXPECT_EQ(Right_extreme_value, target_events - 1);
    EXPECT_EQ(values_slider_value, 0);
    EXPECT_EQ(values2_slider_value, 0);
    EXPECT_EQ(controls.value("values2_slider"), 0);
    EXPECT_EQ(updates_in(3), 0);
}

TEST_F(InteractiveLoop, TheSkySpheresLayersFollowTheWindowWhileShown) {
    // The largest count of one cell over [first, last], from the kept cells.
    auto fullest_cell = [](std::int64_t first, std::int64_t last) {
        const SkySphereView& view = sky_sphere_view();
        std::vector<int> counts(static_cast<std::size_t>(view.grid.cells()), 0);
        int top = 0;
        for (std::int64_t i = first; i <= last; ++i) {
            const std::int32_t c = view.cells[static_cast<std::size_t>(i)];
            if (c >= 0) top = std::max(top, ++counts[static_cast<std::size_t>(c)]);
        }
        return static_cast<double>(top);
    };
    vis_controls() = &controls;
    controls.set_value("sky_scraper_vector_select", 0);
    ASSERT_TRUE(calculate_sky_sphere());
    EXPECT_EQ(sky_data_valid, 1);
    ASSERT_EQ(sky_sphere_view().cells.size(), static_cast<std::size_t>(target_events));
    EXPECT_DOUBLE_EQ(sky_sphere_view().sums.sky_max, fullest_cell(0, target_events - 1));

    // Hidden sphere: a new window leaves the layers as they were.
    const double whole = sky_sphere_view().sums.sky_max;
    controls.set_value("Left_extreme", 500);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_DOUBLE_EQ(sky_sphere_view().sums.sky_max, whole);
    // Shown: they follow the window.
    controls.set_checked("opengl_even_sphere", true);
    controls.set_value("Left_extreme", 400);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(Left_extreme_value, 400);
    EXPECT_DOUBLE_EQ(sky_sphere_view().sums.sky_max, fullest_cell(400, Right_extreme_value));
    EXPECT_LT(sky_sphere_view().sums.sky_max, whole);
    vis_controls() = nullptr;
}

TEST_F(InteractiveLoop, RequestsOfOtherSubsystems) {
    // Offsets typed in g move the offset sliders; outside ±0.25 counts as 0.
    controls.set_text("acc_cor_x", "0.1");
    controls.set_text("acc_cor_y", "0.3");
    controls.set_text("acc_cor_z", "-0.25");
    set_acc_offsets = 1;
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(set_acc_offsets, 0);
    EXPECT_EQ(controls.value("accx_offset_slider"), 350);
    EXPECT_EQ(controls.value("accy_offset_slider"), 250);
    EXPECT_EQ(controls.value("accz_offset_slider"), 0);
    settle();

    // "Set" with a resolution text of 0.3 counts as 1: position 4.
    controls.set_text("data_resolution_textbox", "0.3");
    controls.set_checked("set_sampling_cb", true);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_FALSE(controls.checked("set_sampling_cb"));
    EXPECT_EQ(controls.value("data_resolution"), 4);
    EXPECT_EQ(controls.text("data_resolution_textbox"), "1");
    EXPECT_EQ(updates_in(3), 0);

    // The opening animation draws its frames inside one pass.
    opengl_auto_stretch_x = true;
    opengl_auto_stretch_x_counter = 2697;
    controls.set_value("opengl_rotate_x", 300);
    frames = 0;
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(frames, 1 + 5);
    EXPECT_FALSE(opengl_auto_stretch_x);
    EXPECT_EQ(controls.value("opengl_rotate_x"), 0);
    EXPECT_EQ(controls.value("opengl_sphere_trans"), 80);
    EXPECT_EQ(updates_in(3), 0);
}

// Offsets, typed and "Set" or found by "Auto-calibrate offsets", reach every
// channel derived from the offset acceleration: the working acceleration
// (what a save writes), its compass smoothing, and pitch and roll.
TEST_F(InteractiveLoop, AccelerationOffsetsReachTheAccelerationPitchAndRoll) {
    const auto rows = [] {
        std::vector<std::vector<std::int32_t>> v;
        for (int c : {ch::acc_x, ch::acc_y, ch::compass_acc_x, ch::pitch, ch::roll}) {
            v.emplace_back();
            for (std::int64_t i = 0; i < target_events; ++i) v.back().push_back(graph_data.at(c, i));
        }
        return v;
    };
    // What a full recomputation from the working acceleration as it stands gives.
    const auto recomputed = [&] {
        const auto now = rows();
        smooth_acc_for_compass_heading();
        calculate_magnetic_heading();
        const auto fresh = rows();
        return std::pair{now, fresh};
    };
    test::ScriptedUi ui;
    struct Step {
        const char* name;
        const char* box_x;    // typed into "X" before "Set" (null: auto-calibration)
        double expected_x_g;  // the offset in force afterwards
    };
    const Step steps[] = {{"typed 0.1", "0.1", 0.1}, {"typed -0.05", "-0.05", -0.05}, {"auto-calibrated", nullptr, 0}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        const auto before = rows();
        if (st.box_x) {
            controls.set_text("acc_cor_x", st.box_x);
            ASSERT_TRUE(logger_orientation_click(ui, "acc_offsets_set", true));
        } else {
            // White lines over points 0 .. 10: x runs -2 .. 2 g, y stays -2 g.
            Left_extreme_value = 0;
            values_slider_value = 0;
            values2_slider_value = 10;
            ASSERT_TRUE(logger_orientation_click(ui, "calibrate_offsets", true));
        }
        settle();
        const double x_g = (controls.value("accx_offset_slider") - 250) / 1000.0;
        EXPECT_NEAR(x_g, st.expected_x_g, 1e-9);
        for (std::int64_t i = 0; i < target_events; i += 37) {
            const double want = graph_data.at(ch::acc_decoded_x, i) - x_g * 4096;
            EXPECT_NEAR(graph_data.at(ch::acc_x, i), want, 1.0) << "working x at " << i;
        }
        const auto [now, fresh] = recomputed();
        EXPECT_NE(now, before) << "the offset changed the derived channels";
        EXPECT_EQ(now[2], fresh[2]) << "compass acceleration from the offset acceleration";
        EXPECT_EQ(now[3], fresh[3]) << "pitch from the offset acceleration";
        EXPECT_EQ(now[4], fresh[4]) << "roll from the offset acceleration";
        EXPECT_EQ(updates_in(3), 0);
    }
    EXPECT_NE(controls.value("accy_offset_slider"), 250) << "auto-calibration moved y too (it stays at -2 g)";
}

// Offsets typed and "Set" on split 1 stay in force on every split loaded
// afterwards: split 2 after "Next", and split 1 again after "Previous", have
// their working acceleration at the decoded values less the offsets.
TEST_F(LoopTest, TypedAccelerationOffsetsHoldAcrossSplitChanges) {
    RecordFormat f;
    choose_recording(f, 3000, 1000);
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    test::ScriptedUi ui;
    controls.set_text("acc_cor_x", "0.1");
    controls.set_text("acc_cor_z", "-0.05");
    ASSERT_TRUE(logger_orientation_click(ui, "acc_offsets_set", true));
    for (int i = 0; i < 5 && loop.run_pass() == PassOutcome::updated; ++i) {
    }
    const auto offsets_in_force = [&](const char* where) {
        SCOPED_TRACE(where);
        int wrong = 0;
        for (std::int64_t i = 0; i < target_events; i += 7) {
            if (std::abs(graph_data.at(ch::acc_x, i) - (graph_data.at(ch::acc_decoded_x, i) - 0.1 * 4096)) > 1 ||
                std::abs(graph_data.at(ch::acc_z, i) - (graph_data.at(ch::acc_decoded_z, i) + 0.05 * 4096)) > 1)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "points without the offsets";
        EXPECT_EQ(controls.value("accx_offset_slider"), 350);
        EXPECT_EQ(controls.value("accz_offset_slider"), 200);
        EXPECT_EQ(controls.text("acc_cor_x"), "0.1");
    };
    offsets_in_force("split 1, offsets set");
    loop.next_portion_click();
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    ASSERT_EQ(loop.loaded_split(), 2);
    offsets_in_force("split 2");
    loop.prev_split_click();
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    ASSERT_EQ(loop.loaded_split(), 1);
    offsets_in_force("split 1 again");
}

// Ticking "Selection" on the save page unticks "Full split" in the next pass
// and tells the in-view panel; nothing is left raised afterwards.
TEST_F(InteractiveLoop, SaveRangeBoxesStayExclusiveThroughThePass) {
    check_for_save_request_checkboxes(controls);
    settle();
    ASSERT_TRUE(controls.checked("save_split_cb"));
    controls.set_checked("save_between_white_lines_cb", true);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_FALSE(controls.checked("save_split_cb"));
    EXPECT_TRUE(controls.checked("save_between_white_lines_cb"));
    EXPECT_TRUE(zark::controls.save_range_white_lines);
    EXPECT_FALSE(zark::controls.save_range_split);
    EXPECT_FALSE(save_range_boxes_changed(controls));
    settle();
    EXPECT_EQ(updates_in(3), 0);
}

TEST_F(InteractiveLoop, RedrawRequestGivesOneFullUpdate) {
    redraw_screen = true;
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_TRUE(loop->last_pass().full_redraw);
    EXPECT_FALSE(redraw_screen);
    EXPECT_EQ(updates_in(3), 0);
}

TEST_F(InteractiveLoop, VedbaLevelTakesTheTypedWidth) {
    controls.set_text("textBox1", "900");
    controls.set_checked("set_vedba_level_cb", true);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_TRUE(loop->last_pass().ran_step("VeDBA level"));
    EXPECT_TRUE(loop->last_pass().vedba_recomputed);
    EXPECT_EQ(controls.text("textBox1"), "450");
    EXPECT_EQ(controls.value("vedba_slider"), 450);
    EXPECT_FALSE(controls.checked("set_vedba_level_cb"));
    loop->run_pass();
    EXPECT_FALSE(loop->last_pass().update_block) << loop->last_pass().reason;
    EXPECT_EQ(updates_in(3), 0);
}

// A smoothing track bar of an angle moved (by the user or by the view's group
// smoothing) smooths that angle with its width, shown in its box; a width past
// the track bar's range is brought into 2 to 200.
TEST_F(InteractiveLoop, AngleSmoothingTrackBarsSmoothTheirAngle) {
    struct Case {
        const char* bar;
        const char* box;
        int moved_to, used;
        int* width;
    };
    const Case cases[] = {{"pitch_smoothing", "pitch_smoothing_tb", 31, 31, &pitch_smoothing_val},
                          {"roll_smoothing", "roll_smoothing_tb", 2, 2, &roll_smoothing_val},
                          {"heading_smoothing", "heading_smoothing_tb", 200, 200, &heading_smoothing_val}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.bar);
        controls.set_value(k.bar, k.moved_to);
        EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
        EXPECT_TRUE(loop->last_pass().ran_step("angle smoothing"));
        EXPECT_EQ(*k.width, k.used);
        EXPECT_EQ(controls.text(k.box), std::to_string(k.used));
        EXPECT_EQ(controls.value(k.bar), k.used);
    }
    // The view may widen a track bar past 200: the smoothing keeps to 200.
    controls.at("pitch_smoothing").maximum = 400;
    controls.set_value("pitch_smoothing", 300);
    loop->run_pass();
    EXPECT_EQ(pitch_smoothing_val, 200);
    EXPECT_EQ(controls.text("pitch_smoothing_tb"), "200");
}

// "Power" ticked: the view's acceleration sum group reads "Power" from the
// next pass on, and its old name again once unticked.
TEST_F(InteractiveLoop, ForcePowerRelabelsTheViewsTraceGroup) {
    const std::string plain = trace_group_label(22);
    ASSERT_NE(plain, "Power");
    controls.set_checked("vecsum_force_power_cb", true);
    loop->run_pass();
    EXPECT_TRUE(loop->last_pass().ran_step("force power"));
    EXPECT_EQ(trace_group_label(22), "Power");
    controls.set_checked("vecsum_force_power_cb", false);
    loop->run_pass();
    EXPECT_EQ(trace_group_label(22), plain);
}

// A logger file's load reads its logging parameters from the header sectors
// and offers "View logging parameters".
TEST_F(InteractiveLoop, LoggerFileLoadReadsItsLoggingParameters) {
    EXPECT_TRUE(command_string_actual.starts_with("Command string: ")) << command_string_actual;
    EXPECT_TRUE(command_string_actual_special.starts_with("Special characters: ")) << command_string_actual_special;
    EXPECT_TRUE(controls.at("view_command_string_button").visible);
    EXPECT_FALSE(controls.at("view_command_string_tb").visible);
}

TEST_F(InteractiveLoop, TheEngagedFigureStepsOneFramePerPass) {
    const std::vector<AnimalMesh> saved = device_animal_meshes;
    device_animal_meshes.assign(27, AnimalMesh{});
    CreateVisualisationArgs args;
    args.which_3d_main_menu_selected = 13;
    ASSERT_EQ(create_new_visualisation(args, creation_context_from_globals(5)), 0);
    ASSERT_EQ(which_3d_engaged, 1);
    my_viz_mouse_up_prepare = 0;  // made here, not by a menu the loop would answer
    myViz[0].animal_mesh_index = 12;
    dolphin_animate = 1;
    EXPECT_TRUE(loop->animating());
    std::vector<int> frames_seen;
    for (int pass = 0; pass < 3; ++pass) {
        loop->run_pass();
        frames_seen.push_back(myViz[0].animal_mesh_index);
    }
    EXPECT_EQ(frames_seen, (std::vector<int>{11, 26, 25}));
    // Off, or nothing engaged: the figure stays.
    which_3d_engaged = 0;
    loop->run_pass();
    EXPECT_EQ(myViz[0].animal_mesh_index, 25);
    dolphin_animate = 0;
    device_animal_meshes = saved;
    myViz = {};
    myVizCreated = 0;
}

TEST_F(InteractiveLoop, AnimationsAskForPasses) {
    controls.set_value("values2_slider", 3);
    controls.set_text("animate_step", "2");
    settle();
    EXPECT_FALSE(loop->animating());
    animate_left_white_line = true;
    animate_mode = 0;
    EXPECT_TRUE(loop->animating());
    int passes = 0;
    while (animate_left_white_line && passes < 20) {
        loop->run_pass();
        ++passes;
    }
    EXPECT_FALSE(animate_left_white_line);
    EXPECT_GE(controls.value("values_slider"), 3);
    EXPECT_LE(passes, 4);
}

TEST_F(InteractiveLoop, CategoryCombosShareOneSelection) {
    controls.set_value("expression_build_bookmark_categories_combo", 2);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(controls.value("bookmark_category_combo"), 2);
    EXPECT_EQ(controls.value("time_series_expression_builder_bookmark_category_combo"), 2);
    const auto& items = controls.at("delete_bookmark_actions_combo").items;
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0], "Delete bookmarks < size (datapoints)");
    EXPECT_EQ(items[1], "Delete bookmarks in range and category: " + bookmark_category_names[2]);
    EXPECT_EQ(controls.at("load_save_bookmark_action_combo").items.back(),
              "Export bookmarked data in range + category: " + bookmark_category_names[2] + " (*.raw format)");
    EXPECT_EQ(updates_in(3), 0) << "the followers changed with their snapshots";
    controls.set_value("bookmark_category_combo", 4);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_EQ(controls.value("expression_build_bookmark_categories_combo"), 4);
    EXPECT_EQ(controls.at("delete_bookmark_actions_combo").items[0], "Delete bookmarks < size (d'points)");
    EXPECT_EQ(updates_in(3), 0);
}

TEST_F(InteractiveLoop, AnimalChoiceAndDebugSwitchReact) {
    controls.set_value("animal_select", 2);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_TRUE(loop->last_pass().ran_step("animal pictures"));
    EXPECT_EQ(animal, 2);
    EXPECT_EQ(ui.of_kind("message").back().text, "Could not open or find vulture image");
    EXPECT_EQ(updates_in(3), 0);

    controls.set_checked("checkbox_debug", true);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_TRUE(controls.at("debug_textbox_fn_list").visible);
    controls.set_checked("debug_capture_fn", true);
    controls.set_checked("checkbox_debug", false);
    EXPECT_EQ(loop->run_pass(), PassOutcome::updated);
    EXPECT_FALSE(controls.at("debug_textbox_fn_list").visible);
    EXPECT_FALSE(controls.checked("debug_capture_fn"));
}

}  // namespace
}  // namespace zark::test

namespace zark::test {
namespace {

// The bookmarks page's "3D?" boxes: the categories the 3D view shows follow
// them at the next pass, each box its own category.
TEST_F(InteractiveLoop, CategoryBoxesFor3DChooseTheCategoriesTheViewShows) {
    PerLoadArena& arena = per_load_arena();
    ASSERT_TRUE(arena.ready() && arena.exists(markers_arrays::bookmark_category_enable));
    const std::span<bool> shown = arena.get<bool>(markers_arrays::bookmark_category_enable);
    struct Case {
        const char* box;
        bool ticked;
        std::size_t category;
    };
    for (const Case& c : {Case{"bookmark_categ_cb_a", true, 0}, Case{"bookmark_categ_cb_n", true, 13},
                          Case{"bookmark_categ_cb_a", false, 0}}) {
        controls.set_checked(c.box, c.ticked);
        EXPECT_EQ(loop->run_pass(), PassOutcome::updated) << c.box;
        EXPECT_TRUE(loop->last_pass().ran_step("bookmark 3D categories")) << c.box;
        EXPECT_EQ(shown[c.category], c.ticked) << c.box;
    }
    EXPECT_FALSE(shown[1]) << "a box not ticked leaves its category off";
    EXPECT_TRUE(shown[13]);
}

}  // namespace
}  // namespace zark::test
