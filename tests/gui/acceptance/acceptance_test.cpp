// The acceptance run of the main path, on a real X display (run under
// xvfb-run with QT_QPA_PLATFORM=xcb; skipped on other platforms), with real
// input events on the real windows from start to saved file: a recording of
// a logger pitched 30 degrees is chosen in the file dialog by typing its path
// and loaded in splits of 2000 points; its traces are drawn, its sensor
// channels hold the recorded values and its heading, pitch and roll read the
// angles that made it; both white lines are dragged;
// a bookmark and a Marked Event are added from the view's own buttons and
// seen in the strip; an XYZ dot plot shows its dots; a 2D display box unticked
// from its page takes its trace out of the view's trace state and ticked
// brings it back; "Next" and "Previous"
// come back to the Marked Event; a GPS CSV beside the recording is loaded and
// synchronised from the GPS page and a dead-reckoning track added and drawn;
// a pressure median set and an Accel X differential processed from their
// pages, the differential drawn at once;
// columns ticked on the save page, the GPS and dead-reckoning ones with them,
// are saved and the file read by python3's csv module equals the recording at
// its scales, the fixes where they were synchronised, and the median and
// differential columns computed again from the saved pressure and Accel X;
// the next split saved too and both merged on "Merge CSV Tab files", reached
// from the Input/Output page, read by python3's csv module as one header and
// every row of both; the
// split saved as a .raw file and loaded again through the file dialog draws its
// traces with the channels of the first load; the corrected track starts on
// the first fix, a rotation of the whole dataset gives the headings of the same
// rotation over a range, a .grm export leaves the view drawn; on the
// dead-reckoning page a start point set on a fix, a stop point and "Go" give
// the track the test reckons itself, the whole-file GPS sync's lines on the
// console; a second GPS file loaded beside the first through "Preload
// multi-GPS" has its fixes drawn over the track in its own colour, and "Track
// opacity" typed as 0.5 blends them over what lies under them; an expression typed on the expression builder's page marks the
// points the test finds in the recording itself; "Auto spin" keeps the view
// drawing until its frames have run; a generated sector recording split into
// three on "Cut files" gives a part 2 whose channels are the whole recording's
// from its offset, and two splits saved as .raw files merged on "Merge .raw
// files" load back as the first's values, then the second's after "Next";
// the recording loaded again, two bookmarks
// added in the view saved as a .bmk file from "Bookmark files", and after a
// further load loaded back through the file dialog, drawn in the strip; a
// Marked Event copied to a bitwise layer, exported as a .gbw file, the layer
// cleared and the file loaded: the layer on the same points again; a
// cytometry model library written by the test loaded with "Load models" gives
// the CSV of the test's own features; a recording with two fly-wire sensors
// shows its "Fly_wire" window with the zero lines and sensor 1's X where the
// written values put them; the program closes through its question. With ZARK_SCREENSHOT_DIR
// set every step leaves a screenshot acceptance_NN_<step>.png.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "gui/acceptance/acceptance_steps.h"

namespace zark::test {
namespace {

TEST(Acceptance, FromSelectingARecordingToItsSavedFile) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    AcceptanceRun run("zark_acceptance");
    ASSERT_TRUE(run.set_points_per_split(2000));
    ASSERT_TRUE(run.select_recording());
    ASSERT_TRUE(run.load());
    run.screenshot("loaded");

    run.traces_drawn();
    run.sensor_channels_known();
    run.orientation_channels_known();
    run.wheel_zooms_about_the_pointer();
    run.a_key_adds_an_acceleration_sphere();
    // The bookmark over a fifth of the window, the Marked Event over another.
    if (run.drag_white_lines(0.15, 0.35)) run.add_bookmark_in_view();
    if (run.drag_white_lines(0.55, 0.75)) run.add_marked_event_in_view(3);
    run.add_xyz_dot_plot();
    run.behavioural_cascade_from_type_list();
    run.colour_map_from_generator_page();
    run.rose_plot_of_heading();
    run.capture_button_writes_the_view_image();
    run.add_histogram_from_type_list();
    run.display_box_rules_its_trace();
    run.next_split_and_back();
    run.load_split_from_navigator();
    run.date_time_panel_shows_timing();
    run.large_panels_from_their_buttons();
    run.marked_events_panel_presses_its_page();
    run.import_and_sync_gps();
    run.add_dead_reckoning();
    // The median of the pressure over 9 points (typed as 8) and the
    // differential of Accel X over a range of 2.
    run.median_and_differential_from_their_pages(8, 2);

    if (run.save_columns() && run.saved_file_matches()) run.stats_whole_file_matches_saved_columns();
    run.merge_saved_splits();
    run.dead_reckoning_graphs_from_settings_rows();
    run.dead_reckoning_shadow_and_curtain_rows();
    run.dr_kml_exported_from_view();
    run.device_orientation_from_type_list();
    run.corrected_track_starts_at_first_fix();
    run.rotation_to_whole_dataset_turns_heading();
    run.grm_export_keeps_the_view_drawn();
    run.dead_reckoning_from_dr_page();
    run.expression_search_from_builder_page();
    run.auto_spin_from_view_settings();
    run.gps_windows_exported_and_read_back();
    run.gps_files_saved_and_read_back();
    if (run.other_gps_files_over_dead_reckoning()) run.track_opacity_blends_the_files_colour();
    run.save_raw_and_load_again();
    run.time_offset_from_time_page();
    if (run.split_tool_part_loads_from_its_offset()) run.merge_tool_joins_saved_raw_files();
    if (run.bookmarks_saved_and_loaded_again()) {
        run.marked_event_through_bitwise_file();
        run.bookmark_multisession_rows_from_range_save();
    }
    run.colour_map_kept_after_load_again();
    run.cyto_models_loaded_and_exported();
    run.read_outs_slide_and_colour_scheme();
    run.gps_map_resizes_the_window();
    run.urchin_created_and_exported();
    run.fly_wire_window_shows_its_traces();
    run.close_through_question();
}

}  // namespace
}  // namespace zark::test
