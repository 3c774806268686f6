// The acceptance run: the real main window on a real X display, driven only
// by input events on its visible widgets and on the 3D view's window, one
// small named step each. A step reports its own failures (each message starts
// with the step's name) and returns whether it got far enough for the steps
// that need it; the run goes on past a failed step where the next steps do
// not need it, so one run shows every step that fails.
//
// Later main paths add their own steps here and their own test beside
// acceptance_test.cpp.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/local_links.h"
#include "platform/qt/qt_ui_port.h"
#include "support/pitched_recording.h"
#include "support/temp_folder.h"

class QWidget;
class QLineEdit;
class QAbstractButton;

namespace zark {
struct Visualisation;
}

namespace zark::test {

struct MainWindowUnderTest;

// A range of data points counted over the whole recording, both ends included.
struct TotalRange {
    std::int64_t first = 0, last = -1;
    bool contains(std::int64_t p) const { return p >= first && p <= last; }
};

class AcceptanceRun {
public:
    // `serial_ports`: the serial ports the machine lists at start-up.
    explicit AcceptanceRun(const char* name, std::vector<std::string> serial_ports = {});
    ~AcceptanceRun();
    AcceptanceRun(const AcceptanceRun&) = delete;
    AcceptanceRun& operator=(const AcceptanceRun&) = delete;

    const PitchedRecording& recording() const { return recording_; }
    const std::filesystem::path& folder() const { return dir_.path(); }

    // ---- start page ----
    // Types the split length into "Datapoints per split" (`eventsperfile`).
    bool set_points_per_split(int points);
    // "Select data file", then the path typed into the file dialog's name box.
    bool select_recording();
    // "Load data": the first split loaded and the 3D view on screen.
    bool load();

    // ---- the 3D view ----
    // The traces are drawn: bright pixels across the trace strip.
    bool traces_drawn();
    // Acceleration and magnetometer channels of the loaded split at the
    // recorded values and their scales (x 16 counts, counts / 1370 x 4096).
    bool sensor_channels_known();
    // Heading, pitch and roll of the loaded split at the angles that made it.
    bool orientation_channels_known();
    // Drags the first white line (left button) and the second (right button)
    // to the given fractions of the window.
    bool drag_white_lines(double first_fraction, double second_fraction);
    // The pointer over the middle of the trace strip, one wheel click towards
    // the screen, one back and one more back: the window's ends where the
    // zoom about the pointer puts them (1,999 points, 1,899, 1,993, then the
    // whole split again).
    bool wheel_zooms_about_the_pointer();
    // With the traces hidden, "A" typed over free space of the view: one
    // acceleration sphere (type 2) in the middle, its dots seen in a grab;
    // then deleted from its menu and the traces shown again.
    bool a_key_adds_an_acceleration_sphere();
    // A bookmark between the white lines from the view's "Bookmarks vertical
    // controls" button (right click), seen in the strip.
    bool add_bookmark_in_view();
    // A Marked Event between the white lines from the view's "Marked Events
    // controls" button (right click), seen in the strip; its value is typed
    // into the Marked Events page's value box first.
    bool add_marked_event_in_view(int value);
    // Hides the traces with the view's "2D traces" button, adds an "XYZ plot"
    // from the type list and counts its dots; shows the traces again.
    bool add_xyz_dot_plot();
    // On the "Colour map generator" page the seven stops of a map set on its
    // bars, the map named and stored; with the XYZ plot following the
    // designer ("Dynamic colour"), "Gray" and then the stored map chosen: the
    // dots black, then in the map's colour. "Export colour maps" read by
    // Python's csv reader.
    bool colour_map_from_generator_page();
    // After "Load new file" of the same recording the map made above is still
    // listed, and a second export is byte-identical to the first.
    bool colour_map_kept_after_load_again();
    // A rose plot added from the type list beside it: drawn in its square,
    // its fullest sector where the generator's headings over its range gather.
    bool rose_plot_of_heading();
    // A GPS track, parallel coordinates and a centripetal track added from
    // the type list: each built and drawn in its square.
    bool track_types_from_type_list();
    // The view's capture button, then the pointer out of the view: the .tif
    // written has the view's size and the pixels on screen.
    bool capture_button_writes_the_view_image();
    // Hides the traces, adds a "1D/2D histogram" from the type list and sees
    // its bars drawn in its square; its counts equal numpy.histogram of its
    // channel over its range; shows the traces again.
    bool add_histogram_from_type_list();
    // Hides the traces, adds a ball, a 1D/2D histogram, a Dubai plot, an
    // orientation sphere and a 3D histogram from the type list and sees each
    // drawn in its square; shows the traces again.
    bool counting_types_from_type_list();
    // With the XYZ plot and its k-means: a behavioural cascade added from the
    // type list, "Create root", the plot linked from its row, "Create
    // sub-node" twice: channel 169 holds the new node exactly where the
    // test's own mapping of the plot's k-means tags puts it. "Export
    // structure" read by Python's csv module, the cascade cleared (Ctrl +
    // Shift + Alt) and "Import structure": the same lists.
    bool behavioural_cascade_from_type_list();

