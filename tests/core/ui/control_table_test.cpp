// The control table: unique names, containers that exist, start values inside
// their ranges, a snapshot global for every snapshot, the start values named
// for the main window's pages, and the store built from it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/resync.h"
#include "core/control_store.h"
#include "ui/control_status.h"
#include "ui/control_table.h"

namespace zark {
namespace {

// Each row's name is unique and each non-empty `page` names a row of the table. Track-bar start
// values lie in [minimum, maximum]. A row with a snapshot has a transform and a target that
// `find_snapshot_target` finds. A divide transform has a non-zero factor.
TEST(ControlTable, RowsAreConsistent) {
    std::set<std::string_view> names;
    // The whole name set is built before the second loop, so a container listed after its controls
    // still counts as known.
    for (const ControlRow& row : control_table()) EXPECT_TRUE(names.insert(row.name).second) << row.name;
    for (const ControlRow& row : control_table()) {
        if (!row.page.empty()) {
            EXPECT_TRUE(names.count(row.page)) << row.name << " sits on unknown " << row.page;
        }
        if (row.kind == ControlKind::track_bar) {
            EXPECT_LE(row.minimum, row.start_value) << row.name;
            EXPECT_LE(row.start_value, row.maximum) << row.name;
        }
        if (!row.snapshot.empty()) {
            EXPECT_NE(row.transform, SnapshotTransform::none) << row.name;
            EXPECT_NE(find_snapshot_target(row.snapshot), nullptr) << row.snapshot;
        }
        if (row.transform == SnapshotTransform::divide) {
            EXPECT_NE(row.factor, 0.0) << row.name;
        }
    }
}

TEST(ControlTable, StartValuesOfTheMainWindow) {
    // Built from the same two tables as the application's store, so the start texts checked are
    // the ones the store hands out.
    ControlStore store{control_table(), polled_controls()};
    struct Text { const char* name; const char* text; };
    const Text texts[] = {{"eventsperfile", "1000000"}, {"numvisualisations", "18"}, {"scale_column_acc_tb", "1"},
                          {"textBox19", "1"},           {"enter_frequency_tb", "1"}, {"opengl_3d_width", "1111"},
                          {"opengl_3d_height", "500"},  {"freq_det_val", "800"},     {"data_resolution_textbox", "1"},
                          {"textBox1", "80"},           {"magnetometer_smoothing_tb", "10"}, {"diff_amp", "1"},
                          {"diff_amp_mag", "1"},        {"debug_string_max", "50"},  {"line_thickness_tb", "1"}};
    for (const Text& t : texts) EXPECT_EQ(store.text(t.name), t.text) << t.name;
    struct Caption { const char* name; const char* caption; };
    const Caption captions[] = {
        {"load_datafile_tab", "Load a data file"}, {"tab_input_out", "Input/Output"},
        {"tab_file_select", "File select/Load"},   {"tab_save", "File output/Save"},
        {"tab_gps", "GPS"},                        {"tab_accmag_detail", "Accel and geomag detail"},
        {"tab_3d", "3D controls"},                 {"tab_gps_3d", "GPS track and dead reckoning"},
        {"tab_tortuosity", "Tortuosity"},              {"gps_layout_tab", "Track layout"},
        {"gps_elevation", "Elevation"},            {"gps_environ_behav_tab", "Environ / Behav"},
        {"GPS_limits", "Coord limits"},            {"tabPage31", "Dead reckoning"},
        {"window_dims", "Config"},                 {"finger_set_frequency_groupbox", "Sampling frequency"},
        {"accept_manual_frequency_button", "Ok"},  {"stay_on_top", "Keep on top"},
        {"usb_comms_cb", "USB link"},              {"enable_network_cb", "NW en?"},
        {"transmit_live_cb", "Live"},              {"load_tdo_data_button", "Load TDO file"}, {"load_audio_file_button", "Load audio file"},
        {"animate", "Anim?"},                      {"display_2d_traces_cb", "Display 2D traces"},
        {"save_on_load_cb", "Autosave"},           {"interpolate_cb", "Interpolate undersampled data?"},
        {"load_gps_raw_file", "Preload GPS data file"}, {"debug_clear", "Clear debug window"},
        {"debug_console_fns", "List fns"},         {"debug_console", "Console"},
        {"save_resolution_template_button", "Store as default resolution"}};
    // Captions are read from the table rows through `find_control`, not from the store.
    for (const Caption& c : captions) EXPECT_EQ(find_control(c.name)->caption, c.caption) << c.name;
    EXPECT_EQ(find_control("stay_on_top")->tool_tip, "Tick this to keep this panel on top of all other windows");
    EXPECT_EQ(find_control("checkbox_debug")->tool_tip, "Show debug window");
    EXPECT_EQ(find_control("debug_capture_fn")->tool_tip, "Show routine list verbose");
    EXPECT_EQ(find_control("width_textbox")->tool_tip, "Main graphs window width");
    EXPECT_EQ(find_control("opengl_3d_height")->tool_tip, "3D window height");
    EXPECT_EQ(find_control("eventsperfile")->tool_tip,
              "The number of Datapoints to load per split. See manual on how to advance to the next/other splits");
    // A row's `page` names its direct container, for example a tab page whose container is a tab
    // control.
    EXPECT_EQ(find_control("tab_file_select")->page, "tabControl_input_out");
    EXPECT_EQ(find_control("diff_amp")->page, "tab_accmag_detail");
    EXPECT_EQ(find_control("tabPage31")->page, "tabControl_gps_3d");
    // `find_control` returns nullptr for an unknown name, whereas `store.at` throws.
    EXPECT_EQ(find_control("no_such_control"), nullptr);
}

// True when the row sits on a tab page, directly or inside its group boxes and panels.
bool on_a_page(const ControlRow& row) {
    // Follows the container chain upward. It stops true at the first tab page or tab control, and
    // false when a row has no page or its page names no row. For example, a row in a group box
    // whose page is `tab_accmag_detail` is true after two lookups.
    for (const ControlRow* at = &row; at && !at->page.empty();) {
        const ControlRow* container = find_control(at->page);
        if (!container) return false;
        if (container->kind == ControlKind::tab_page || container->kind == ControlKind::tab_control) return true;
        at = container;
    }
    return false;
}

// What the user reads on or beside the control: its caption where it carries
// one, else the label beside it.
std::string_view shown_text(const ControlRow& row) {
    // Buttons, group boxes and tab pages show their caption only. Check boxes and radio buttons
    // show their caption, falling back to the label when it is empty. Every other kind shows its
    // label.
    switch (row.kind) {
        case ControlKind::button:
        case ControlKind::group_box:
        case ControlKind::tab_page:
            return row.caption;
        case ControlKind::check_box:
        case ControlKind::radio_button:
            return row.caption.empty() ? row.label : row.caption;
        default:
            return row.label;
    }
}

// The program's own captions that hold an underscore in their words.
constexpr std::string_view kCaptionsWithUnderscore[] = {"Fly_wire accelerometer offsets"};

// Text counts as a code name when it holds an underscore or equals a name in the control table or
// the polled list, unless it is one of the exempt captions. For example, a caption of "button38"
// would be flagged because it names a row.
bool looks_like_a_code_name(std::string_view text) {
    for (std::string_view own : kCaptionsWithUnderscore)
        if (text == own) return false;
    return text.find('_') != std::string_view::npos || find_control(text) != nullptr || find_polled(text) != nullptr;
}

// Every control a user meets on a page tells what it is in words, not by its
// code name, or is listed among the hidden controls with the reason.
TEST(ControlTable, EveryControlOnAPageSaysWhatItIs) {
    // Every hidden note must give a reason. The names are collected so those controls are skipped
    // below.
    std::set<std::string_view> hidden;
    for (const ControlNote& note : hidden_controls()) {
        EXPECT_FALSE(note.reason.empty()) << note.name;
        hidden.insert(note.name);
    }
    int checked = 0;
    for (const ControlRow& row : control_table()) {
        if (!on_a_page(row) || hidden.count(row.name)) continue;
        // Labels show their own text; tab controls and panels only hold others.
        if (row.kind == ControlKind::label || row.kind == ControlKind::tab_control || row.kind == ControlKind::panel)
            continue;
        // Requiring more than 100 checked rows keeps the test from passing when `on_a_page`
        // wrongly rejects almost every row.
        ++checked;
        const std::string_view text = shown_text(row);
        EXPECT_FALSE(text.empty()) << row.name << " sits on a page without a caption or label";
        EXPECT_FALSE(looks_like_a_code_name(text)) << row.name << " is shown as \"" << text << "\"";
    }
    EXPECT_GT(checked, 100);
}

// The two lists name controls of the table, and a disabled control says why.
TEST(ControlTable, HiddenAndUnbuiltControlsAreRowsOfTheTable) {
    // A hidden note must name a row that sits on a page; hiding a control no user could reach is
    // reported.
    for (const ControlNote& note : hidden_controls()) {
        const ControlRow* row = find_control(note.name);
        ASSERT_NE(row, nullptr) << note.name;
        EXPECT_TRUE(on_a_page(*row)) << note.name << " is hidden but sits on no page";
    }
    std::set<std::string_view> seen;
    for (const ControlNote& note : unbuilt_controls()) {
        // An unbuilt control is listed only once, sits on a page, and its reason starts with "Not
        // available yet: ". `find_unbuilt` returns a pointer to that same entry of the list.
        EXPECT_TRUE(seen.insert(note.name).second) << note.name << " is listed twice";
        const ControlRow* row = find_control(note.name);
        ASSERT_NE(row, nullptr) << note.name;
        EXPECT_TRUE(on_a_page(*row)) << note.name;
        EXPECT_TRUE(note.reason.starts_with("Not available yet: ")) << note.reason;
        EXPECT_EQ(find_unbuilt(note.name), &note);
    }
    // `convertnow` must not be listed as unbuilt.
    EXPECT_EQ(find_unbuilt("convertnow"), nullptr) << "loading is built";
}

TEST(ControlStore, ValuesAreKeptInsideTheirRanges) {
    ControlStore store{control_table(), polled_controls()};
    // `set_value` clamps to the row's range: 500 becomes 180 and 0 becomes 10. Setting 7 on a
    // check box leaves it checked. `reset_to_start` restores each text to its table start value,
    // so "5" goes back to "1000000".
    store.set_value("opengl_gs_angle", 500);
    EXPECT_EQ(store.value("opengl_gs_angle"), 180);
    store.set_value("opengl_gs_angle", 0);
    EXPECT_EQ(store.value("opengl_gs_angle"), 10);
    store.set_value("animate", 7);
    EXPECT_TRUE(store.checked("animate"));
    EXPECT_THROW(store.at("no_such_control"), std::out_of_range);
    store.set_text("eventsperfile", "5");
    store.reset_to_start();
    EXPECT_EQ(store.text("eventsperfile"), "1000000");
}

}  // namespace
}  // namespace zark
