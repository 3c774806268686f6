// Clicks on the settings column of the engaged instance, through the
// headless input harness: each row changes exactly its option and runs its
// builder as often as it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "channels/state.h"
#include "core/control_store.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "export/state.h"
#include "gps/state.h"
#include "import/state.h"
#include "orientation/state.h"
#include "core/view3d/trace_split_fixture.h"
#include "support/input_harness.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"
#include "view3d/input_services.h"
#include "view3d/arcball.h"
#include "core/controls_record.h"
#include "view3d/input_actions.h"
#include "view3d/input_hover.h"
#include "view3d/input_pending.h"
#include "view3d/settings_pending.h"
#include "orientation/mag_calibration_steps.h"
#include "view3d/settings_rows.h"
#include "view3d/rebuild_requests.h"
#include "view3d/state.h"
#include "vis/dead_reckoning_load.h"
#include "vis/dead_reckoning_whole_file.h"
#include "vis/behavioural_cascade.h"
#include "vis/instances.h"
#include "vis/state.h"

namespace zark {
namespace {

using test::InputHarness;
using V = Visualisation;

// Moves onto a row (so the hover tests raise its flag), presses and releases.
void click_row(InputHarness& h, std::string_view name, std::uint32_t mods = 0, std::uint32_t button = kLeftButton) {
    // The pointer is moved onto the row's centre before pressing because the hover handling raises
    // the row's flag on a move. A press with no raised flag reaches no row, as the tests that
    // raise flags by hand show.
    const PixelPoint c = h.centre_of(name);
    h.move(c.x, c.y);
    // The press and the release use the same point, button and modifier keys. Rows that act on the
    // release, such as the export rows, then see the same keys as the press.
    h.press(button, c.x, c.y, mods);
    h.release(button, c.x, c.y, mods);
}

// Only the press on a row (the release is the test's own step); returns where.
PixelPoint press_row(InputHarness& h, std::string_view name, std::uint32_t mods = 0) {
    // The press point is returned so the caller can release at exactly the same pixel. A test can
    // check state between the two, for example an export flag that must stay raised until the
    // release.
    const PixelPoint c = h.centre_of(name);
    h.move(c.x, c.y);
    h.press(kLeftButton, c.x, c.y, mods);
    return c;
}

// Every switch of the settings group; a row must leave all but its own alone.
const std::vector<bool V::*>& settings_switches() {
    // A function-local static is built once and shared by every test case. The test at the switch
    // table walks this whole list after each click, so a switch left out here is never checked for
    // stray changes.
    static const std::vector<bool V::*> all = {
        &V::hist_log_on, &V::link_normalise, &V::hist_black_border, &V::hist_backing, &V::hist3d_alt_view,
        &V::hist_lock_range, &V::hist_cumulative_frequency, &V::convex_hull_on, &V::level_bounce_on,
        &V::bins_select_on, &V::data_selection_on, &V::cut_1d_on, &V::whole_recording_pie_on,
        &V::cluster_labels_on, &V::manual_node_placement, &V::quads_all, &V::quads_xy, &V::quads_xz, &V::quads_yz,
        &V::pitch_correct_rotate, &V::radius_mode, &V::dubai_logarithmic, &V::dubai_threshold_on,
        &V::dubai_vectors, &V::dubai_events_only, &V::ball_manual_height, &V::osphere_ground_plane,
        &V::osphere_pitch_arc_lines, &V::osphere_ten_degree_rings, &V::osphere_spiral, &V::osphere_ignore_pitch,
        &V::osphere_quaternion_mode, &V::rose_heading_smoothed, &V::rose_mean_vector, &V::compass_split,
        &V::rose_interrogate, &V::compass_flat, &V::compass_numerics, &V::compass_orient_euler,
        &V::gps_whole_track, &V::gps_flatten, &V::gps_centralise, &V::gps_auto_scale, &V::gps_single_point,
        &V::gps_ground_grid, &V::gps_long_lat_labels, &V::gps_shadow, &V::gps_hold, &V::gps_vector_ring,
        &V::marked_events_only, &V::parallel_axis_histograms, &V::parallel_all_points,
        &V::parallel_to_marked_events, &V::parallel_filter_on, &V::centripetal_tri_fill, &V::use_designer_map,
        &V::colour_by_channel, &V::track_white_line, &V::clustering_on,
    };
    // The reference points at the static vector, so callers iterate it without copying the
    // pointers-to-member.
    return all;
}

// One entry of the switch table. type is the instance type handed to add_instance. row is the row
// name clicked. field is the one switch expected to flip. builds is the exact number of builder
// runs the harness must record for that click. pending names a step whose run count must be
// exactly one when set.
struct SwitchCase {
    // Instance type number, as passed to InputHarness::add_instance.
    int type;
    std::string_view row;
    // Pointer-to-member into Visualisation, compared by identity against every entry of
    // settings_switches().
    bool V::*field;
    int builds;                    // runs of the type's builder
    std::string_view pending = {}; // a named step that runs once as well
};

// The same row name can appear under several types with different build counts.
// which_3d_kmeans_quads_ready builds once on type 2 and not at all on type 1, and
// which_3d_osphere_time_rad_ready builds twice. What a row does therefore depends on the engaged
// instance's type. Each entry is tested on a fresh harness.
const SwitchCase kSwitchCases[] = {
    // 1D/2D histogram (one-dimensional)
    {4, "which_3d_1d2d_hist_log_amp_ready", &V::hist_log_on, 1},
    {4, "which_3d_1d2d_hist_black_border_ready", &V::hist_black_border, 0},
    {4, "which_3d_1d2d_hist_backing_ready", &V::hist_backing, 0},
    {4, "which_3d_1d2d_hist_colour_map_selected_ready", &V::use_designer_map, 1},
    {4, "which_3d_1d2d_hist_lock_ranges_selected_ready", &V::hist_lock_range, 1},
    {4, "which_3d_1d2d_hist_cumu_freq_ready", &V::hist_cumulative_frequency, 1},
    {4, "which_3d_1d2d_find_convex_hull_ready", &V::convex_hull_on, 1},
    {4, "which_3d_toggle_divide_ready", &V::bins_select_on, 1},
    {4, "which_3d_1d_cut_2d_hist_ready", &V::cut_1d_on, 0},
    {4, "which_3d_show_white_line_position_ready", &V::track_white_line, 0},
    {4, "which_3d_marked_events_pie_full_ready", &V::whole_recording_pie_on, 0},
    {4, "which_3d_kmeans_cluster_ready", &V::clustering_on, 1},
    {4, "which_3d_dr_marked_events_ready", &V::marked_events_only, 0},
    // 3D histogram
    {8, "which_3d_3dhist_alt_view_ready", &V::hist3d_alt_view, 0},
    {8, "which_3d_1d2d_hist_lock_ranges_selected_ready", &V::hist_lock_range, 1},
    // XYZ plot and X/XY plot
    {2, "which_3d_kmeans_quads_ready", &V::quads_all, 1},
    {2, "which_3d_kmeans_quads_XY_ready", &V::quads_xy, 1},
    {2, "which_3d_kmeans_quads_XZ_ready", &V::quads_xz, 1},
    {2, "which_3d_kmeans_quads_YZ_ready", &V::quads_yz, 1},
    {2, "which_3d_pitch_correct_rotate_ready", &V::pitch_correct_rotate, 1},
    {2, "which_3d_xyzplot_radius_ready", &V::radius_mode, 1},
    {2, "which_3d_kmeans_cluster_ready", &V::clustering_on, 1},
    {1, "which_3d_kmeans_quads_ready", &V::quads_all, 0},
    {1, "which_3d_xyzplot_radius_ready", &V::radius_mode, 1},
    // Ball
    {3, "which_3d_height_selected_ready", &V::ball_manual_height, 1},
    // Dubai plot
    {5, "which_3d_dubai_logarithmic_ready", &V::dubai_logarithmic, 1},
    {5, "which_3d_dubai_threshold_ready", &V::dubai_threshold_on, 0},
    {5, "which_3d_dubai_vectors_ready", &V::dubai_vectors, 0},
    {5, "which_3d_dubai_colourmap_select_ready", &V::use_designer_map, 0},
    {5, "which_3d_dubai_marked_events_ready", &V::dubai_events_only, 1},
    // Orientation sphere
    {6, "which_3d_osphere_ground_plane_ready", &V::osphere_ground_plane, 0},
    {6, "which_3d_osphere_pitch_arc_lines_ready", &V::osphere_pitch_arc_lines, 0},
    {6, "which_3d_osphere_10_degree_ring_ready", &V::osphere_ten_degree_rings, 0},
    {6, "which_3d_osphere_time_rad_ready", &V::osphere_spiral, 2},
    {6, "which_3d_osphere_zero_pitch_ready", &V::osphere_ignore_pitch, 1},
    {6, "which_3d_osphere_dyncolour_ready", &V::use_designer_map, 0},
    {6, "which_3d_osphere_colour_by_ready", &V::colour_by_channel, 0},
    {6, "which_3d_enable_quat_sphere_ready", &V::osphere_quaternion_mode, 1},
    // Rose plot
    {7, "which_3d_roseplot_heading_smoothed_ready", &V::rose_heading_smoothed, 1},
    {7, "which_3d_roseplot_heading_mean_show_ready", &V::rose_mean_vector, 0},
    {7, "which_3d_roseplot_line_thickness_ready", &V::compass_split, 0},
    {7, "which_3d_roseplot_interrogate_ready", &V::rose_interrogate, 0},
    // Point compass
    {10, "which_3d_toggle_compass_flat_ready", &V::compass_flat, 0},
    {10, "which_3d_compass_display_numerics_ready", &V::compass_numerics, 0},
    {10, "which_3d_compass_orient_euler_ready", &V::compass_orient_euler, 0},
    // GPS
    {9, "which_3d_gps_toggle_full_gps_ready", &V::gps_whole_track, 1},
    {9, "which_3d_gps_flatten_ready", &V::gps_flatten, 1},
    {9, "which_3d_gps_centralise_ready", &V::gps_centralise, 1},
    {9, "which_3d_gps_auto_scale_ready", &V::gps_auto_scale, 1},
    {9, "which_3d_gps_single_point_ready", &V::gps_single_point, 1},
    {9, "which_3d_gps_ground_grid_and_solid_ready", &V::gps_ground_grid, 0},
    {9, "which_3d_gps_long_lat_labels_ready", &V::gps_long_lat_labels, 0},
    {9, "which_3d_gps_shadow_ready", &V::gps_shadow, 0},
    {9, "which_3d_gps_hold_ready", &V::gps_hold, 0},
    {9, "which_3d_gps_vector_ring_cross_ready", &V::gps_vector_ring, 0},
    // Parallel coordinates
    {16, "which_3d_parallel_coords_histograms_ready", &V::parallel_axis_histograms, 0},
    {16, "which_3d_parallel_coords_all_data_ready", &V::parallel_all_points, 1},
    {16, "which_3d_parallel_coords_mark_events_ready", &V::parallel_to_marked_events, 1},
    {16, "which_3d_parallel_coords_filter_by_mark_events_ready", &V::parallel_filter_on, 1},  // limits reset, rebuilt
    // Centripetal track
    {17, "which_3d_centripetal_tri_fill_ready", &V::centripetal_tri_fill, 0},
};

// The input and settings steps share one count.
int pending_runs(std::string_view name) { return settings_pending_calls(name); }

// Each table entry gets its own harness, so build records and instance state from one entry never
// reach the next.
TEST(SettingsRows, EachSwitchRowFlipsOnlyItsOptionAndBuildsAsOftenAsItShould) {
    for (const SwitchCase& k : kSwitchCases) {
        // The trace carries the row name and type, so a failure inside the loop names the table
        // entry that broke.
        SCOPED_TRACE(std::string(k.row) + " on type " + std::to_string(k.type));
        InputHarness h;
        // The returned value is an index into myViz. The harness records builds by the same index,
        // which the loop below compares against.
        const int i = h.add_instance(k.type, -1.6, 0.6, 0.3f);
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        // A full copy is taken by value, so before keeps the pre-click switches while v changes
        // through the reference.
        const Visualisation before = v;
        click_row(h, k.row);
        // Every listed switch is compared: the clicked row's own field must differ and all others
        // must match. A row that flipped a neighbour's option as well would fail here.
        for (bool V::*f : settings_switches()) {
            if (f == k.field)
                EXPECT_NE(v.*f, before.*f) << "the row's own option flips";
            else
                EXPECT_EQ(v.*f, before.*f) << "another option changed";
        }
        // An exact count, not at least one. A row that rebuilt twice where once is expected fails,
        // as does a drawing-only row that rebuilt at all.
        EXPECT_EQ(static_cast<int>(h.builds.size()), k.builds);
        // Every build must name the clicked instance, never another slot.
        for (int b : h.builds) EXPECT_EQ(b, i);
        // Only checked for entries that name a pending step; settings_pending_calls counts those
        // runs.
        if (!k.pending.empty()) { EXPECT_EQ(pending_runs(k.pending), 1) << k.pending; }
        // A second click flips it back.
        click_row(h, k.row);
        EXPECT_EQ(v.*k.field, before.*k.field);
    }
}

// Rows that act beyond their own option: the whole-recording pie row counts
// the Marked Event pie when it turns on; the filter row opens every axis's
// selection again before the rebuild.
TEST(SettingsRows, PieAndParallelFilterRowsActOnTheirData) {
    // render3d is saved, forced on for the pie part, and put back before the parallel-coordinates
    // part begins.
    InputHarness h;
    const bool view_open = render3d;
    render3d = true;
    const int hist = h.add_instance(4, -1.6, 0.6, 0.3f);
    // The pie is emptied first, so its size after the click comes only from that click's counting.
    pie.clear();
    click_row(h, "which_3d_marked_events_pie_full_ready");
    EXPECT_TRUE(myViz[static_cast<std::size_t>(hist)].whole_recording_pie_on);
    // Turning the whole-recording pie on fills exactly ten entries in this harness's data.
    EXPECT_EQ(pie.size(), 10u) << "the pie was counted";
    pie.clear();
    click_row(h, "which_3d_marked_events_pie_full_ready");
    // The second click turns the option off, and pie, cleared just before, must stay empty.
    EXPECT_TRUE(pie.empty()) << "turning it off counts nothing";
    render3d = view_open;

    // Builds from the pie clicks are dropped, so the single-build check below counts only the
    // filter row.
    h.builds.clear();
    const int pc = h.add_instance(16, 1.0, -0.6, 0.3f);
    Visualisation& v = myViz[static_cast<std::size_t>(pc)];
    // Limits come in pairs per axis: entry 2k is set to 0.25 and entry 2k+1 to −0.5 for the six
    // shown axes. These differ from the reset values 1.0 and −1.0, so the check can see the reset
    // happen.
    for (int k = 0; k < 6; ++k) {
        v.parallel_selection_limits[static_cast<std::size_t>(2 * k)] = 0.25f;
        v.parallel_selection_limits[static_cast<std::size_t>(2 * k + 1)] = -0.5f;
    }
    // Entry 12 is the first limit of axis 6. The expectation after the click is that it keeps
    // 0.25, so only the shown axes' limits are reopened.
    v.parallel_selection_limits[12] = 0.25f;  // axis 6 is not shown: kept
    click_row(h, "which_3d_parallel_coords_filter_by_mark_events_ready");
    // After the click, each shown axis must span −1.0 … 1.0 again: the even entry becomes 1.0 and
    // the odd entry −1.0.
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(v.parallel_selection_limits[static_cast<std::size_t>(2 * k)], 1.0f) << k;
        EXPECT_FLOAT_EQ(v.parallel_selection_limits[static_cast<std::size_t>(2 * k + 1)], -1.0f) << k;
    }
    EXPECT_FLOAT_EQ(v.parallel_selection_limits[12], 0.25f);
    // The filter row rebuilds the parallel-coordinates instance exactly once.
    ASSERT_EQ(h.builds.size(), 1u);
    EXPECT_EQ(h.builds[0], pc);
}

// histogram_style starting at 6 steps to 0, so 6 is the last style and the step wraps. 77 also
// lands on 0, so a value out of range is treated like the end of the cycle.
TEST(SettingsRows, ModesStepRoundAndBackToTheirFirstValue) {
    InputHarness h;
    const int hist = h.add_instance(4, -1.6, 0.6, 0.3f);
    myViz[static_cast<std::size_t>(hist)].histogram_style = 6;
    click_row(h, "which_3d_1d2d_hist_surf_ready");
    EXPECT_EQ(myViz[static_cast<std::size_t>(hist)].histogram_style, 0);
    // One build after the first style click. The total of two at the end of the test comes only
    // from the two style clicks.
    EXPECT_EQ(h.builds.size(), 1u);
    myViz[static_cast<std::size_t>(hist)].histogram_style = 77;  // out of range steps to the first
    click_row(h, "which_3d_1d2d_hist_surf_ready");
    EXPECT_EQ(myViz[static_cast<std::size_t>(hist)].histogram_style, 0);

    // The Dubai instance is added to the same harness, so its clicks add to the builds already
    // recorded for the histogram.
    const int dubai = h.add_instance(5, -1.6, 0.6, 0.3f);
    Visualisation& d = myViz[static_cast<std::size_t>(dubai)];
    // From the instance's starting mode, five clicks must give 2, 3, 4, 5 and then 1. Mode 5 wraps
    // back to 1, not to 0.
    const std::vector<int> expected = {2, 3, 4, 5, 1};
    for (int want : expected) {
        click_row(h, "which_3d_dubai_spike_intensity_blocks_ready");
        EXPECT_EQ(d.dubai_mode, want);
    }
    // The two builds are the two histogram-style clicks; the five Dubai mode clicks must add none.
    EXPECT_EQ(h.builds.size(), 2u) << "the drawing mode is drawing only";
}

// Hover uses strict bounds on the row rectangle in pixels. One pixel inside the left edge is
// hovered but the edge itself is not. On the bottom, bottom−1 is hovered and bottom is not.
TEST(SettingsRows, RowsAreHoveredStrictlyInsideAndOnlyForTheEngagedType) {
    InputHarness h;
    h.add_instance(4, -1.6, 0.6, 0.3f);
    const PixelRect r = h.rect_of("which_3d_1d2d_hist_log_amp_ready");
    // cy is the vertical middle of the rectangle, so only the horizontal edge is tested by the
    // first two moves.
    const double cy = (r.top + r.bottom) / 2;
    h.move(r.left + 1, cy);
    EXPECT_TRUE(which_3d_1d2d_hist_log_amp_ready);
    h.move(r.left, cy);
    EXPECT_FALSE(which_3d_1d2d_hist_log_amp_ready) << "the edge is outside";
    // The corner one pixel in from the right and the bottom is still inside.
    h.move(r.right - 1, r.bottom - 1);
    EXPECT_TRUE(which_3d_1d2d_hist_log_amp_ready);
    // y equal to r.bottom falls outside, the same strict rule as on the left edge.
    h.move(r.right - 1, r.bottom);
    EXPECT_FALSE(which_3d_1d2d_hist_log_amp_ready);

    // A row of another type is not shown: it is never hovered, even where it
    // would stand.
    const PixelPoint sphere = h.centre_of("which_3d_osphere_ground_plane_ready");
    h.move(sphere.x, sphere.y);
    // The engaged instance is type 4, and the orientation-sphere row belongs to type 6, so its
    // flag must stay down.
    EXPECT_FALSE(which_3d_osphere_ground_plane_ready);

    // With the settings menu hidden no row is hovered.
    const PixelPoint log = h.centre_of("which_3d_1d2d_hist_log_amp_ready");
    // controls.settings_menu_shown is a shared flag. It is set back to true a few lines later so
    // later tests see the menu.
    controls.settings_menu_shown = false;
    h.move(log.x, log.y);
    EXPECT_FALSE(which_3d_1d2d_hist_log_amp_ready);
    controls.settings_menu_shown = true;
    // The same point hovers again once the menu is shown, so the earlier false came from the
    // hidden menu and not from the position.
    h.move(log.x, log.y);
    EXPECT_TRUE(which_3d_1d2d_hist_log_amp_ready);
}

// For each listed type, the shown settings rows must fill a column top to bottom at a fixed pitch.
// After kSettingsRowsPerColumn rows the next row starts a new column, level with the first row and
// one kSettingsColumnPitchX to the right. Type 11 is listed last.
TEST(SettingsRows, EveryTypesColumnStacksItsRowsWithoutGapsOrOverlaps) {
    InputHarness h;
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 16, 17, 11}) {
        SCOPED_TRACE(type);
        // Input state is reset before each type, because one harness is reused for all of them.
        test::reset_input_state();
        const int i = h.add_instance(type, -1.6, 0.6, 0.3f);
        const Visualisation& v = myViz[static_cast<std::size_t>(i)];
        // last_top starts far above any row; it is never read for the first row, which only
        // records first_top.
        double last_top = 1e9, first_top = 0, last_x = 0;
        int shown = 0;
        for (const ControlPlace& row : settings_menu_places()) {
            // A row with no shown predicate always counts; a row with one counts only while it
            // returns true.
            if (row.shown != nullptr && !row.shown()) continue;
            // The rectangle is in view units and depends on the harness box and on the instance,
            // so layout may vary with the instance.
            const ViewRect rect = control_place_rect(row, h.box(), &v);
            if (shown == 0) first_top = rect.top();
            // For example, with N rows per column, the row at zero-based position N heads the
            // second column, and the row at 2N heads the third.
            if (shown > 0 && shown % kSettingsRowsPerColumn == 0) {
                // A full column: the next row heads a column to the right, level with the first.
                EXPECT_NEAR(rect.top(), first_top, 1e-9) << row.name;
                EXPECT_NEAR(rect.cx - last_x, kSettingsColumnPitchX, 1e-9) << row.name;
                // rect.left() must be at or right of the previous column's centre plus half a row
                // width. The previous column's right edge therefore does not reach into this one.
                EXPECT_GE(rect.left(), last_x + kSettingsRowHalfWidth) << row.name << ": the columns do not overlap";
            } else if (shown > 0) {
                // Within a column the top falls by exactly kMenuRowPitch from the previous row, so
                // view y grows upward and rows sit without gaps or overlaps.
                EXPECT_NEAR(last_top - rect.top(), kMenuRowPitch, 1e-9) << row.name;
                // Rows of one column share the same centre x.
                EXPECT_NEAR(rect.cx, last_x, 1e-9) << row.name;
            }
            last_top = rect.top();
            last_x = rect.cx;
            ++shown;
        }
        // Every type must show at least two rows.
        EXPECT_GT(shown, 1);
        if (type == 11) {
            // Only type 11 is required to overflow one column.
            EXPECT_GT(shown, kSettingsRowsPerColumn) << "the dead-reckoning rows take two columns";
        }
    }
}