    // ---- GPS and dead reckoning ----
    // A GPS CSV written beside the recording with fixes at seconds of the
    // loaded split, loaded with "Load GPS data" on the GPS page through the
    // file dialog and synchronised with the sync button: "Sync complete" shown
    // and the fixes in the GPS channels.
    bool import_and_sync_gps();
    // A "Dead reckoning" instance added from the type list on free space of
    // the view; its track built over the split and drawn, spanning the
    // instance's square both ways.
    bool add_dead_reckoning();
    // "Export windows" on the GPS page over the fixes in memory: the file read
    // back by Python's csv module, one block per window (the window's width
    // around each fix of the range, as the recording holds them), each
    // followed by one empty line. The view is left on the last window, so it
    // runs after the steps that work on the whole split's view, while the
    // recording and its fixes are still in memory.
    bool gps_windows_exported_and_read_back();
    // "Save GPS" on the GPS page: the .csv and .kml of the fixes loaded, read back by Python.
    bool gps_files_saved_and_read_back();
    // Two .bab files chosen at once with "Preload multi-GPS" (the fixes
    // synchronised so far, then three fixes of the test's own inside the
    // dead-reckoning instance's range) and "Sync multi-GPS files"; with the
    // instance's "Overlay GPS onto DR trace" row clicked, the second file's
    // fixes are drawn in the colour "File colour" shows for it, where they
    // project in the instance. It replaces the fixes in memory, so it runs
    // after the steps that use the first file's.
    bool other_gps_files_over_dead_reckoning();
    // "Track opacity" on the GPS view's "Track layout" page typed as 0, then
    // 0.5: the pixels of the second file's fixes show what lies under them,
    // then the blend of the file's colour over it (within 2 per channel).
    bool track_opacity_blends_the_files_colour();
    // On "Elevation" (no recording chosen yet) the grid written for the
    // elevation service from typed limits, its answer written by the test
    // (heights by a formula), the elevation file made through its button and
    // file dialog (its heights the formula's), then "Preload elevation data":
    // the grid in use, the limit boxes greyed with its extent.
    bool elevation_file_made_and_preloaded();
    // A GPS CSV of a fix every 10 s loaded and synchronised, "Linear
    // interpolation / resample GPS coords" and the sync again: a fix a second,
    // the GPS channels at each second on the test's straight line.
    bool gps_resampled_from_gps_page();
    // With the traces hidden, a GPS view added from the type list: the
    // terrain's green drawn in its square.
    bool gps_view_draws_the_terrain();

    // ---- derived channels from their pages ----
    // On "Pressure and medians" a median window typed (an even width, shown
    // back raised by one) and "Set" pressed: the median channel holds the
    // running median of the pressure at once. On "Differential channels"
    // "Accel X" ticked, the range typed, "Add" and "Process channels": the
    // processed entry listed and drawn as a new trace group in the view.
    bool median_and_differential_from_their_pages(int median_width, int range);

    // ---- splits ----
    // "Next", then "Previous": back on the first split with the Marked Event
    // still in its place (channel and strip).
    bool next_split_and_back();
    // "Split Navigation controls" in the view, the box of the split two on
    // clicked and "Load split": that split loaded, its box drawn in the
    // colour of the split in memory; then split 1 again the same way.
    bool load_split_from_navigator();
    // "Date / Time correction" in the view opens its panel with the
    // recording's timing histogram, its bars drawn; clicked again, it closes.
    bool date_time_panel_shows_timing();
    // "Mag offset corrections" in the view opens its panel with "Mag offsets"
    // written on it; "Behaviour Builder controls" opens the builder's panel
    // with its line written; each closed again by its button.
    bool large_panels_from_their_buttons();
    // "Marked Events controls" opens its panel; the wheel over the whole-file
    // clear's value box steps it and the page's box of that clear shows it;
    // "Adjust Marked Events labels" on the panel shows the page's label panel.
    bool marked_events_panel_presses_its_page();

    // ---- save ----
    // On the save page: output folder typed, "Deselect all", the columns
    // ticked (with the GPS and dead-reckoning columns once they exist),
    // "Save data (current split)" pressed; the file written.
    bool save_columns();
    // The saved file read by python3's csv module against the generator's values.
    bool saved_file_matches();
    // The next split saved with the same columns, the first loaded again;
    // "Convert/Merge CSV/Tab files" on Input/Output leads to the tool pages,
    // "Merge CSV Tab files" merges both saved splits without the second
    // header, read by Python's csv reader: one header and every row of both.
    // "Return to main app" leads back to "What to save".
    bool merge_saved_splits();
    // "Stats whole file" per minute with medians over split 1 (the split
    // saved): "All done!" answered, and the rows of the statistics file read
    // by Python's csv module equal numpy's statistics of the saved Acc_x,
    // "Pitch angle" and "Mag heading" over each minute the saved file holds whole.
    bool stats_whole_file_matches_saved_columns();
    // The split saved as a .raw file ("Raw data" ticked), "Load new file", the
    // file chosen in the file dialog and loaded: its traces drawn and its
    // stored channels equal to the first load's.
    bool save_raw_and_load_again();

    // ---- dead-reckoning graphs from the instance's settings rows ----
    // With the traces hidden and the dead-reckoning instance engaged, its
    // settings rows clicked with the pointer: "Show VeDBA vs GPS speed graph"
    // draws the graph left of the instance, "GPS correction" corrects the
    // track against the fixes, "Graph Bearing / Range error" and the
    // correction hairs draw the corrections; each row's caption follows.
    bool dead_reckoning_graphs_from_settings_rows();
    // With the instance engaged: the wheel on "Toggle 3 dimensional" switches
    // the shadow and a click on the stack row the curtain; the pixels under
    // the track change at the next frame.
    bool dead_reckoning_shadow_and_curtain_rows();
    // "Show GPS map" grows the window to 1150 x (view height + 270) with the
    // view closed; "Hide GPS map" takes it to 1150 x 247.
    bool gps_map_resizes_the_window();
    // The dead-reckoning instance engaged, its row "Left click to export DR
    // track as a .kml file (Google Earth)" clicked: the .kml parses with
    // Python's xml.etree and holds one coordinate line per exported track
    // point, each the track's own longitude and latitude.
    bool dr_kml_exported_from_view();
    // A "Device orientation" instance added from the type list: the logger's
    // board drawn around its centre, then deleted from its menu.
    bool device_orientation_from_type_list();

    // ---- the corrected track, a rotation of the whole dataset, the .grm ----
    // With "GPS correction" on, the dead-reckoning track's first point is the
    // first synchronised fix of its range.
    bool corrected_track_starts_at_first_fix();
    // On "Acc/Mag rotation correction": Z turned to 90 degrees with the keys,
    // "Store this orientation", "Apply this rotation to whole dataset": the
    // split read again, its headings turned; "Undo all rotations whole
    // dataset" brings them back; the same Z over a range of the whole split
    // ("Apply") gives the same headings as the whole-dataset rotation.
    bool rotation_to_whole_dataset_turns_heading();
    // "Export Global Rotation (correction) Matrix" from the save page: the
    // .grm written, the main window and its view's window the same ones, the
    // view still drawn (its pixels not white).
    bool grm_export_keeps_the_view_drawn();