// The instance added with the trailing false is not the one the rows act on. Its
// manual_node_placement is set only to check that the delete row clears it on other instances as
// well.
TEST(SettingsRows, DeletingNodesAtZeroStaysAtZeroAndEndsPlacementEverywhere) {
    InputHarness h;
    const int other = h.add_instance(2, 1.2, 0.6, 0.3f, false);
    myViz[static_cast<std::size_t>(other)].manual_node_placement = true;
    const int i = h.add_instance(2, -1.6, 0.6, 0.3f);
    Visualisation& v = myViz[static_cast<std::size_t>(i)];
    // The node rows act only with clustering on and cluster_mode 1; the last block of the test
    // shows mode 0 makes them do nothing.
    v.clustering_on = true;
    v.cluster_mode = 1;
    v.manual_node_placement = true;
    // Deleting when manual_node_count is 0 must keep it at 0, not go negative. The placement ends
    // on both instances and one build follows.
    click_row(h, "which_3d_kmeans_delete_nodes_ready");
    EXPECT_EQ(v.manual_node_count, 0);
    EXPECT_FALSE(v.manual_node_placement);
    EXPECT_FALSE(myViz[static_cast<std::size_t>(other)].manual_node_placement);
    EXPECT_EQ(h.builds.size(), 1u);

    // With three nodes, a delete removes exactly one, leaving 2; the add-node row turns placement
    // back on first.
    v.manual_node_count = 3;
    click_row(h, "which_3d_kmeans_add_node_ready");
    EXPECT_TRUE(v.manual_node_placement);
    click_row(h, "which_3d_kmeans_delete_nodes_ready");
    EXPECT_EQ(v.manual_node_count, 2);

    // Without clustering in a node mode the node rows do nothing.
    v.cluster_mode = 0;
    // The build count is taken before the inert click, so the check shows that click added no
    // build.
    const auto builds = h.builds.size();
    click_row(h, "which_3d_kmeans_delete_nodes_ready");
    EXPECT_EQ(v.manual_node_count, 2);
    EXPECT_EQ(h.builds.size(), builds);
}