    // ---- the dead-reckoning page ----
    // "Perform full GPS sync for histogram": its progress and time on the
    // console. On the "Dead reckoning" page the left white line (its track
    // bar, moved with the keys) on the second fix and "Set" of "Set start
    // point": its position in the boxes; the line before the third fix and
    // "Set" of "Set stop point"; "Go": the instance's track runs from the fix
    // over the points between and ends where the test's own reckoning ends.
    bool dead_reckoning_from_dr_page();

    // ---- magnetometer calibration ----
    // A recording of a logger with known hard and soft iron (a tumble through
    // every direction, then a rest at a known heading) loaded whole after
    // "Load new file"; the heading saved from the save page and read back is
    // visibly wrong at rest. A bookmark over the tumble from the view's
    // button, chosen for the correction with Alt + right click on it in the
    // strip; on "Mag calibration" "Correct offset and locate ellipsoid end"
    // and "Apply ellipsoid correction": the saved heading at rest is then
    // within 1 degree of the true one.
    bool calibrate_magnetometer();
    // With an ellipsoid found, the view's magnetometer correction button
    // starts the bookmark selection; a right click on free space of the view
    // runs the angle scan: its progress window shows a moving bar, and its
    // "Cancel" stops the scan part way.
    bool scan_and_cancel();
    // Ctrl + left click on the view's magnetometer correction button and
    // "Yes" to "Undo magnetometer corrections": the split loaded again as
    // recorded, its saved heading at rest back where it was before.
    bool undo_from_the_view();
    // The view's magnetometer correction button shows the bookmark screen;
    // the bookmark chosen there with Alt + right click in the strip appears
    // in the right cloud (pixels); the button under the instructions fits
    // the ellipsoid (its screen and its two buttons shown), the lower one
    // opens the synthetic sphere, drawn in its perspective boxes; accepted
    // with Yes, the correction ended from the view's button.
    bool wizard_screens_from_the_view();

    // ---- messages during long work ----
    // A sector recording with a card restart in split 1 loaded with its
    // progress on screen: the power-fail message above the progress, answered
    // with Enter; again on "Previous" back to split 1 after "Next"; a recording
    // cut short refused with its note, answered with Enter.
    bool messages_during_progress_answered_by_keyboard();

    // ---- saved columns of a recording with analogue data ----
    // A recording with analogue and magnetometer data loaded in splits that
    // cut its seconds, split 2 saved: columns nothing fills not offered;
    // "Analogue smoothed" the moving average of "Anlg"; "Decimal secs" at
    // the logger's rate on every row.
    bool analogue_and_time_columns_saved();

    // ---- time and date ----
    // On "Time and date" an offset of 01:02:03 typed and "Set time and date
    // for data set from data point at left-click white line" pressed: channels
    // 10 to 13 of every point of the split move by it; the offset controls greyed.
    bool time_offset_from_time_page();

    // ---- the view's menus and a new plot's place ----
    // Ctrl + right click on free space of the view opens the radial menu and
    // a second one closes it: the traces stay drawn after each.
    bool ctrl_right_click_keeps_the_traces();
    // With the traces hidden, an "XYZ plot" added from the type list opened
    // near the view's top left corner: the plot opens whole inside the view
    // (its extent turned any way), then Shift + left drag moves it and it
    // stands where the pointer let it go, drawn there.
    bool new_plot_opens_whole_and_moves_by_its_drag();
    // After a Marked Event was added in the view: "Display marked events on 2D
    // graphs" on the Marked Events page shows ticked while the strip is drawn;
    // unticking it takes the strip out of the view (the event stays in its
    // channel), ticking it brings the strip back.
    bool marked_events_box_rules_the_strip();
    // On "2D Display" (with "Display 2D traces" ticked), "Graph acceleration
    // (raw / smoothed)" unticked takes the acceleration trace out of the view's
    // trace state, the magnetometry trace staying; ticked, it is back.
    bool display_box_rules_its_trace();
    // ---- the .tdo file ----
    // A .tdo written by the program's writer with magnetometer offsets, an
    // acceleration offset, an orientation and a pressure subtraction, chosen
    // through "Load TDO file" in the file dialog (the date question answered
    // No, the note OK): the boxes, axes, sign buttons and track bar show its
    // values, and the corrected magnetometer and the pressure of the split follow.
    bool tdo_restored_through_its_button();

    // ---- sound files ----
    // An RF64 file of 5 s named with the recording's start time plus 10 s,
    // chosen through "Load audio file" in the file dialog: the message names
    // the data point 10 s × the rate in and the end 5 s × the rate later.
    bool audio_file_placed_through_its_button();
    // On "Sound", "Accel X" between the white lines sonified with "Sonify"
    // into an ALSA output of the test's (a PCM of type file): the sample file
    // equals the test's own synthesis of those points, big-endian, and the
    // bytes played are the same samples.
    bool sonified_through_the_sound_page();

    // ---- the links to other programs ----
    // A listener of the test's on 127.0.0.1:5555 and "Send Marked Events to
    // local address" ticked, before the load.
    bool send_marked_events_ticked_before_loading();
    // With the Marked Event 3 under the window, F1 over the view animates the
    // left white line: the listener receives "3" and a zero byte per pass.
    bool marked_events_streamed_while_the_white_line_animates();

    // ---- the expression builder and the view settings ----
    // On "Expression builder" an expression over Accel X typed and "Search
    // the split" pressed (Marked Events shown, a value typed): exactly the
    // points whose X acceleration in the generated recording is above the
    // bound get the value; the others keep theirs.
    bool expression_search_from_builder_page();
    // On the 3D controls' "View settings" page "Auto spin" ticked: the view
    // draws frame after frame, and the box is unticked when its frames have run.
    bool auto_spin_from_view_settings();

    // ---- the recording tools ----
    // On "Cut files" a generated sector recording of 1080 points chosen in the
    // split tool's file dialog and split into three; the whole recording and
    // then part 2 loaded through "Select data file": part 2's channels equal
    // the whole recording's from its offset.
    bool split_tool_part_loads_from_its_offset();
    // The same recording in two splits, each saved as a .raw file from the
    // save page; both chosen at once on "Merge .raw files" and merged; the
    // merged file loaded: split 1 holds the first file's values, split 2
    // after "Next" the second's.
    bool merge_tool_joins_saved_raw_files();
    // ---- bookmark files and the bitwise channel ----
    // "Load new file" and the recording loaded again; two bookmarks added in
    // the view and "Save bookmarks (*.bmk)" chosen in "Bookmark files" with
    // "Do action"; the recording loaded again and "Load bookmarks" answered in
    // the file dialog: both bookmarks back in the list, at their ranges, and
    // drawn in the strip.
    bool bookmarks_saved_and_loaded_again();
    // A Marked Event added in the view and copied to bitwise layer 2 from the
    // Marked Events page, exported as a .gbw file, the layer cleared with
    // "Clear bit 1-16" and the file loaded through the file dialog: the
    // layer set on exactly the points of the Marked Event again.
    bool marked_event_through_bitwise_file();
    // With the two loaded bookmarks: "Initialise BM multisession (text/column)",
    // "Save bookmarks in range to multisession" over 1 to 2 and the button
    // again to stop; the header file read by Python's csv holds one row per
    // bookmark with its number and data point count.
    bool bookmark_multisession_rows_from_range_save();

    // ---- the cytometry page ----
    // A library of 217 model files written by the test, "Load models" and its
    // folder chosen in the folder dialog: "Cyto_model_data.csv" read by
    // python3's csv module equals the test's own features.
    bool cyto_models_loaded_and_exported();
    // ---- the 2D pages ----
    // After the white lines are dragged: the read-out boxes on "2D Display"
    // show Accel X at both lines and the times of their points as the
    // generator made them; "Slide" moves the window by the step box's points
    // each pass until "Stop slide"; "Save colour scheme", one colour changed
    // on its bar, "Load colour scheme": the colour back, and the file's 339
    // fields read by Python's csv reader.
    bool read_outs_slide_and_colour_scheme();
    // A recording with two fly-wire sensors loaded through the file dialog
    // shows the window "Fly_wire"; "Gridlines" draws its zero lines and "Visual
    // averaging" with "Fly 1 X" sensor 1's X at the rows the written values give.
    bool fly_wire_window_shows_its_traces();