// A right click on the clustering row turns cluster labels on. It leaves clustering itself off and
// causes no build.
TEST(SettingsRows, ClusteringRightClickShowsLabelsWithoutRebuilding) {
    InputHarness h;
    const int i = h.add_instance(2, -1.6, 0.6, 0.3f);
    click_row(h, "which_3d_kmeans_cluster_ready", 0, kRightButton);
    EXPECT_TRUE(myViz[static_cast<std::size_t>(i)].cluster_labels_on);
    EXPECT_FALSE(myViz[static_cast<std::size_t>(i)].clustering_on);
    EXPECT_TRUE(h.builds.empty());
}

// The parallel-coordinates instance is engaged by setting which_3d_engaged to its index plus one,
// after the trace-split fixture exists.
TEST(SettingsRows, CommittingTheParallelFilterRedrawsTheMarkedEventStrip) {
    InputHarness h;
    const int i = h.add_instance(16, -1.6, 0.6, 0.3f);
    tracetest::TraceSplit split(8);
    which_3d_engaged = i + 1;
    // The fill callback gives value 2 at point 5 and 0 at every other point, so point 5 is the
    // only marked one.
    split.fill(87, [](auto p) { return p == 5 ? 2 : 0; });
    // Nothing has been drawn into the Marked Event strip before the Ctrl click.
    ASSERT_EQ(graph_data_d2c_count, 0);
    // Ctrl plus click commits the filter rather than toggling the plain option, and the strip is
    // redrawn once.
    click_row(h, "which_3d_parallel_coords_filter_by_mark_events_ready", kCtrlKey);
    ASSERT_EQ(graph_data_d2c_count, 1);  // point 5 marked
    // The marked point shows with alpha 0.6 and its unmarked neighbour with 0, so the redraw
    // reflects the marks.
    EXPECT_FLOAT_EQ(tracetest::marked_event_alpha_at(5), 0.6f);
    EXPECT_FLOAT_EQ(tracetest::marked_event_alpha_at(4), 0.0f);
}

// Ctrl on the convex-hull row exports on the release instead of toggling the hull. Ctrl+Alt flips
// level_bounce_on, also without toggling the hull or building.
TEST(SettingsRows, ConvexHullRowByModifier) {
    InputHarness h;
    const int i = h.add_instance(4, -1.6, 0.6, 0.3f);
    Visualisation& v = myViz[static_cast<std::size_t>(i)];
    // The export flag is a global shared across tests, so it is lowered before and after.
    which_3d_1d2d_find_convex_hull_ready_export_go = false;
    test::TempFolder folder{"zark_hull_row"};
    test::ScriptedUi ui;
    // A local ControlStore takes the place of input_services().controls until the export has run,
    // and the previous pointer is put back afterwards. The store holds the folder, base name and
    // counter the export reads.
    ControlStore store{control_table(), polled_controls()};
    store.set_text("textBox3", folder.path().string());
    store.set_text("split_filename", "h");
    store.set_text("split_counter", "1");
    ControlStore* previous = input_services().controls;
    input_services().controls = &store;
    vis_ui_port() = &ui;
    // The expected file name puts together split_filename "h", the "_convex_hull_" part and
    // split_counter "1", inside the folder given in textBox3.
    const auto file = folder / "h_convex_hull_1.csv";
    const PixelPoint c = press_row(h, "which_3d_1d2d_find_convex_hull_ready", kCtrlKey);
    // After the press alone the request is raised, but no file exists yet.
    EXPECT_TRUE(which_3d_1d2d_find_convex_hull_ready_export_go) << "the export waits for the release";
    EXPECT_FALSE(std::filesystem::exists(file));
    // The release uses the same Ctrl key as the press. It takes the request, lowers the flag and
    // writes the file.
    h.release(kLeftButton, c.x, c.y, kCtrlKey);
    EXPECT_FALSE(which_3d_1d2d_find_convex_hull_ready_export_go);
    EXPECT_TRUE(std::filesystem::exists(file)) << "the release exports";
    // The control store and UI port are restored before the last click, which needs neither.
    input_services().controls = previous;
    vis_ui_port() = nullptr;
    EXPECT_FALSE(v.convex_hull_on);
    click_row(h, "which_3d_1d2d_find_convex_hull_ready", kCtrlKey | kAltKey);
    EXPECT_TRUE(v.level_bounce_on);
    EXPECT_FALSE(v.convex_hull_on);
    // Neither Ctrl click built anything.
    EXPECT_TRUE(h.builds.empty());
    which_3d_1d2d_find_convex_hull_ready_export_go = false;
}

// A 2D histogram with a 400 × 300 grid. Its divide row turns on data selection rather than bin
// selection and sets both dividers, here 0 and 699.
TEST(SettingsRows, TwoDimensionalSelectionAndTheWholeGridIsCleared) {
    InputHarness h;
    const int i = h.add_instance(4, -1.6, 0.6, 0.3f);
    Visualisation& v = myViz[static_cast<std::size_t>(i)];
    v.hist_2d_on = true;
    v.bins_x = 400;
    v.bins_y = 300;
    click_row(h, "which_3d_toggle_divide_ready");
    EXPECT_TRUE(v.data_selection_on);
    EXPECT_FALSE(v.bins_select_on);
    EXPECT_EQ(v.selection_divider_1, 0);
    EXPECT_EQ(v.selection_divider_2, 699);
    EXPECT_EQ(h.builds.size(), 1u);

    // The selection rows stand in the column only while the reset row is held.
    which_3d_reset_ready_hold = true;
    v.selection_mode = 2;
    // 120000 entries is exactly 400 × 300. Every cell starts selected so the clear shows on each
    // one.
    v.bin_selection.assign(120000, true);
    click_row(h, "which_3d_1d2d_divide_y_ready");
    // The clear must keep the grid at full size and only reset the values.
    ASSERT_EQ(v.bin_selection.size(), 120000u) << "every cell of a 400 × 300 grid";
    for (bool b : v.bin_selection) ASSERT_FALSE(b);

    // In selection mode 2 the divide_x row raises mark_bin_selection and causes the second build.
    click_row(h, "which_3d_1d2d_divide_x_ready");
    EXPECT_TRUE(v.mark_bin_selection);
    EXPECT_EQ(h.builds.size(), 2u);

    v.selection_mode = 0;
    v.islands_found = 3;
    // 9999 is far past the island table. The check on the last slot, kMaxIslands − 1, shows the
    // index is held inside the table.
    v.island_selected = 9999;  // kept inside the island table
    click_row(h, "which_3d_1d2d_divide_y_ready");
    EXPECT_TRUE(v.island_selection[kMaxIslands - 1]);
    // The island selection writes exactly three console lines here.
    EXPECT_EQ(h.console.size(), 3u);
    which_3d_reset_ready_hold = false;
}

// The histogram export row only raises its request on the press and builds nothing. The release
// takes the request and lowers the flag.
TEST(SettingsRows, ExportRowsWaitForTheRelease) {
    InputHarness h;
    h.add_instance(4, -1.6, 0.6, 0.3f);
    which_3d_1d2d_hist_export_ready_go = false;
    const PixelPoint c = press_row(h, "which_3d_1d2d_hist_export_ready");
    EXPECT_TRUE(which_3d_1d2d_hist_export_ready_go);
    EXPECT_TRUE(h.builds.empty());
    h.release(kLeftButton, c.x, c.y);
    EXPECT_FALSE(which_3d_1d2d_hist_export_ready_go) << "the release takes the request";
}

// ---- histogram comparison ----

struct ComparisonFixture {
    // Two type-4 instances with equal 20 × 20 grids. b is added first with the trailing false, and
    // a is added second and engaged. A Ctrl click on a's log row then compares the pair.
    InputHarness h;
    int a, b;
    ComparisonFixture() {
        // b is added first, so it sits at index 0 and a at index 1. The comparison result is
        // expected at index 2.
        b = h.add_instance(4, 1.0, -0.5, 0.3f, false);
        a = h.add_instance(4, -1.6, 0.6, 0.3f);
        // Equal bins on both axes is what lets the comparison start; the next test breaks this
        // with bins_y 21.
        myViz[static_cast<std::size_t>(a)].bins_x = myViz[static_cast<std::size_t>(b)].bins_x = 20;
        myViz[static_cast<std::size_t>(a)].bins_y = myViz[static_cast<std::size_t>(b)].bins_y = 20;
    }
    Visualisation& A() { return myViz[static_cast<std::size_t>(a)]; }
    Visualisation& B() { return myViz[static_cast<std::size_t>(b)]; }
    // The row is looked up again at click time, because a comparison moves instance A and its
    // settings column moves with it.
    void ctrl_click_log() {
        // The comparison moves A; its row is found again where A now stands.
        click_row(h, "which_3d_1d2d_hist_log_amp_ready", kCtrlKey);
    }
};

// A Ctrl click on A's log row links A and B and creates a third instance holding the result.
// Ending the comparison unlinks them but keeps the result.
TEST(HistogramComparison, TwoEqualGridsMakeOneResultThatStaysWhenTheComparisonEnds) {
    ComparisonFixture f;
    f.ctrl_click_log();
    // Three instances exist after the click, and the result is the newest, at index 2.
    ASSERT_EQ(myVizCreated, 3);
    const Visualisation& r = myViz[2];
    EXPECT_TRUE(f.A().link_mode);
    // Ctrl starts the comparison instead of flipping the log amplitude.
    EXPECT_FALSE(f.A().hist_log_on) << "Ctrl does not flip the amplitude";
    EXPECT_EQ(r.vis_type, 4);
    EXPECT_TRUE(r.is_linked);
    // The result records A as mother and B as partner. A and B point at each other, and A also
    // stores the result's ident.
    EXPECT_EQ(r.linked_mother_ident, f.A().vis_ident);
    EXPECT_EQ(r.linked_partner_ident, f.B().vis_ident);
    EXPECT_EQ(f.A().linked_partner_ident, f.B().vis_ident);
    EXPECT_EQ(f.B().linked_mother_ident, f.A().vis_ident);
    EXPECT_EQ(f.A().comparison_result_ident, r.vis_ident);
    // The layout is fixed: the result at view (1.5, 0), A moved to x = −1.5, and all three drawn
    // at scale 0.7.
    EXPECT_FLOAT_EQ(r.screen_pos_x, 1.5f);
    EXPECT_FLOAT_EQ(r.screen_pos_y, 0.0f);
    EXPECT_FLOAT_EQ(r.vis_scale, 0.7f);
    EXPECT_FLOAT_EQ(f.A().screen_pos_x, -1.5f);
    EXPECT_FLOAT_EQ(f.A().vis_scale, 0.7f);
    EXPECT_FLOAT_EQ(f.B().vis_scale, 0.7f);
    EXPECT_EQ(which_3d_engaged, f.a + 1) << "the engaged number is kept";
    ASSERT_EQ(f.h.builds.size(), 1u);
    // Only the result is built, not A or B.
    EXPECT_EQ(f.h.builds[0], 2) << "only the result is built";
    ASSERT_FALSE(f.h.console.empty());
    // The console's last line names B's ident.
    EXPECT_EQ(f.h.console.back(), "This vis linked to vis #" + std::to_string(f.B().vis_ident));

    // The same Ctrl click again ends the comparison. All link fields go back to 0 while
    // myVizCreated stays 3.
    f.ctrl_click_log();
    EXPECT_FALSE(f.A().link_mode);
    EXPECT_EQ(f.A().linked_partner_ident, 0);
    EXPECT_EQ(f.B().linked_mother_ident, 0);
    EXPECT_EQ(f.A().comparison_result_ident, 0);
    EXPECT_EQ(myVizCreated, 3) << "the result stays";
    EXPECT_EQ(which_3d_engaged, f.a + 1);

    // On the result itself, Ctrl flips the normalisation and rebuilds it.
    which_3d_engaged = 3;
    const auto builds = f.h.builds.size();
    click_row(f.h, "which_3d_1d2d_hist_log_amp_ready", kCtrlKey);
    // On the result, Ctrl flips link_normalise instead of starting a new comparison, and rebuilds
    // it once.
    EXPECT_TRUE(myViz[2].link_normalise);
    EXPECT_EQ(myVizCreated, 3);
    EXPECT_EQ(f.h.builds.size(), builds + 1);
}

// Each block builds its own fixture, so the two refusals are tested apart.
TEST(HistogramComparison, NoPartnerOrNoRoomMeansNoComparison) {
    {
        ComparisonFixture f;
        // A bins_y of 21 against 20 makes the grids differ, and no comparison starts.
        f.B().bins_y = 21;
        f.ctrl_click_log();
        EXPECT_FALSE(f.A().link_mode);
        EXPECT_EQ(myVizCreated, 2);
        EXPECT_EQ(f.A().linked_partner_ident, 0);
    }
    {
        ComparisonFixture f;
        // With the limit at 2 and two instances already made, there is no slot for a result. The
        // limit is put back to 18 before the block ends.
        maxNumberOfVisualisations = 2;
        f.ctrl_click_log();
        EXPECT_FALSE(f.A().link_mode) << "no free slot for the result";
        EXPECT_EQ(myVizCreated, 2);
        maxNumberOfVisualisations = 18;
    }
}

// ---- other types' larger rows ----

TEST(SettingsRows, CentripetalTracksBufferAndCtrlClearsAllThreeLists) {
    // Three lists stand in for a centripetal track: points, events and labels. Each plain click on
    // the buffer row adds a track to the buffered lists.
    InputHarness h;
    const int i = h.add_instance(17, -1.6, 0.6, 0.3f);
    Visualisation& v = myViz[static_cast<std::size_t>(i)];
    v.centripetal_points = {1, 2, 3};
    v.centripetal_events = {10};
    v.centripetal_labels = {"a"};
    click_row(h, "which_3d_centripetal_add_to_buffer_ready");
    // After two plain clicks two tracks are buffered, and the console reports the running count.
    click_row(h, "which_3d_centripetal_add_to_buffer_ready");
    EXPECT_EQ(v.buffered_track_points.size(), 2u);
    ASSERT_FALSE(h.console.empty());
    EXPECT_EQ(h.console.back(), "Number of buffered centripetal tracks --> 2");
    // Ctrl empties all three buffered lists at once, not just the points.
    click_row(h, "which_3d_centripetal_add_to_buffer_ready", kCtrlKey);
    EXPECT_TRUE(v.buffered_track_points.empty());
    EXPECT_TRUE(v.buffered_track_events.empty());
    EXPECT_TRUE(v.buffered_track_labels.empty());
    // Buffering after the clear starts counting from 1 again. The row never builds the instance.
    click_row(h, "which_3d_centripetal_add_to_buffer_ready");
    EXPECT_EQ(v.buffered_track_points.size(), 1u);
    EXPECT_EQ(h.console.back(), "Number of buffered centripetal tracks --> 1");
    EXPECT_TRUE(h.builds.empty());
}

TEST(SettingsRows, RoseInterrogationKeepsTheInstanceUpdated) {
    InputHarness h;
    // A second rose instance that is not engaged makes sure the row picks the engaged one.
    h.add_instance(7, 1.0, -0.5, 0.3f, false);
    const int i = h.add_instance(7, -1.6, 0.6, 0.3f);
    which_3d_continuous_update = 0;
    click_row(h, "which_3d_roseplot_interrogate_ready");
    // The continuous-update target is stored one-based, as i + 1, the same way as
    // which_3d_engaged.
    EXPECT_EQ(which_3d_continuous_update, i + 1);
    which_3d_continuous_update = 0;
}

// Type 12 stores its correction angles as text and as a flat list of three numbers per store.
// Applying them needs a stored definition and a loaded split.
TEST(OrientationCorrections, StoringZeroAnglesListsZerosAndCounts) {
    InputHarness h;
    const int i = h.add_instance(12, -1.6, 0.6, 0.3f);
    Visualisation& v = myViz[static_cast<std::size_t>(i)];
    // The shared lists and counter are cleared first, so the counts below come only from this
    // test.
    rotation_correction_strings.clear();
    rotation_correction_definitions.clear();
    global_rotation_correction_counter = 0;
    click_row(h, "which_3d_store_orientation_corrections_ready");
    ASSERT_EQ(rotation_correction_strings.size(), 1u);
    // With all angles zero the text lists three zeros with six decimals.
    EXPECT_EQ(rotation_correction_strings[0], " R = 0.000000, P = 0.000000, Y = 0.000000");
    v.correction_angles = {10.5, -20.25, 30};
    click_row(h, "which_3d_store_orientation_corrections_ready");
    ASSERT_EQ(rotation_correction_strings.size(), 2u);
    // The text lists the angles in reverse: R takes the third angle 30, P the second −20.25 and Y
    // the first 10.5.
    EXPECT_EQ(rotation_correction_strings[1], " R = 30.000000, P = -20.250000, Y = 10.500000");
    EXPECT_EQ(global_rotation_correction_counter, 2);
    EXPECT_EQ(v.stored_corrections, 2);
    // correction_index is zero-based: after two stores it points at the second.
    EXPECT_EQ(v.correction_index, 1);
    // Two stores of three angles give six definition numbers. The second store's numbers sit at 3
    // … 5 in the angles' own order: 10.5 at [3] and 30 at [5].
    ASSERT_EQ(rotation_correction_definitions.size(), 6u);
    EXPECT_FLOAT_EQ(rotation_correction_definitions[3], 10.5f);
    EXPECT_FLOAT_EQ(rotation_correction_definitions[5], 30.0f);
    EXPECT_EQ(h.builds.size(), 2u) << "the XYZ plot is rebuilt after each";

    // Applying needs a stored definition and a loaded split; without them
    // nothing is rotated or rebuilt (no split is loaded here, whatever the
    // tests before left).
    graph_data.release();
    // graph_data.release() a line above leaves no split loaded, whatever earlier tests left
    // behind.
    global_rotation_applied = false;
    const auto builds = h.builds.size();
    global_rotation_correction_counter = 0;
    // Both clicks, one with no stored definition and one with the counter at 2, leave
    // global_rotation_applied false and add no build.
    click_row(h, "which_3d_apply_to_me_orientation_corrections_ready");
    global_rotation_correction_counter = 2;
    click_row(h, "which_3d_apply_to_me_orientation_corrections_ready");
    EXPECT_FALSE(global_rotation_applied);
    EXPECT_EQ(h.builds.size(), builds);
    // Applying to all data without a loaded split marks nothing and asks
    // for no reload.
    load_new_data = false;
    // Applying to all data with no split loaded leaves load_new_data false and adds no build.
    click_row(h, "which_3d_apply_to_all_orientation_corrections_ready");
    EXPECT_FALSE(global_rotation_applied);
    EXPECT_FALSE(load_new_data);
    EXPECT_EQ(h.builds.size(), builds);

    rotation_correction_view_cb_val = false;
    redraw_screen = false;
    // The 2D view row sets its checkbox value and asks for a redraw.
    click_row(h, "which_3d_view_2d_orientation_corrections_ready");
    EXPECT_TRUE(rotation_correction_view_cb_val);
    EXPECT_TRUE(redraw_screen);
    // The shared correction globals are reset so later tests start empty.
    rotation_correction_view_cb_val = false;
    global_rotation_correction_counter = 0;
    rotation_correction_strings.clear();
    rotation_correction_definitions.clear();
}