    // ---- loading by days ----
    // On the start screen with the recording selected: "Load/export by days",
    // the start typed, "Split file - Go!" and "All done!" answered; the day
    // files read by Python's csv module hold every data point once.
    bool by_day_split_saves_every_day();

    // ---- the urchin ----
    // "Search dataset", the split's halves as the ranges, "Create urchin" at
    // 11.5 degrees and the "_urchin_" export: its counts equal the test's own
    // assignment of the recording's acceleration vectors to the spines.
    bool urchin_created_and_exported();

    // ---- fly-wire channels ----
    // An own .raw file with fly-wire channels ("RG") loaded through the file
    // dialog; the first sensor's X offset bar on "2D Sliders" moved with the
    // arrow key to 0.1 g; the saved "Fly1 Acc X" column, read by python3's
    // csv module, is the file's channel 90 up by 409 on every row.
    bool fly_wire_offset_moves_its_saved_channel();
    // ---- live capture ----
    // "USB link" ticked; on "Wireless" the port `port` chosen, "Init comms"
    // ("Port opened"), "Set buffer" with `points` (the live buffer loaded as
    // the recording), "Listen" and "Capture data"; `write` then sends the
    // lines a logger would: the live bars drawn where the last sample puts
    // them and the buffer filled. `accel_x_g` are the decoded X values the
    // lines carry, in order.
    bool live_serial_capture(const std::string& port, int points, const std::function<void()>& write,
                             const std::vector<double>& accel_x_g);
    // The live buffer saved with its "Acc_x" column: read by Python's csv
    // module, the column equals the decoded values.
    bool live_buffer_saved_matches(const std::vector<double>& accel_x_g);

    // ---- leaving ----
    // "Close application": No keeps the recording, Yes ends the program.
    bool close_through_question();

    // Saves the screen as acceptance_NN_<what>.png in $ZARK_SCREENSHOT_DIR.
    void screenshot(const char* what);

private:
    // Brings a control's page to the front by clicking the tabs that hold it
    // and waits until the control is visible on screen.
    bool show(QWidget* w, const std::string& step);
    // A left click at the middle of a visible control.
    bool click(QWidget* w, const std::string& step);
    bool click(const char* name, const std::string& step);
    // Selects a text box's text and types `text` in its place.
    bool type_into(const char* name, const QString& text, const std::string& step);
    // The split saved with its "Mag heading" column from the save page, and
    // the circular mean of the saved headings of data points [first, end).
    bool saved_mean_heading(std::int64_t first, std::int64_t end, double& mean, const std::string& step);
    // Ticks or unticks a check box by clicking it when it is not as wanted.
    bool set_ticked(const char* name, bool ticked, const std::string& step);
    QWidget* control(const char* name, const std::string& step);
    // While a recording is open the tool pages are reached from a page of the
    // Input/Output tabs: a click on that page's tab (`io_page`, captioned
    // `caption`) and the tool page `tool_page` comes to the front.
    bool reach_tool_page(const char* io_page, const char* caption, const char* tool_page, const std::string& step);
    // Opens a combo box's list with a click and picks entry `index` with the keys.
    bool choose_combo_item(const char* name, int index, const std::string& step);
    // Presses `button` and answers the file dialog it opens with `file` under `name_filter`.
    bool press_and_answer_file_dialog(const char* button, const std::filesystem::path& file, const char* name_filter,
                                      const std::string& step);
    // "Load new file", then the generated recording selected and loaded again.
    bool load_recording_again(const std::string& step);
    // Presses "Select data file" and answers its file dialog as a user does:
    // picks `name_filter`, types the whole path into the name box and presses
    // Return. True once the dialog has been answered and closed.
    bool choose_in_file_dialog(const std::filesystem::path& file, const char* name_filter, const std::string& step);
    // "Load new file" when a recording is open, `per_split` typed into
    // "Datapoints per split", `file` chosen in the file dialog under
    // `name_filter` and "Load data": true once it is in the view.
    bool load_new_file(const std::filesystem::path& file, const char* name_filter, int per_split,
                       const std::string& step);