// The two fly-wire selections exclude each other. The store selection needs new_flywire_2 set.
// Ctrl on the store row keeps the turned vectors.
TEST(OrientationCorrections, SelectingOneFlyWireDeselectsTheOther) {
    InputHarness h;
    h.add_instance(12, -1.6, 0.6, 0.3f);
    which_3d_newflywire_fw1_sel = which_3d_newflywire_fw2_sel = false;
    click_row(h, "which_3d_newflywire_fw1_ready");
    EXPECT_TRUE(which_3d_newflywire_fw1_sel);
    click_row(h, "which_3d_newflywire_fw2_ready");
    EXPECT_TRUE(which_3d_newflywire_fw2_sel);
    EXPECT_FALSE(which_3d_newflywire_fw1_sel);
    // The store selection needs fly-wire records.
    new_flywire_2 = 0;
    which_3d_newflywire_store_sel = false;
    click_row(h, "which_3d_newflywire_store_ready");
    EXPECT_FALSE(which_3d_newflywire_store_sel);
    new_flywire_2 = 1;
    click_row(h, "which_3d_newflywire_store_ready");
    EXPECT_TRUE(which_3d_newflywire_store_sel);
    // Ctrl keeps the turned vectors, each list at its own length.
    Visualisation& v = myViz[0];
    // A 90-unit first angle turns fly-wire 1, whose first vector is the x axis; fly-wire 2 has six
    // numbers and no turn.
    v.flywire1_angles = {90, 0, 0};
    flywire1 = {1, 0, 0};
    flywire2 = {0, 1, 0, 0, 0, 1};
    click_row(h, "which_3d_newflywire_store_ready", kCtrlKey);
    // The saved copies keep each list's own length, 3 and 6.
    ASSERT_EQ(flywire1_copy_save.size(), 3u);
    ASSERT_EQ(flywire2_copy_save.size(), 6u);
    // After the turn the vector's second component has magnitude 1, so the x axis was turned onto
    // the y axis, sign aside.
    EXPECT_NEAR(std::abs(flywire1_copy_save[1]), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(flywire2_copy_save[1], 1.0f) << "fly-wire 2 had no turn";
    // The stored turn's angle is set back to 0 after saving.
    EXPECT_EQ(v.flywire1_angles[0], 0.0);
    EXPECT_TRUE(which_3d_newflywire_store_sel) << "Ctrl does not flip the selection";
    flywire1.clear();
    flywire2.clear();
    flywire1_copy_save.clear();
    flywire2_copy_save.clear();
    new_flywire_2 = 0;
    which_3d_newflywire_fw2_sel = which_3d_newflywire_store_sel = false;
}

// A quarter turn about z as a 4 x 4 matrix (column after column), and its inverse.
std::array<float, 16> quarter_turn_z() { return {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
// The inverse's first column (0, −1, 0, 0) sends x to −y, and its second column (1, 0, 0, 0) sends
// y to x. Multiplied with quarter_turn_z it gives the identity.
std::array<float, 16> quarter_turn_back_z() { return {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The rotation-correction instance's store works out its difference matrix
// again: the turn from its data rotation to its device (or fly-wire)
// rotation becomes its correction rotation, and the press copies follow.
TEST(OrientationCorrections, FlyWireStoreWorksOutTheDifferenceMatrix) {
    struct Case {
        int type;
        std::array<float, 16> data, device;
        std::array<float, 16> correction;  // expected
    };
    const std::array<float, 16> I = kIdentity16;
    const Case cases[] = {
        {12, I, quarter_turn_z(), quarter_turn_z()},
        {12, quarter_turn_z(), quarter_turn_z(), I},
        {12, quarter_turn_z(), I, quarter_turn_back_z()},  // from the data to the device, not back
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        InputHarness h;
        h.add_instance(k.type, -1.6, 0.6, 0.3f);
        // The harness is fresh for each case, so the only instance sits at index 0.
        Visualisation& v = myViz[0];
        new_flywire_2 = 1;
        which_3d_newflywire_store_sel = true;
        flywire1 = {1, 0, 0};
        flywire2 = {0, 1, 0};
        v.rot_corr_rotations[0] = k.data;
        v.rot_corr_rotations[1] = k.device;
        // The correction slot and the press copies are zeroed, so any value found afterwards was
        // written by this store.
        v.rot_corr_rotations[2] = {};
        v.rot_corr_press_rotations = {};
        click_row(h, "which_3d_newflywire_store_ready", kCtrlKey);
        // Each of the 16 entries is compared within 1e-6, since the matrices are floats.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(v.rot_corr_rotations[2][i], k.correction[i], 1e-6f) << i;
        // After the store the press copies must equal all three rotations, the new correction
        // included.
        EXPECT_EQ(v.rot_corr_press_rotations, v.rot_corr_rotations) << "the press copies are refreshed";
        EXPECT_EQ(v.rot_corr_rotations[1], k.device) << "the device rotation itself is kept";
    }
    flywire1.clear();
    flywire2.clear();
    flywire1_copy_save.clear();
    flywire2_copy_save.clear();
    new_flywire_2 = 0;
    which_3d_newflywire_fw2_sel = which_3d_newflywire_store_sel = false;
}

// Accepting the point compass's split: its trial offsets join the hard-iron
// offsets, the split is read again (not for an own .raw file), the trial
// offsets return to 0 and the boxes show the new offsets.
TEST(MagnetometerCorrection, CompassSplitAcceptAddsTheTrialOffsets) {
    for (const int raw_file : {0, 1}) {
        SCOPED_TRACE(raw_file);
        InputHarness h;
        h.add_instance(10, -1.6, 0.6, 0.3f);
        // The row's press with its hover flag raised (the compass-points
        // panel does not place the row yet).
        const auto accept = [&h] {
            const PixelPoint at = h.pixel_of_view(-1.0, -1.0);
            which_3d_mag_compass_points_split_accept_ready = true;
            h.press(kLeftButton, at.x, at.y);
            h.release(kLeftButton, at.x, at.y);
        };
        Visualisation& v = myViz[0];
        v.mag_trial_offset_x = 15;
        v.mag_trial_offset_y = -20;
        v.mag_trial_offset_z = 5;
        // 100 + 15 = 115, 200 + (−20) = 180 and −300 + 5 = −295 are the sums checked after the
        // accept.
        magxoff = 100;
        magyoff = 200;
        magzoff = -300;
        raw = raw_file;
        load_new_data = false;
        current_split = 3;
        selecting_data_split_value = 0;
        accept();
        EXPECT_EQ(magxoff, 115);
        EXPECT_EQ(magyoff, 180);
        EXPECT_EQ(magzoff, -295);
        EXPECT_EQ(v.mag_trial_offset_x, 0);
        EXPECT_EQ(v.mag_trial_offset_y, 0);
        EXPECT_EQ(v.mag_trial_offset_z, 0);
        // With raw 0 a reload is asked for, and the split to select is set to current_split, 3.
        // With raw 1 neither happens.
        EXPECT_EQ(load_new_data, raw_file == 0);
        EXPECT_EQ(selecting_data_split_value, raw_file == 0 ? 3 : 0);
        // The text boxes show the new offsets as plain integers.
        EXPECT_EQ(given_text("geomag_offset_x_tb", ""), "115");
        EXPECT_EQ(given_text("geomag_offset_z_tb", ""), "-295");
        // A second accept adds nothing more.
        accept();
        EXPECT_EQ(magxoff, 115);
    }
    // The shared magnetometer and split globals go back to zero for later tests.
    raw = 0;
    load_new_data = false;
    magxoff = magyoff = magzoff = 0;
    current_split = 0;
}

// The bookmark-selection row toggles which_3d_mag_corr_bm_selection between 0 and 1. The two
// checkboxes follow it. Shift alone shows the clip-correction line instead.
TEST(MagnetometerCorrection, TheBookmarkSelectionSwitchesOnAndOff) {
    InputHarness h;
    h.add_instance(6, -1.6, 0.6, 0.3f);
    which_3d_mag_corr_bm_selection = 0;
    mag_corr_insufficient_data_warning_given = true;
    // One entry of ab_quat is changed, so the identity check afterwards shows the click reset it.
    ab_quat[1] = 0.5f;
    click_row(h, "which_3d_bkgd_mag_corr_ready");
    EXPECT_EQ(which_3d_mag_corr_bm_selection, 1);
    EXPECT_FALSE(mag_corr_insufficient_data_warning_given);
    EXPECT_EQ(ab_quat, kIdentity16);
    EXPECT_EQ(mag_corr_quat, kIdentity16);
    // Turning the selection on leaves no instance engaged.
    EXPECT_EQ(which_3d_engaged, 0) << "nothing stays engaged";
    for (const char* box :
         {"opengl_mag_find_method_enable_bookmark_selection_cb", "opengl_mag_find_method_switch_2nd_visual_cb"})
        EXPECT_EQ(given_value(box, -1), 1) << box << " follows the selection";

    // The ellipsoid-stage flags are raised so the off click can be seen clearing them.
    mag_calibration_work.end_found = true;
    which_3d_mag_corr_stage2_ready = true;
    click_row(h, "which_3d_bkgd_mag_corr_ready");
    EXPECT_EQ(which_3d_mag_corr_bm_selection, 0);
    EXPECT_FALSE(mag_calibration_work.end_found) << "switching off leaves the ellipsoid stage";
    EXPECT_FALSE(which_3d_mag_corr_stage2_ready);
    for (const char* box :
         {"opengl_mag_find_method_enable_bookmark_selection_cb", "opengl_mag_find_method_switch_2nd_visual_cb"})
        EXPECT_EQ(given_value(box, -1), 0) << box << " follows the selection";

    // Shift alone shows the clip-correction line instead.
    mag_clip_correct_line_vector_show = 0;
    // The Shift click is written out step by step rather than through click_row, with the move
    // first so the row is hovered.
    const PixelPoint c = h.centre_of("which_3d_bkgd_mag_corr_ready");
    h.move(c.x, c.y);
    h.press(kLeftButton, c.x, c.y, kShiftKey);
    h.release(kLeftButton, c.x, c.y, kShiftKey);
    EXPECT_EQ(mag_clip_correct_line_vector_show, 1);
    // Shift leaves the bookmark selection as it was.
    EXPECT_EQ(which_3d_mag_corr_bm_selection, 0);
    mag_clip_correct_line_vector_show = 0;
}

// The whole-file magnetometry row of a dead-reckoning instance (its place
// comes with the instance's settings panel, so the flag is raised here as the
// hover would): a plain click flips the display and builds the arrays again
// (none without an analysed recording, so no "All done!"); Ctrl + click shows
// or hides the chunk whose sphere is brought forward, and the indicator turns
// that chunk's line green or red.
TEST(MagnetometerCorrection, WholeFileRowFlipsItsDisplayAndCtrlTheForwardChunk) {
    InputHarness h;
    const int i = h.add_instance(11, 0.0, 0.0, 0.3f);
    V& v = myViz[static_cast<std::size_t>(i)];
    // press raises the row's flag, presses and releases at a fixed pixel, then lowers the flag.
    // The pixel does not matter, and the flag does not outlive the press.
    const auto press = [&](std::uint32_t mods) {
        which_3d_all_mag_alignment_ready = true;
        h.press(kLeftButton, 10, 10, mods);
        h.release(kLeftButton, 10, 10, mods);
        which_3d_all_mag_alignment_ready = false;
    };
    v.dr_whole_file_shown = false;
    press(0);
    EXPECT_TRUE(v.dr_whole_file_shown);
    // With no analysed recording the plain click builds no arrays, and defined_total_mag_dr_data
    // stays 0.
    EXPECT_EQ(defined_total_mag_dr_data, 0) << "no recording to read";
    EXPECT_TRUE(std::find(h.console.begin(), h.console.end(), "All done!") == h.console.end());

    // Arrays of 4 chunks, the first shown.
    dr_whole_file = {};
    dr_whole_file.loaded_select.assign(1000, false);
    dr_whole_file.loaded_select[0] = true;
    dr_whole_file.kept = 40;
    dr_whole_file.chunk = 10;
    defined_total_mag_dr_data = 1;
    // indicator_colours holds eight numbers per chunk, two ends of red, green, blue and alpha. A
    // line counts as green when the first end's green exceeds its red.
    const auto line_is_green = [](std::size_t k) {
        // Per end r, g, b, a: green where the chunk is shown.
        return dr_whole_file.indicator_colours.at(8 * k + 1) > dr_whole_file.indicator_colours.at(8 * k);
    };
    struct Case {
        std::int32_t position;
        std::size_t chunk;
        bool shown_after;
    };
    // Positions 0 … −3 pick chunks 0 … 3. Position 0 hides chunk 0, and position −2 shows chunk 2
    // and then hides it again. Positions 1 and −5000, outside that range, leave chunk 0 hidden.
    const Case cases[] = {{0, 0, false}, {-2, 2, true}, {-2, 2, false}, {1, 0, false}, {-5000, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        v.dr_whole_file_sphere_position = c.position;
        const bool shown_before = v.dr_whole_file_shown;
        press(kCtrlKey);
        // Ctrl never changes dr_whole_file_shown; only the chunk's own entry changes.
        EXPECT_EQ(v.dr_whole_file_shown, shown_before) << "Ctrl leaves the display alone";
        EXPECT_EQ(static_cast<bool>(dr_whole_file.loaded_select[c.chunk]), c.shown_after);
        // The colour is checked only for positions that map to one of the four chunks.
        if (c.position <= 0 && c.position > -4) {
            EXPECT_EQ(line_is_green(c.chunk), c.shown_after);
        }
    }
    // The shared whole-file state is reset for later tests.
    defined_total_mag_dr_data = 0;
    dr_whole_file = {};
}

// The hover flag is raised, but with which_3d_engaged at 0 the click changes no option and builds
// nothing.
TEST(SettingsRows, RowsNeedAnEngagedInstance) {
    InputHarness h;
    const int i = h.add_instance(4, -1.6, 0.6, 0.3f);
    const PixelPoint c = h.centre_of("which_3d_1d2d_hist_log_amp_ready");
    h.move(c.x, c.y);
    ASSERT_TRUE(which_3d_1d2d_hist_log_amp_ready);
    which_3d_engaged = 0;
    h.press(kLeftButton, c.x, c.y);
    h.release(kLeftButton, c.x, c.y);
    EXPECT_FALSE(myViz[static_cast<std::size_t>(i)].hist_log_on);
    EXPECT_TRUE(h.builds.empty());
}

// The dead-reckoning rows: each flips its own option of the engaged
// instance, the ones that compare with GPS fixes only while fixes are
// loaded; the caption follows; the hairs are drawn without a rebuild.
TEST(SettingsRows, DeadReckoningRowsFlipTheirOptionsAndNeedGpsWhereTheyCompareWithIt) {
    // One dead-reckoning switch: the row, its field in DrSettings, whether it needs GPS fixes, how
    // many builds a working click gives, and its caption once on.
    struct DrCase {
        const char* row;
        bool DrSettings::*field;
        bool needs_gps;
        int builds;
        const char* on_caption;
    };
    const DrCase cases[] = {
        {"which_3d_dr_gps_correction_ready", &DrSettings::gps_correction, true, 1, "GPS correction (enabled)"},
        {"which_3d_dr_gps_vedba_gps_spd_ready", &DrSettings::show_speed_graph, true, 1,
         "Show VeDBA vs GPS speed graph (enabled) Zero BL"},
        {"which_3d_dr_graph_bearing_range_error_ready", &DrSettings::error_graph, true, 1,
         "Graph Bearing / Range error (enabled)"},
        {"which_3d_dr_correction_hairs_ready", &DrSettings::correction_hairs, false, 0,
         "Left click to toggle correction hairs (enabled)"},
        {"which_3d_dr_show_bookmark_categories_ready", &DrSettings::bookmark_badges, false, 1,
         "Show bookmark category markers (enabled)"},
    };
    // The caption comes from the index of the shown row with that name. A hidden or absent row
    // gives "(not shown)", so a caption check fails clearly if the row leaves the column.
    const auto caption_of = [](const char* row, const Visualisation& v) {
        const auto rows = settings_menu_places();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == row && rows[i].shown && rows[i].shown()) return settings_row_caption(i, v);
        return std::string("(not shown)");
    };
    const int gps_before = GPS_coords;
    for (const DrCase& k : cases) {
        // Each row is tried with 0 and with 4 GPS fixes. The rows that need GPS must act only with
        // 4.
        for (const int fixes : {0, 4}) {
            SCOPED_TRACE(std::string(k.row) + " with " + std::to_string(fixes) + " fixes");
            GPS_coords = fixes;
            InputHarness h;
            const int i = h.add_instance(11, -1.6, 0.6, 0.3f);
            Visualisation& v = myViz[static_cast<std::size_t>(i)];
            const DrSettings before = v.dr;
            click_row(h, k.row);
            // A row acts when fixes are loaded or when it does not need them. For example, the
            // correction-hairs row acts with 0 fixes, while the GPS-correction row does not.
            const bool acts = fixes > 0 || !k.needs_gps;
            // The expected value is the flipped field when the row acts, and the unchanged field
            // when it does not.
            EXPECT_EQ(v.dr.*k.field, acts ? !(before.*k.field) : before.*k.field);
            // An inert click builds nothing, and a working one builds exactly its table count; the
            // hairs build none.
            EXPECT_EQ(static_cast<int>(h.builds.size()), acts ? k.builds : 0);
            if (acts) { EXPECT_EQ(caption_of(k.row, v), k.on_caption); }
            // Every other switch in the table must keep its value.
            for (const DrCase& other : cases)
                if (other.field != k.field) { EXPECT_EQ(v.dr.*other.field, before.*other.field) << other.row; }
        }
    }
    // Off, and the speed graph's axes not from zero.
    InputHarness h;
    // A fresh instance shows the "(disabled)" caption. The " Zero BL" suffix appears only while
    // speed_graph_zero_baseline is set, so clearing it drops the suffix from the enabled caption.
    Visualisation& v = myViz[static_cast<std::size_t>(h.add_instance(11, -1.6, 0.6, 0.3f))];
    EXPECT_EQ(caption_of("which_3d_dr_gps_vedba_gps_spd_ready", v), "Show VeDBA vs GPS speed graph (disabled)");
    v.dr.show_speed_graph = true;
    v.dr.speed_graph_zero_baseline = false;
    EXPECT_EQ(caption_of("which_3d_dr_gps_vedba_gps_spd_ready", v), "Show VeDBA vs GPS speed graph (enabled)");
    EXPECT_EQ(caption_of("which_3d_dr_correction_hairs_ready", v), "Left click to toggle correction hairs (disabled)");
    // GPS_coords is shared; its value from before the test is put back.
    GPS_coords = gps_before;
}

// The remaining dead-reckoning rows: (row, click or wheel notches, keys) →
// (the value after, built again at the next frame or not). A burst of wheel
// notches between two frames builds the instance once.
TEST(SettingsRows, DeadReckoningRowTable) {
    using Get = double (*)(const Visualisation&);
    // One table row: a label, the row, the wheel notches (0 means a left click), the keys, a setup
    // step, a getter for the value to check, the expected value, and whether a rebuild must be
    // pending.
    struct Case {
        const char* what;
        const char* row;
        int notches;  // 0: a left click
        std::uint32_t mods;
        void (*prepare)(Visualisation&);
        Get value;
        double want;
        bool rebuild;
    };
    // Cases with no setup use this no-op.
    const auto none = [](Visualisation&) {};
    // Several entries test limits: pitch threshold down to 0, pressure stepping up to 100, stalk
    // step at least 10, label decimals at 3, wind multiplier at least 1 and the Marked Event value
    // within 1 … 9. The continuous run's last split stays between current_split and
    // number_of_splits_in_file: from 2, +30 gives 5, and from 4, −30 gives 3.
    const Case cases[] = {
        {"3D off", "which_3d_dr_use_pitch_ready", 0, 0, none, [](const Visualisation& v) { return double(v.dr.three_d); }, 0, true},
        {"shadow off by the wheel", "which_3d_dr_use_pitch_ready", 1, 0, none, [](const Visualisation& v) { return double(v.dr.shadow); }, 0, false},
        {"mono shadow (Ctrl)", "which_3d_dr_use_pitch_ready", 1, kCtrlKey, none, [](const Visualisation& v) { return double(v.dr.shadow_mono); }, 1, false},
        {"mono place (Shift)", "which_3d_dr_use_pitch_ready", 1, kShiftKey, none, [](const Visualisation& v) { return double(v.dr.shadow_mono_position); }, 0.01, false},
        {"colour by wraps down", "which_3d_dr_colour_by_alt_ready", -1, 0, [](Visualisation& v) { v.dr.colour_by = 6; }, [](const Visualisation& v) { return double(v.dr.colour_by); }, 0, true},
        {"colour by wraps up", "which_3d_dr_colour_by_alt_ready", 1, 0, [](Visualisation& v) { v.dr.colour_by = 0; }, [](const Visualisation& v) { return double(v.dr.colour_by); }, 6, true},
        {"mono colour mode", "which_3d_dr_colour_by_alt_ready", 0, 0, none, [](const Visualisation& v) { return double(v.colour_by_channel); }, 0, true},
        {"ground grid (no rebuild)", "which_3d_dr_ground_grid_ready", 0, 0, none, [](const Visualisation& v) { return double(v.dr.ground_grid); }, 1, false},
        {"solid grid intensity", "which_3d_dr_solid_grid_ready", 10, 0, none, [](const Visualisation& v) { return double(v.dr.solid_grid_intensity); }, 10, false},
        {"altitude mode 1 → 2", "which_3d_dr_pressure_not_pitch_ready", 0, 0, none, [](const Visualisation& v) { return double(v.dr.altitude_mode); }, 2, true},
        {"altitude mode 3 → 1", "which_3d_dr_pressure_not_pitch_ready", 0, 0, [](Visualisation& v) { v.dr.altitude_mode = 3; }, [](const Visualisation& v) { return double(v.dr.altitude_mode); }, 1, true},
        {"pressure inverted", "which_3d_dr_pressure_not_pitch_ready", 1, 0, none, [](const Visualisation& v) { return double(v.dr.pressure_inverted); }, 1, true},
        {"pitch threshold (mode 2)", "which_3d_dr_pressure_not_pitch_ready", -20, 0, [](Visualisation& v) { v.dr.altitude_mode = 2; }, [](const Visualisation& v) { return double(v.dr.pitch_threshold); }, 0, true},
        {"pressure stepping (Ctrl)", "which_3d_dr_pressure_not_pitch_ready", 200, kCtrlKey, none, [](const Visualisation& v) { return double(v.dr.pressure_stepping); }, 100, true},
        {"vertical scale", "which_3d_dr_vertical_scale_ready", 100, 0, none, [](const Visualisation& v) { return double(v.dr.vertical_scale); }, 100, true},
        {"stack 1 → 2 (no rebuild)", "which_3d_dr_show_stack_ready", 0, 0, none, [](const Visualisation& v) { return double(v.dr.stack_display); }, 2, false},
        {"stack 2 → 0", "which_3d_dr_show_stack_ready", 0, 0, [](Visualisation& v) { v.dr.stack_display = 2; }, [](const Visualisation& v) { return double(v.dr.stack_display); }, 0, false},
        {"stalk step (Ctrl) at least 10", "which_3d_dr_show_stack_ready", 5, kCtrlKey, none, [](const Visualisation& v) { return double(v.dr.stack_thinning); }, 10, false},
        {"graph mode 2 → 0", "which_3d_dr_height_graph_ready", 0, 0, [](Visualisation& v) { v.dr.graph_mode = 2; }, [](const Visualisation& v) { return double(v.dr.graph_mode); }, 0, true},
        {"graph offset (no rebuild)", "which_3d_dr_height_graph_ready", 1000, 0, none, [](const Visualisation& v) { return double(v.dr.height_graph_offset); }, 5, false},
        {"label decimals low", "which_3d_dr_long_lat_labels_ready", -100, 0, none, [](const Visualisation& v) { return double(v.dr.label_decimals); }, 3, true},
        {"labels off (no rebuild)", "which_3d_dr_long_lat_labels_ready", 0, 0, none, [](const Visualisation& v) { return double(v.dr.long_lat_labels); }, 0, false},
        {"limits locked (Ctrl)", "which_3d_dr_long_lat_labels_ready", 0, kCtrlKey, none, [](const Visualisation& v) { return double(v.dr.lock_limits); }, 1, false},
        {"plates 3 → 0 (Ctrl)", "which_3d_dr_backing_ready", 1, kCtrlKey, [](Visualisation& v) { v.dr.plates = 3; }, [](const Visualisation& v) { return double(v.dr.plates); }, 0, false},
        {"plates 0 → 1 (Ctrl)", "which_3d_dr_backing_ready", -1, kCtrlKey, none, [](const Visualisation& v) { return double(v.dr.plates); }, 1, false},
        {"solid backing", "which_3d_dr_backing_ready", 1, 0, none, [](const Visualisation& v) { return double(v.dr.solid_backing); }, 1, false},
        {"backing off", "which_3d_dr_backing_ready", 0, 0, none, [](const Visualisation& v) { return double(v.dr.backing); }, 0, false},
        {"scale bar length", "which_3d_dr_scale_bar_ready", 300, 0, none, [](const Visualisation& v) { return double(v.dr.scale_bar_length); }, 4, false},
        {"GPS point size", "which_3d_dr_gps_line_thickness_ready", 30, 0, none, [](const Visualisation& v) { return double(v.dr.gps_point_size); }, 10, true},
        {"GPS undersample", "which_3d_dr_gps_stepping_ready", 6, 0, none, [](const Visualisation& v) { return double(v.dr.gps_undersample); }, 7, true},
        {"wind multiplier at least 1", "which_3d_dr_wind_vector_ready", -30, 0, none, [](const Visualisation& v) { return v.dr.wind_multiplier; }, 1, true},
        {"first/last off resets undersample", "which_3d_dr_gps_first_last_only_ready", 0, 0, [](Visualisation& v) { v.dr.gps_first_last_only = true; v.dr.gps_undersample = 9; }, [](const Visualisation& v) { return double(v.dr.gps_undersample); }, 1, true},
        {"ground truth value", "which_3d_dr_gps_ground_truth_marked_events_ready", 60, 0, none, [](const Visualisation& v) { return double(v.dr.ground_truth_me_value); }, 10, true},
        {"DEM (no rebuild)", "which_3d_dr_DEM_ready", 0, 0, none, [](const Visualisation& v) { return double(v.dr.dem); }, 1, false},
        {"ring height (no rebuild)", "which_3d_dr_vector_ring_cross_ready", 3, 0, none, [](const Visualisation& v) { return double(v.dr.ring_height); }, 0.03, false},
        {"manual minimum altitude (Ctrl + Shift)", "which_3d_dr_define_long_lat_alt_ready", 0, kCtrlKey | kShiftKey, none, [](const Visualisation& v) { return double(v.dr.use_manual_min_alt); }, 1, true},
        {"continuous run's last split, up to the recording's last", "which_3d_dr_cont_calc_and_export_to_split_ready", 30, 0, [](Visualisation& v) { number_of_splits_in_file = 5; v.dr.continuous_target_split = 2; }, [](const Visualisation& v) { return double(v.dr.continuous_target_split); }, 5, true},
        {"continuous run's last split, down to the loaded one", "which_3d_dr_cont_calc_and_export_to_split_ready", -30, 0, [](Visualisation& v) { number_of_splits_in_file = 5; current_split = 3; v.dr.continuous_target_split = 4; }, [](const Visualisation& v) { return double(v.dr.continuous_target_split); }, 3, true},
        {"turning points' Marked Event value (Ctrl + Shift)", "which_3d_dr_turning_points_ready", 2, kCtrlKey | kShiftKey, none, [](const Visualisation& v) { return double(v.dr_tp_mark_value); }, 3, true},
        {"turning points' Marked Event value at most 9", "which_3d_dr_turning_points_ready", 5, kCtrlKey | kShiftKey, [](Visualisation& v) { v.dr_tp_mark_value = 8; }, [](const Visualisation& v) { return double(v.dr_tp_mark_value); }, 9, true},
        {"turning points' Marked Event value at least 1", "which_3d_dr_turning_points_ready", -20, kCtrlKey | kShiftKey, [](Visualisation& v) { v.dr_tp_mark_value = 4; }, [](const Visualisation& v) { return double(v.dr_tp_mark_value); }, 1, true},
        {"turning points' threshold leaves the Marked Event value", "which_3d_dr_turning_points_ready", 2, 0, [](Visualisation& v) { v.dr_tp_mark_value = 4; }, [](const Visualisation& v) { return double(v.dr_tp_mark_value); }, 4, false},
        {"continuous run's last split, one notch", "which_3d_dr_cont_calc_and_export_to_split_ready", 1, 0, [](Visualisation& v) { number_of_splits_in_file = 5; current_split = 1; v.dr.continuous_target_split = 2; }, [](const Visualisation& v) { return double(v.dr.continuous_target_split); }, 3, true},
    };
    // number_of_splits_in_file and current_split are saved because some setup steps change them.
    // Both are restored after each case.
    const int splits_before = number_of_splits_in_file, split_before = current_split;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        InputHarness h;
        const int i = h.add_instance(11, -1.6, 0.6, 0.3f);
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        k.prepare(v);
        // Rebuilds pending from creating the instance are run off first, so the pending flag
        // checked below comes only from this row.
        run_instance_rebuilds({});
        if (k.notches == 0) {
            click_row(h, k.row, k.mods);
        } else {
            const PixelPoint c = h.centre_of(k.row);
            h.move(c.x, c.y);
            // The wheel is sent at the row's centre after a move, so the row is hovered when the
            // notches arrive.
            h.wheel(k.notches, c.x, c.y, k.mods);
        }
        EXPECT_NEAR(k.value(v), k.want, 1e-6);
        // The row only marks the instance. The "no rebuild" entries must leave nothing pending.
        EXPECT_EQ(instance_rebuild_pending(i), k.rebuild);
        // No builder runs during the input itself; building waits for run_instance_rebuilds at the
        // frame.
        EXPECT_TRUE(h.builds.empty()) << "built at the frame, not at once";
        // Any pending rebuild is run off, so the next case starts with none.
        run_instance_rebuilds({});
        number_of_splits_in_file = splits_before, current_split = split_before;
    }

    // A burst of notches: one build at the frame; the track untouched by "no rebuild" rows.
    InputHarness h;
    const int i = h.add_instance(11, -1.6, 0.6, 0.3f);
    const PixelPoint c = h.centre_of("which_3d_dr_vertical_scale_ready");
    h.move(c.x, c.y);
    // Five single notches arrive before any frame and leave vertical_scale at 55.
    for (int k = 0; k < 5; ++k) h.wheel(-1, c.x, c.y);
    EXPECT_EQ(myViz[static_cast<std::size_t>(i)].dr.vertical_scale, 55);
    std::vector<int> built;
    // One run at the frame builds the instance once, not five times. It returns the count of
    // instances built.
    EXPECT_EQ(run_instance_rebuilds([&built](int vis) {
                  built.push_back(vis);
                  return true;
              }),
              1);
    EXPECT_EQ(built, std::vector<int>{i});
}

// The dialog rows open their dialog at the pointer (the start and minimum
// altitude 0.25 below it, the threshold 0.4) or close it, and change no
// setting; the continuous row refuses a track that ends before 75% of the
// split with its message and asks for no run.
TEST(SettingsRows, DeadReckoningDialogAndContinuousRows) {
    // One dialog row: the row, its keys, the global that records whether its dialog is open, and
    // how far below the pointer the dialog is placed.
    struct Case {
        const char* row;
        std::uint32_t mods;
        std::int32_t* open;
        double below;
    };
    const Case cases[] = {
        {"which_3d_dr_vedba_threshold_coeff_ready", 0, &which_3d_view_dr_threshold_coeff, 0.4},
        {"which_3d_dr_define_long_lat_alt_ready", 0, &which_3d_dr_define_long_lat_alt, 0.25},
        {"which_3d_dr_define_long_lat_alt_ready", kCtrlKey, &which_3d_dr_define_min_alt, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.mods ? " with Ctrl" : ""));
        InputHarness h;
        const int i = h.add_instance(11, -1.6, 0.6, 0.3f);
        const Visualisation& v = myViz[static_cast<std::size_t>(i)];
        run_instance_rebuilds({});
        // All three dialog globals are zeroed, so the sum check below shows that only this row's
        // dialog opened.
        which_3d_view_dr_threshold_coeff = which_3d_dr_define_long_lat_alt = which_3d_dr_define_min_alt = 0;
        const bool min_alt = v.dr.use_manual_min_alt;
        click_row(h, c.row, c.mods);
        EXPECT_EQ(*c.open, 1);
        EXPECT_EQ(which_3d_view_dr_threshold_coeff + which_3d_dr_define_long_lat_alt + which_3d_dr_define_min_alt, 1)
            << "only its own dialog";
        const PixelPoint at = h.centre_of(c.row);
        // The dialog position is the pointer in view units: x = (pixel x − 450) / 200 and y = (300
        // − pixel y) / 200 − below. For a pointer at (650, 100) on the altitude row this gives x =
        // 1.0 and y = 1.0 − 0.25 = 0.75.
        EXPECT_NEAR(which_3d_limits_dialog_x, (at.x - 450) / 200.0, 1e-9);
        EXPECT_NEAR(which_3d_limits_dialog_y, (300 - at.y) / 200.0 - c.below, 1e-9);
        // Opening a dialog leaves no rebuild pending and does not change use_manual_min_alt.
        EXPECT_FALSE(instance_rebuild_pending(i)) << "a dialog changes no setting";
        EXPECT_EQ(v.dr.use_manual_min_alt, min_alt);
        // The same click with the same keys closes the dialog it opened.
        click_row(h, c.row, c.mods);
        EXPECT_EQ(*c.open, 0) << "a second click closes it";
    }
    // The continuous row: captioned with its last split; an instance that
    // has no track at 75% of the split is refused with the message.
    InputHarness h;
    test::ScriptedUi ui;
    vis_ui_port() = &ui;
    const int i = h.add_instance(11, -1.6, 0.6, 0.3f);
    Visualisation& v = myViz[static_cast<std::size_t>(i)];
    // The caption carries continuous_target_split, so 7 appears as "split 7".
    v.dr.continuous_target_split = 7;
    const auto rows = settings_menu_places();
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (rows[k].name == "which_3d_dr_cont_calc_and_export_to_split_ready" && rows[k].shown && rows[k].shown()) {
            EXPECT_EQ(settings_row_caption(k, v), "Continuous calc of DR from this point and export to split 7");
        }
    // The request is emptied first, so pending can only come from this click.
    dr_continuous_export_request = {};
    click_row(h, "which_3d_dr_cont_calc_and_export_to_split_ready");
    // The scripted UI records exactly one message, kDrContinuousMessage. No continuous run is
    // requested.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, kDrContinuousMessage);
    EXPECT_FALSE(dr_continuous_export_request.pending);
    vis_ui_port() = nullptr;
    run_instance_rebuilds({});
}

// Turning points are found by one instance at a time; Ctrl + Alt switches
// their interrogation; the wheel moves the angle threshold within 10 … 80 and,
// with Shift, the markers' radius (at least 0.01).
TEST(SettingsRows, DeadReckoningTurningPointsRow) {
    // The trace-split fixture provides 200 points and starts with trace group 25 hidden; the check
    // makes that a precondition.
    tracetest::TraceSplit split(200);
    ASSERT_FALSE(trace_group_enabled(25)) << "the turning-point trace group starts hidden";
    InputHarness h;
    const int other = h.add_instance(11, 1.6, 0.6, 0.3f);
    const int i = h.add_instance(11, -1.6, 0.6, 0.3f);
    Visualisation& a = myViz[static_cast<std::size_t>(i)];
    Visualisation& b = myViz[static_cast<std::size_t>(other)];
    // b starts with the search and interrogation on, so the test can check that turning a on
    // clears both on b.
    b.dr_turning_points = b.dr_tp_interrogate = true;
    // The caption is looked up on instance a by the row's index among the shown rows.
    const auto caption = [&] {
        const auto rows = settings_menu_places();
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (rows[k].name == "which_3d_dr_turning_points_ready" && rows[k].shown && rows[k].shown())
                return settings_row_caption(k, a);
        return std::string("(no row)");
    };
    EXPECT_EQ(caption(), "Left click to find turning points (disabled)");
    click_row(h, "which_3d_dr_turning_points_ready");
    EXPECT_TRUE(a.dr_turning_points);
    // Turning the search on also sets store_in_main_array and shows trace group 25 in the 2D
    // traces.
    EXPECT_TRUE(a.dr.store_in_main_array) << "the track goes to the main array";
    EXPECT_FALSE(b.dr_turning_points) << "one instance at a time";
    EXPECT_FALSE(b.dr_tp_interrogate);
    EXPECT_TRUE(trace_group_enabled(25)) << "the 2D traces show the turning points";
    EXPECT_EQ(caption(), "Left click to find turning points (enabled)");
    // Ctrl+Alt turns interrogation on without turning the search off. Ctrl alone sets
    // dr_tp_one_per_second.
    click_row(h, "which_3d_dr_turning_points_ready", kCtrlKey | kAltKey);
    EXPECT_TRUE(a.dr_tp_interrogate);
    EXPECT_TRUE(a.dr_turning_points) << "Ctrl + Alt leaves the search on";
    click_row(h, "which_3d_dr_turning_points_ready", kCtrlKey);
    EXPECT_TRUE(a.dr_tp_one_per_second);
    // A plain click turns the search off and ends the interrogation with it.
    click_row(h, "which_3d_dr_turning_points_ready");
    EXPECT_FALSE(a.dr_turning_points);
    EXPECT_FALSE(a.dr_tp_interrogate) << "switching off ends the interrogation too";

    // turning_point_angle_threshold is a global; its value is saved and put back after the wheel
    // checks.
    const double threshold = turning_point_angle_threshold;
    const PixelPoint c = h.centre_of("which_3d_dr_turning_points_ready");
    h.move(c.x, c.y);
    struct Wheel {
        int notches;
        std::uint32_t mods;
        double threshold;
        float size;
    };
    turning_point_angle_threshold = 30;
    a.dr_tp_marker_size = 0.02f;
    // From 30, five notches give 35. 100 more notches stop at 80, and −200 stop at 10. With Shift
    // the marker size moves instead: ten notches take it from 0.02 to 0.05, and −100 stop at 0.01,
    // while the threshold stays at 10.
    for (const Wheel& w : {Wheel{5, 0, 35, 0.02f}, Wheel{100, 0, 80, 0.02f}, Wheel{-200, 0, 10, 0.02f},
                           Wheel{10, kShiftKey, 10, 0.05f}, Wheel{-100, kShiftKey, 10, 0.01f}}) {
        h.wheel(w.notches, c.x, c.y, w.mods);
        EXPECT_DOUBLE_EQ(turning_point_angle_threshold, w.threshold) << w.notches << " " << w.mods;
        EXPECT_NEAR(a.dr_tp_marker_size, w.size, 1e-6) << w.notches << " " << w.mods;
    }
    turning_point_angle_threshold = threshold;
    // Rebuilds queued by these clicks are run off, so nothing is left pending for later tests.
    run_instance_rebuilds({});
}

// Ctrl + Shift + wheel on the turning-point row moves the Marked Event value
// the turning points are written as. While they are marked, the events of the
// value given up leave the split first; unmarked, the events stay.
TEST(SettingsRows, DeadReckoningTurningPointMarkedEventValue) {
    tracetest::TraceSplit split(100);
    InputHarness h;
    Visualisation& a = myViz[static_cast<std::size_t>(h.add_instance(11, -1.6, 0.6, 0.3f))];
    a.dr_tp_mark_value = 1;
    a.dr_tp_mark_events = false;
    // Marked Event values 1, 2, 1, 3 are written at points 10, 20, 30 and 40.
    for (int k = 0; k < 4; ++k) graph_data.set(ch::marked_events, 10 * (k + 1), std::array{1, 2, 1, 3}[static_cast<std::size_t>(k)]);
    const auto events = [] {
        std::vector<int> e;
        for (int at : {10, 20, 30, 40}) e.push_back(graph_data.at(ch::marked_events, at));
        return e;
    };
    const PixelPoint c = h.centre_of("which_3d_dr_turning_points_ready");
    h.move(c.x, c.y);
    // Ctrl+Shift plus one notch moves the value from 1 to 2. With dr_tp_mark_events false, no
    // events are touched.
    h.wheel(1, c.x, c.y, kCtrlKey | kShiftKey);
    EXPECT_EQ(a.dr_tp_mark_value, 2);
    EXPECT_EQ(events(), (std::vector<int>{1, 2, 1, 3})) << "not marking: the events stay";

    a.dr_tp_mark_events = true;
    // While marking, moving from 2 to 3 clears the events of value 2, so the entry at point 20
    // becomes 0.
    h.wheel(1, c.x, c.y, kCtrlKey | kShiftKey);
    EXPECT_EQ(a.dr_tp_mark_value, 3);
    EXPECT_EQ(events(), (std::vector<int>{1, 0, 1, 3})) << "the events of the value given up (2) are cleared";
    // Two notches down go from 3 to 1 and clear the value 3 at point 40. The two value-1 events
    // stay.
    h.wheel(-2, c.x, c.y, kCtrlKey | kShiftKey);
    EXPECT_EQ(a.dr_tp_mark_value, 1);
    EXPECT_EQ(events(), (std::vector<int>{1, 0, 1, 0}));
    // Other keys leave the value alone.
    for (const std::uint32_t mods : std::array<std::uint32_t, 4>{0u, kShiftKey, kCtrlKey, kCtrlKey | kShiftKey | kAltKey}) {
        h.wheel(1, c.x, c.y, mods);
        EXPECT_EQ(a.dr_tp_mark_value, 1) << mods;
    }
    EXPECT_EQ(events(), (std::vector<int>{1, 0, 1, 0}));
    run_instance_rebuilds({});
}

// Rows that need GPS fixes do nothing without them; "Auto push" and "Clear"
// nothing on another split than the instance's.
TEST(SettingsRows, DeadReckoningGpsRowsAreInertWithoutFixes) {
    // GPS_coords is saved, forced to 0 for the first half, and restored at the end.
    const int gps_before = GPS_coords;
    GPS_coords = 0;
    InputHarness h;
    Visualisation& v = myViz[static_cast<std::size_t>(h.add_instance(11, -1.6, 0.6, 0.3f))];
    // With no fixes the overlay row does nothing, and its caption says no GPS data is in memory.
    click_row(h, "which_3d_dr_overlay_gps_ready");
    EXPECT_FALSE(v.dr.overlay_gps);
    const auto rows = settings_menu_places();
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (rows[k].name == "which_3d_dr_overlay_gps_ready" && rows[k].shown && rows[k].shown()) {
            EXPECT_EQ(settings_row_caption(k, v), "No GPS data present in memory");
        }
    const PixelPoint c = h.centre_of("which_3d_dr_gps_vedba_gps_spd_ready");
    h.move(c.x, c.y);
    const bool zero = v.dr.speed_graph_zero_baseline;
    // The wheel on the speed-graph row is also inert without fixes.
    h.wheel(1, c.x, c.y);
    EXPECT_EQ(v.dr.speed_graph_zero_baseline, zero);
    GPS_coords = 4;
    click_row(h, "which_3d_dr_overlay_gps_ready");
    // With four fixes the overlay turns on and makes the track flat by clearing three_d.
    EXPECT_TRUE(v.dr.overlay_gps);
    EXPECT_FALSE(v.dr.three_d) << "the overlay makes the track flat";
    // An instance whose split_number differs from current_split makes the store-in-main-array row
    // inert.
    v.dr.split_number = current_split + 1;
    click_row(h, "which_3d_dr_store_in_main_array_ready");
    EXPECT_FALSE(v.dr.store_in_main_array) << "another split: inert";
    GPS_coords = gps_before;
    run_instance_rebuilds({});
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// The cascade's rows from the view: a root on the cascade instance, the XYZ
// plot linked from its own row (its caption tells the link), the first
// sub-node call making the first layer and the second the first node, and
// the clear with Ctrl + Shift + Alt only.
TEST(SettingsRows, CascadeRowsRootLinkSubNodeAndClear) {
    // The cascade is a global; assigning a default BehaviouralCascade gives this test an empty
    // cascade, and the final check compares against that default.
    behavioural_cascade = BehaviouralCascade{};
    InputHarness h;
    // Type 2 plot added with the trailing false; the type-14 cascade instance added after it is
    // the engaged one.
    const int plot = h.add_instance(2, -1.2, 0.5, 0.3f, false);
    const int cascade = h.add_instance(14, 1.2, 0.5, 0.3f);
    click_row(h, "which_3d_bh_root_create_ready");
    // The first root gets number 1, both in the cascade's list and on the instance.
    EXPECT_EQ(behavioural_cascade.behavioural_cascade_roots, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(myViz[static_cast<std::size_t>(cascade)].cascade_root, 1);

    click_row(h, "which_3d_bh_create_sub_node_ready");
    // Before any plot is linked, a sub-node click leaves the first layer empty.
    EXPECT_FALSE(behavioural_cascade.behav_cascade_first_layer[0]) << "no plot linked yet: nothing happens";

    // The XYZ plot is engaged (one-based) so its Marked Event row can link it to the cascade.
    which_3d_engaged = plot + 1;
    h.builds.clear();
    click_row(h, "which_3d_dr_marked_events_ready");
    const Visualisation& p = myViz[static_cast<std::size_t>(plot)];
    EXPECT_TRUE(p.cascade_filter_on);
    // Linking sets the cascade's link state to 1 and stores the plot's index, and the plot alone
    // is rebuilt.
    EXPECT_EQ(myViz[static_cast<std::size_t>(cascade)].cascade_link_state, 1);
    EXPECT_EQ(myViz[static_cast<std::size_t>(cascade)].cascade_linked_plot, plot);
    EXPECT_EQ(h.builds, std::vector<int>{plot}) << "the linked plot is rebuilt";
    const auto rows = settings_menu_places();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == "which_3d_dr_marked_events_ready" && (!rows[i].shown || rows[i].shown())) {
            EXPECT_EQ(settings_row_caption(i, p), "Left click to enable filtering by Behavioural Cascade (enabled)");
        }

    // With the cascade engaged again, the first sub-node click makes the first layer and the
    // second makes the first node.
    which_3d_engaged = cascade + 1;
    click_row(h, "which_3d_bh_create_sub_node_ready");
    click_row(h, "which_3d_bh_create_sub_node_ready");
    // The first root's address list becomes {1, 3}, and one node is counted.
    EXPECT_EQ(behavioural_cascade.behaviour_cascade_addresses[0], (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(behavioural_cascade.number_cherrys_created, 1);

    // Ctrl+Shift alone keeps the root. Only Ctrl+Shift+Alt returns the cascade to its default
    // state.
    click_row(h, "which_3d_bh_clear_behav_cascade_ready", kCtrlKey | kShiftKey);
    EXPECT_EQ(behavioural_cascade.behavioural_cascade_roots.size(), 1U) << "Ctrl + Shift alone does not clear";
    click_row(h, "which_3d_bh_clear_behav_cascade_ready", kCtrlKey | kShiftKey | kAltKey);
    EXPECT_EQ(behavioural_cascade, BehaviouralCascade{});
    // The first-message flag is lowered so later tests do not see it raised.
    which_3d_behav_cascade_first_message_go = false;
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// The orientation sphere's time-radius and zero-pitch rows start a glide
// from where its points are: progress 0, then the first step at once.
TEST(SettingsRows, OrientationSphereRowsStartAGlide) {
    for (const char* row : {"which_3d_osphere_time_rad_ready", "which_3d_osphere_zero_pitch_ready"}) {
        SCOPED_TRACE(row);
        InputHarness h;
        const int i = h.add_instance(6, -1.6, 0.6, 0.3f);
        // A new sphere instance starts with transition_progress 100. After either row the glide
        // restarts at 0 and takes its first step at once, so 5 is seen.
        ASSERT_EQ(myViz[static_cast<std::size_t>(i)].transition_progress, 100);
        click_row(h, row);
        EXPECT_EQ(myViz[static_cast<std::size_t>(i)].transition_progress, 5);
    }
}

}  // namespace
}  // namespace zark