    // ---- the view's window ----
    bool view_ready(const std::string& step);
    // Window pixel of a place in view units.
    QPoint window_point(double vx, double vy) const;
    // Window pixel of the white-line position `offset` points after the window's left end.
    QPoint white_line_point(std::int64_t offset, double vy) const;
    // The view's window as on screen now.
    QImage grab_view() const;
    // Pixels of the strip's rows between two window columns that differ between two grabs.
    int changed_between(const QImage& before, const QImage& after, int x0, int x1) const;
    // Window columns of the two white lines (lower first), inset by a few pixels.
    std::pair<int, int> white_line_columns() const;
    // Moves the pointer onto a view control (by its hover flag's name), waits
    // for its hover, and clicks it with `button`.
    bool click_view_control(const char* name, Qt::MouseButton button, const std::string& step,
                            Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The split's total range between the white lines now.
    TotalRange white_line_range() const;
    std::int64_t split_start() const;
    // The last dead-reckoning instance (type 11), or nullptr with a failure
    // that names the step.
    const Visualisation* dead_reckoning_instance(const std::string& step) const;
    bool engage_instance(const Visualisation& v, int vis, const std::string& step);
    // Waits for a frame that differs from `before` between the columns by at
    // least `pixels` pixels; reports the count seen.
    bool wait_for_change(const QImage& before, int x0, int x1, int pixels, const char* what, const std::string& step);
    bool marked_event_shown(const std::string& step);

    void write_truth(const std::filesystem::path& path) const;
    // Type-list entry `type` chosen with the pointer at view place (vx, vy).
    bool add_from_type_list(int type, double vx, double vy, const char* what, const std::string& step);

    TempFolder dir_;
    PitchedRecording recording_;
    std::filesystem::path file_;
    QtUiPort ui_;
    std::unique_ptr<MainWindowUnderTest> window_;
    std::unique_ptr<LinkListener> marked_events_listener_;
    // The colour-map file of the generator page's step (empty: none written).
    std::filesystem::path exported_colour_maps_;
    int shot_ = 0;
    std::string name_;

    int split_points_ = 0;
    std::filesystem::path tool_recording_;  // the split tool's recording
    bool loaded_ = false;
    TotalRange bookmark_;
    TotalRange marked_;
    int marked_value_ = 1;
    // The view just before and just after the Marked Event was added, and
    // the window columns between its white lines.
    QImage without_marked_, with_marked_;
    std::pair<int, int> marked_columns_{0, 0};
    std::int64_t saved_split_start_ = 0;
    std::int64_t saved_rows_ = 0;
    std::filesystem::path saved_;
    // The GPS fixes written and synchronised: whole-recording data point, longitude, latitude, altitude.
    struct Fix {
        std::int64_t total = 0;
        double lon = 0, lat = 0, alt = 0;
    };
    std::vector<Fix> fixes_;
    // The second GPS file's fixes, its colour as its page shows it, and the
    // pixels of the view seen in that colour at its fixes.
    std::vector<Fix> other_fixes_;
    std::array<int, 3> other_file_colour_{};
    std::vector<QPoint> other_file_pixels_;
    bool traces_were_shown_ = false;
    bool gps_synced_ = false;
    bool dr_added_ = false;
    // The median width set on its page and the differential's range (0: not done).
    int median_width_ = 0;
    int diff_range_ = 0;
    // The data points of the split the track was reckoned over (first, last).
    std::pair<std::int64_t, std::int64_t> dr_range_{0, -1};
    // The magnetometer recording's rest (data points [first, end)) and its
    // saved heading there before the calibration.
    std::int64_t mag_rest_first_ = 0, mag_rest_end_ = 0;
    double mag_heading_before_ = 0;
};

}  // namespace zark::test
