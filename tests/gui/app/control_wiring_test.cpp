// The control table against the code that uses it and the real window: every
// control the program's code names exists; every control a user can reach does
// something (a button has its handler, a box is read by a pass or an action);
// every control shown disabled waits for work that has no code yet.
//
// The code is read from the source folder: a control is "named" where its name
// is the first argument of a control store or widget accessor, and "read" where
// its name appears quoted outside the table's own files and the start-up
// defaults (which only write).
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "app/reset.h"
#include "gui/app/gui_fixture.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "ui/control_table.h"
#include "ui/control_status.h"

namespace zark::ketravon {
namespace {

namespace fs = std::filesystem;

// The table's own files, and the start-up defaults that only write values
// (reset.h holds the names of the indicator rectangles reset.cpp hides).
bool table_file(const fs::path& p) {
    const std::string name = p.filename().string();
    return name == "control_table.cpp" || name.starts_with("control_rows_") || name == "control_items.h" ||
           name == "control_status.cpp" || name == "control_poll_table.cpp" || name == "reset.cpp" ||
           name == "reset.h";
}

struct SourceFile {
    std::string path;
    std::string text;
};

const std::vector<SourceFile>& sources() {
    static const std::vector<SourceFile> files = [] {
        std::vector<SourceFile> out;
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZARK_SOURCE_DIR) / "src")) {
            const auto ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path());
            std::ostringstream text;
            text << in.rdbuf();
            out.push_back({fs::relative(entry.path(), ZARK_SOURCE_DIR).string(), text.str()});
        }
        return out;
    }();
    return files;
}

bool identifier_char(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

// Control names given as the first argument of an accessor: `.text("name")`,
// `set_enabled("name", ...)`, `as<QLabel>("name")`... (a name built from pieces
// is not seen). Maps each name to the files naming it.
std::map<std::string, std::set<std::string>> named_controls() {
    static const std::string kAccessors[] = {
        "checked(\"",     "set_checked(\"",  "value(\"",        "set_value(\"",       "text(\"",
        "set_text(\"",    "set_visible(\"",  "set_enabled(\"",  "enabled(\"",         "visible(\"",
        "at(\"",          "changed(\"",      "take_snapshot(\"", "set_value_and_snapshot(\"",
        "set_checked_and_snapshot(\"",       "items(\"",        "set_items(\"",       "on_click(\"",
        "given_value(\"", "given_text(\"",   "set_given_text(\"", "set_given_value(\"", "GivenText(\"",
        "GivenValue(\"",  ">(\"",            "widget(\""};
    std::map<std::string, std::set<std::string>> out;
    for (const SourceFile& file : sources()) {
        if (table_file(file.path)) continue;
        for (const std::string& accessor : kAccessors) {
            for (std::size_t at = file.text.find(accessor); at != std::string::npos;
                 at = file.text.find(accessor, at + 1)) {
                if (accessor != ">(\"" && at > 0 && identifier_char(file.text[at - 1])) continue;
                std::size_t begin = at + accessor.size();
                std::size_t end = begin;
                while (end < file.text.size() && identifier_char(file.text[end])) ++end;
                if (end == begin || end >= file.text.size() || file.text[end] != '"') continue;
                std::size_t after = end + 1;
                while (after < file.text.size() && file.text[after] == ' ') ++after;
                if (after >= file.text.size() || (file.text[after] != ')' && file.text[after] != ',')) continue;
                out[file.text.substr(begin, end - begin)].insert(file.path);
            }
        }
    }
    return out;
}

// Every identifier the code quotes ("name"), outside the table's files and
// the defaults, with the files quoting it. Found the way a search for
// `"name"` would find it, so a name inside a table of names, a helper's
// argument or a struct's initialiser counts alike.
const std::map<std::string, std::set<std::string>>& quoted_identifiers() {
    static const std::map<std::string, std::set<std::string>> index = [] {
        std::map<std::string, std::set<std::string>> out;
        for (const SourceFile& file : sources()) {
            if (table_file(file.path)) continue;
            const std::string& t = file.text;
            for (std::size_t at = t.find('"'); at != std::string::npos; at = t.find('"', at + 1)) {
                std::size_t end = at + 1;
                while (end < t.size() && identifier_char(t[end])) ++end;
                if (end > at + 1 && end < t.size() && t[end] == '"') out[t.substr(at + 1, end - at - 1)].insert(file.path);
            }
        }
        return out;
    }();
    return index;
}

// Files that quote `name` (as "name"), outside the table's files and the
// defaults. A numbered control also counts as quoted where the code builds its
// name: `marked_event_label_tb7` where "marked_event_label_tb" is quoted,
// `combined_analogue_label7_tb` where "combined_analogue_label" and "_tb" are;
// so does a name built with an axis letter (below).
std::set<std::string> files_quoting(std::string_view name) {
    const std::string full(name);
    const std::size_t digits_end = full.find_last_of("0123456789") + 1;  // 0 when there are none
    std::size_t digits_begin = digits_end;
    while (digits_begin > 0 && std::isdigit(static_cast<unsigned char>(full[digits_begin - 1]))) --digits_begin;
    const auto& index = quoted_identifiers();
    const auto files_of = [&](const std::string& quoted) -> const std::set<std::string>* {
        const auto it = index.find(quoted);
        return it == index.end() ? nullptr : &it->second;
    };
    std::set<std::string> out;
    if (const auto* files = files_of(full)) out = *files;
    // The files quoting the stem [0, begin) and, unless the piece ends the
    // name, the tail [end, size): the name is built there from the piece.
    const auto built_from = [&](std::size_t begin, std::size_t end) {
        const auto* stem = files_of(full.substr(0, begin));
        if (stem == nullptr) return;
        const auto* tail = end == full.size() ? nullptr : files_of(full.substr(end));
        for (const std::string& f : *stem)
            if (end == full.size() || (tail != nullptr && tail->contains(f))) out.insert(f);
    };
    if (digits_end > 0 && digits_begin > 0) built_from(digits_begin, digits_end);
    // A quoted name and a quoted ending that starts with an underscore:
    // `opengl_rotate_selected_stad_rotx_tb` where "opengl_rotate_selected_stad_rotx"
    // and "_tb" are quoted.
    for (std::size_t at = full.find('_', 1); at != std::string::npos; at = full.find('_', at + 1)) built_from(at, at);
    // An axis letter after an underscore: `ellipsoid_correction_slider_rot_y_tb`
    // where "ellipsoid_correction_slider_rot_" and "_tb" are quoted.
    for (std::size_t at = 1; at < full.size(); ++at)
        if (full[at - 1] == '_' && (full[at] == 'x' || full[at] == 'y' || full[at] == 'z') &&
            (at + 1 == full.size() || full[at + 1] == '_'))
            built_from(at, at + 1);
    return out;
}

// A function of the code named after the control, as its handler would be:
// the control's name with a handler's ending, or the name itself defined as a
// function (`void set_diff_amp_value(`).
std::string handler_of(std::string_view name) {
    for (const SourceFile& file : sources()) {
        if (table_file(file.path)) continue;
        const std::string defined = "void " + std::string(name) + "(";
        if (file.text.find(defined) != std::string::npos) return file.path + ": " + defined;
    }
    for (const char* suffix : {"_Click(", "_click(", "_actual(", "_changed(", "_TextChanged(", "_CheckedChanged(",
                               "_ValueChanged(", "_SelectedIndexChanged(", "_Scroll("}) {
        const std::string wanted = std::string(name) + suffix;
        for (const SourceFile& file : sources()) {
            if (table_file(file.path)) continue;
            for (std::size_t at = file.text.find(wanted); at != std::string::npos;
                 at = file.text.find(wanted, at + 1))
                if (at == 0 || !identifier_char(file.text[at - 1])) return file.path + ": " + wanted;
        }
    }
    return {};
}

bool hidden(std::string_view name) {
    for (const ControlNote& note : hidden_controls())
        if (note.name == name) return true;
    return false;
}

class ControlWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_.folder = fs::temp_directory_path() / ("zark_wiring_settings_" + std::to_string(::getpid()));
        form_ = std::make_unique<Form1>(
            Services{ui_, display_, serial_ports_, settings_, view3d_, links_, store_, {}, {}});
    }
    void TearDown() override {
        form_.reset();
        release_view3d_placeholder();
        fs::remove_all(settings_.folder);
    }

    test::ScriptedUi ui_;
    FixedDisplay display_{{1920, 1080}};
    test::FakeSerialPorts serial_ports_;
    test::FakeSettingsLocation settings_;
    test::FakeView3dFactory view3d_;
    test::RecordingLinks links_;
    ControlStore store_{control_table(), polled_controls()};
    std::unique_ptr<Form1> form_;
};

// A name the code reads or writes that the table lacks is a control the user
// never sees (and an exception where the store is asked for it).
TEST_F(ControlWiringTest, EveryControlTheCodeNamesIsInTheTable) {
    ASSERT_FALSE(sources().empty());
    // Quoted first arguments of the same accessor names that are not controls.
    const std::set<std::string> kNotControls = {
        "NA",  // the text a column file holds for a missing value
    };
    std::vector<std::string> missing;
    for (const auto& [name, files] : named_controls()) {
        if (store_.has(name) || kNotControls.contains(name)) continue;
        std::string where;
        for (const std::string& f : files) where += " " + f;
        missing.push_back(name + " (" + where.substr(1) + ")");
    }
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string s = "controls named by the code but absent from the table:";
        for (const std::string& m : missing) s += "\n  " + m;
        return s;
    }();
}

// A button a user can press runs something; a box a user can change is read.
TEST_F(ControlWiringTest, EveryEnabledControlOnAPageActs) {
    ControlWidgets& widgets = form_->controls();
    std::vector<std::string> idle;
    for (const ControlRow& row : control_table()) {
        if (row.page.empty() || hidden(row.name) || find_unbuilt(row.name)) continue;
        switch (row.kind) {
        case ControlKind::button:
            if (!widgets.has_click(row.name)) idle.push_back(std::string(row.name) + " (button without handler)");
            break;
        case ControlKind::check_box:
        case ControlKind::track_bar:
        case ControlKind::combo_box:
        case ControlKind::text_box:
        case ControlKind::multiline_text_box:
        case ControlKind::list_box:
        case ControlKind::checked_list_box:
        case ControlKind::radio_button:
            if (find_polled(row.name) || !row.snapshot.empty() || !files_quoting(row.name).empty()) break;
            idle.push_back(std::string(row.name) + " (read by no pass or action)");
            break;
        default:
            break;
        }
    }
    EXPECT_TRUE(idle.empty()) << [&] {
        std::string s = "enabled controls that do nothing:";
        for (const std::string& m : idle) s += "\n  " + m;
        return s;
    }();
}

// A control shown disabled waits for work that is not built: no handler is
// named after it, the window gives it none, and it is a row of the table.
TEST_F(ControlWiringTest, DisabledControlsWaitForWorkNotBuilt) {
    ControlWidgets& widgets = form_->controls();
    std::vector<std::string> wrong;
    for (const ControlNote& note : unbuilt_controls()) {
        if (!find_control(note.name)) wrong.push_back(std::string(note.name) + " (not in the table)");
        if (widgets.has_click(note.name)) wrong.push_back(std::string(note.name) + " (has a handler in the window)");
        const std::string handler = handler_of(note.name);
        if (!handler.empty()) wrong.push_back(std::string(note.name) + " (built: " + handler + ")");
        EXPECT_TRUE(note.reason.starts_with("Not available yet: ")) << note.name;
    }
    EXPECT_TRUE(wrong.empty()) << [&] {
        std::string s = "controls shown disabled whose work is built:";
        for (const std::string& m : wrong) s += "\n  " + m;
        return s;
    }();
}

// Controls the code reads or writes by name that have no widget a user can
// reach, each with the reason it needs none. Everything else the code names
// sits on a page.
struct NoWidget {
    std::string_view name;
    std::string_view reason;
};
constexpr std::string_view kDisplayTwin =
    "twin of a 2D display box (display_tab_*): spoken requests set it and the loop copies it into the box";
constexpr std::string_view kRequestBox =
    "request box: the window's Set button ticks it, the loop takes the width and unticks it";
constexpr std::string_view kHiddenGpsMedian =
    "hidden GPS speed median control: the filter reruns when it changes; the window holds it hidden";
constexpr std::string_view kMagWizardDrag = "set by dragging in the 3D view's magnetometer wizard";
constexpr std::string_view kMagWizardRow = "set by the 3D view's magnetometer correction settings row";
constexpr std::string_view kHiddenStep = "hidden box holding the step between computed differential points (\"1\")";
constexpr std::string_view kViewRotation =
    "rotation of the 3D view: turned by dragging in the view, zeroed by its opening animation";
constexpr std::string_view kOpeningAnimation =
    "zeroed by the 3D view's opening animation with the other rotations; no built view turns about this axis";
constexpr NoWidget kNoWidget[] = {
    {"CB1", kDisplayTwin},
    {"CB1_sm_amp", kDisplayTwin},
    {"CB2", kDisplayTwin},
    {"CB3", kDisplayTwin},
    {"CB4", kDisplayTwin},
    {"CB6", kDisplayTwin},
    {"set_vedba_level_cb", kRequestBox},
    {"gps_mean_velocity_median_window_cb", kHiddenGpsMedian},
    {"gps_mean_velocity_median_window_slider", kHiddenGpsMedian},
    {"pressure_smooth_set_cb", kRequestBox},
    {"primary_panel", "the window's top panel: hidden and shown as a whole while a GPS file preloads, not a control"},
    {"opengl_mag_find_method_xy_correct_slider", kMagWizardDrag},
    {"opengl_mag_find_method_xz_correct_slider", kMagWizardDrag},
    {"opengl_mag_find_method_enable_bookmark_selection_cb", kMagWizardRow},
    {"opengl_mag_find_method_switch_2nd_visual_cb", kMagWizardRow},
    // Found by following every quoted and built name.
    {"differential_channels_moveon_tb", kHiddenStep},
    {"opengl_rotate_x", kViewRotation},
    {"opengl_rotate_z", kViewRotation},
    {"opengl_rotate2_x", kViewRotation},
    {"opengl_rotate2_z", kViewRotation},
    {"opengl_rotate_y", kOpeningAnimation},
    {"opengl_rotate2_y", kOpeningAnimation},
};

// Controls that built code names but only to give them a start or to pass
// them on, whose reader is work not built yet: not "used" until that work is.
// Each leaves the list when it gets a widget or when no code names it.
constexpr std::string_view kFirstItemOnly =
    "the load only selects its start item; the view or page that reads it is not built";
constexpr std::string_view kChannelListOnly =
    "filled with the channel names (with the differential channels); the builder that reads it is not built";
constexpr std::string_view kReadout =
    "read-out at the white lines: its change only clears the read-out selection; the read-outs are not built";
constexpr std::string_view k2dOption =
    "only shown and hidden with \"Display 2D traces\"; the 2D trace renderers that read it are not built";
constexpr std::string_view kTraceBox = "a 2D trace's box: the 2D trace renderers that draw the trace are not built";
constexpr std::string_view kTraceShape = "its change only redraws; the 2D trace renderers that read it are not built";
constexpr std::string_view kTraceAveraging =
    "shown with \"enable_speed\" beside the 2D averaging bar, which is not built";
constexpr std::string_view kEllipsoidPanel =
    "the ellipsoid panel of the magnetometer-correction wizard: the loop takes its snapshots; the wizard is not built";
constexpr std::string_view kWizardButton =
    "a button of the magnetometer-correction wizard, only placed by the method; the wizard is not built";
constexpr std::string_view kSkySphere = "the sky-sphere builder that reads it is not built";
constexpr std::string_view kSkyScraper = "the sky-scraper view that reads its copy is not built";
constexpr std::string_view kBookmarkShownFlag =
    "shows the chosen bookmark's shown-in-3D flag; setting the flag from it is not built";
constexpr std::string_view kSpokenOnly = "set only by spoken commands; the view that reads it is not built";
constexpr std::string_view kSpokenRotate =
    "ticked with every auto-rotate box by the spoken \"rotate\"; the flat sky-sphere view that reads it is not built";
constexpr std::string_view kTimeSeriesSearch =
    "shown and hidden only around the time-series search, which no built page starts yet";
constexpr NoWidget kUnbuiltReaders[] = {
    {"time_series_progress_bar", kTimeSeriesSearch},
    {"time_series_progress_bar_full", kTimeSeriesSearch},
    // Given their start item by the load.
    {"acc_mag_trace_source", kFirstItemOnly},
    {"clock_layout_combo", kFirstItemOnly},
    {"combo_data_set2", kFirstItemOnly},
    {"combo_line_type", kFirstItemOnly},
    {"combo_line_type2", kFirstItemOnly},
    {"expression_build_combochannel_button", kFirstItemOnly},
    {"expression_build_fft_channel_combo", kFirstItemOnly},
    {"expression_build_left_white_line_channel_combo", kFirstItemOnly},
    {"expression_build_left_white_line_channel_inout_combo", kFirstItemOnly},
    {"expression_build_variance_channel_combo", kFirstItemOnly},
    {"expression_builder_adjust_values_eqn_snippet_combo", kFirstItemOnly},
    {"fft_combo_channel", kFirstItemOnly},
    {"fft_scrape_line_type", kFirstItemOnly},
    {"fft_scrape_source", kFirstItemOnly},
    {"gps_combo", kFirstItemOnly},
    {"opengl_1d2d_dotplot_colourmap", kFirstItemOnly},
    {"opengl_1d2d_dotplot_plot_type", kFirstItemOnly},
    {"opengl_2dhist_colourmap_select", kFirstItemOnly},
    {"opengl_3d_dotplot_colourmap", kFirstItemOnly},
    {"opengl_3d_dotplot_plot_type", kFirstItemOnly},
    {"opengl_3dhist_colourmap_select", kFirstItemOnly},
    {"opengl_ball_colourmap", kFirstItemOnly},
    {"opengl_ball_draw_type", kFirstItemOnly},
    {"opengl_box4_2d_dotplot_col", kFirstItemOnly},
    {"opengl_box4_2d_dotplot_x", kFirstItemOnly},
    {"opengl_box4_2d_dotplot_y", kFirstItemOnly},
    {"opengl_box4_3d_dotplot_colour", kFirstItemOnly},
    {"opengl_box4_3d_dotplot_x", kFirstItemOnly},
    {"opengl_box4_3d_dotplot_y", kFirstItemOnly},
    {"opengl_box4_3d_dotplot_z", kFirstItemOnly},
    {"opengl_colour_source", kFirstItemOnly},
    {"opengl_colour_x", kFirstItemOnly},
    {"opengl_colour_y", kFirstItemOnly},
    {"opengl_colour_z", kFirstItemOnly},
    {"opengl_distance_selection", kFirstItemOnly},
    {"opengl_dubai_colourmap", kFirstItemOnly},
    {"opengl_dubai_toppad_colourmap", kFirstItemOnly},
    {"opengl_even_sphere_by_marked_events_combo", kFirstItemOnly},
    {"opengl_fft_separate_loops_combo", kFirstItemOnly},
    {"opengl_flywire_dataset", kFirstItemOnly},
    {"opengl_flywire_dataset_linetype", kFirstItemOnly},
    {"opengl_gps_elevation_colourmap_combo", kFirstItemOnly},
    {"opengl_gps_plot_type", kFirstItemOnly},
    {"opengl_osphere_col_by_combo", kFirstItemOnly},
    {"opengl_osphere_col_map_combo", kFirstItemOnly},
    {"opengl_osphere_line_type_combo", kFirstItemOnly},
    {"opengl_rotate_selected_dataset", kFirstItemOnly},
    {"opengl_rotate_selected_linetype", kFirstItemOnly},
    {"opengl_tort_colourmap", kFirstItemOnly},
    {"opengl_urchin_colourmap_select", kFirstItemOnly},
    {"realtime_vector_or_dataset_combo", kFirstItemOnly},
    {"sky_scraper_colour_select", kFirstItemOnly},
    {"sky_scraper_vector_select", kFirstItemOnly},
    {"tortuosity_calculation_select", kFirstItemOnly},
    {"urchin_negative", kFirstItemOnly},
    {"urchin_positive", kFirstItemOnly},
    {"urchin_select", kFirstItemOnly},
    {"xcorr_data_window_channelx_combo", kFirstItemOnly},
    {"xcorr_data_window_channely_combo", kFirstItemOnly},
    // Filled with the channel names by the differential channels' page.
    {"opengl_box4_1d2d_histplot_x", kChannelListOnly},
    {"opengl_box4_1d2d_histplot_y", kChannelListOnly},
    {"opengl_even_select_3d_graph_combo_x", kChannelListOnly},
    {"opengl_even_select_3d_graph_combo_y", kChannelListOnly},
    {"opengl_even_select_3d_graph_combo_z", kChannelListOnly},
    // Read-outs at the white lines and the 2D traces.
    {"acc_vec_sum_disp_mean_min_max_cb", kReadout},
    {"disp_aav", kReadout},
    {"disp_acc_CH", kReadout},
    {"disp_acc_dyn", kReadout},
    {"disp_acc_sm_amp", kReadout},
    {"disp_accel", kReadout},
    {"disp_accel_sm", kReadout},
    {"disp_alt_press", kReadout},
    {"disp_ang_vel", kReadout},
    {"disp_anim", kReadout},
    {"disp_anlg", kReadout},
    {"disp_anlg_sm", kReadout},
    {"disp_battery", kReadout},
    {"disp_behav_cascade", kReadout},
    {"disp_bitwise", kReadout},
    {"disp_cumulative_heading_cb", kReadout},
    {"disp_fft", kReadout},
    {"disp_fft_search", kReadout},
    {"disp_gps_ground_speed", kReadout},
    {"disp_gps_mean_vel", kReadout},
    {"disp_heading", kReadout},
    {"disp_light", kReadout},
    {"disp_mag", kReadout},
    {"disp_mag_norm", kReadout},
    {"disp_mag_smooth", kReadout},
    {"disp_mag_vec_sum", kReadout},
    {"disp_marked_events", kReadout},
    {"disp_odba", kReadout},
    {"disp_odba_sm", kReadout},
    {"disp_pam", kReadout},
    {"disp_pitch", kReadout},
    {"disp_press", kReadout},
    {"disp_press_sm", kReadout},
    {"disp_spdmag", kReadout},
    {"disp_temp", kReadout},
    {"disp_vedba", kReadout},
    {"disp_vesba", kReadout},
    {"fix_long_lat_alt_cb", kReadout},
    {"pitchroll_disp_mean_min_max_cb", kReadout},
    {"vedba_disp_mean_min_max_cb", kReadout},
    {"vesba_disp_mean_min_max_cb", kReadout},
    {"autostep", k2dOption},
    {"disp_press_metres", k2dOption},
    {"display_percentage_visuals_cb", k2dOption},
    {"display_tab_vedba_sm_cb", k2dOption},
    {"help_overlay", k2dOption},
    {"overlay_background_cb", k2dOption},
    {"overlay_deltas_cb", k2dOption},
    {"side_time_bars_cb", k2dOption},
    {"update_resolution_2d_cb", k2dOption},
    {"values_overlay_cb", k2dOption},
    {"white_background", k2dOption},
    {"whitelines_fill_cb", k2dOption},
    {"whitelines_fill_transp_tb", k2dOption},
    {"disp_activity", kTraceBox},
    {"shape_mag_val", kTraceShape},
    {"shape_spacing", kTraceShape},
    {"data_resolution_averaging_label", kTraceAveraging},
    {"data_resolution_averaging_tb", kTraceAveraging},
    {"data_resolution_averaging_tb_set", kTraceAveraging},
    // The magnetometer-correction wizard and the other 3D views not built.
    {"ellipsoid_correction_autorotate_link", kEllipsoidPanel},
    {"ellipsoid_correction_horiz", kEllipsoidPanel},
    {"ellipsoid_correction_scale", kEllipsoidPanel},
    {"ellipsoid_correction_sep", kEllipsoidPanel},
    {"ellipsoid_correction_slider_rot_x", kEllipsoidPanel},
    {"ellipsoid_correction_slider_rot_x_cb", kEllipsoidPanel},
    {"ellipsoid_correction_slider_rot_y", kEllipsoidPanel},
    {"ellipsoid_correction_slider_rot_y_cb", kEllipsoidPanel},
    {"ellipsoid_correction_slider_rot_z", kEllipsoidPanel},
    {"ellipsoid_correction_slider_rot_z_cb", kEllipsoidPanel},
    {"ellipsoid_correction_vert", kEllipsoidPanel},
    {"ellipsoid_correction_slider_rot_x_tb", kEllipsoidPanel},
    {"ellipsoid_correction_slider_rot_y_tb", kEllipsoidPanel},
    {"ellipsoid_correction_slider_rot_z_tb", kEllipsoidPanel},
    {"button4", kWizardButton},
    {"opengl_mag_ellipse_correction_undo_button", kWizardButton},
    {"opengl_even_select_pads_show_cb", kSkySphere},
    {"opengl_even_sphere_outline", kSkySphere},
    {"sky_scraper_amp_select", kSkyScraper},
    {"bookmark_enabled", kBookmarkShownFlag},
    // Spoken commands.
    {"opengl_sky_flat_rotate_autorotate", kSpokenRotate},
    {"opengl_ball_colour_cb", kSpokenOnly},
    {"opengl_ball_data_full_cb", kSpokenOnly},
    {"opengl_ball_full_range_colour_cb", kSpokenOnly},
    {"opengl_sphere", kSpokenOnly},
    {"opengl_sphere2", kSpokenOnly},
};

// Names of polled controls that the code quotes for something else.
constexpr NoWidget kQuotedOtherwise[] = {
    {"accx", "the first part of an accelerometer CSV set's file names"},
    {"accy", "the first part of an accelerometer CSV set's file names"},
    {"accz", "the first part of an accelerometer CSV set's file names"},
};

bool quoted_otherwise(std::string_view name) {
    return std::any_of(std::begin(kQuotedOtherwise), std::end(kQuotedOtherwise),
                       [&](const NoWidget& entry) { return entry.name == name; });
}

// Every name of the store: its rows and its polled entries.
std::set<std::string> store_names(const ControlStore& store) {
    std::set<std::string> out;
    for (const ControlRow& row : store.rows()) out.insert(std::string(row.name));
    for (std::size_t i = 0; i < store.polled_count(); ++i) out.insert(std::string(store.polled_name(i)));
    return out;
}

// A control the code reads or writes by name, with the files that do: the
// first argument of an accessor or of the loop's `was_changed`, any quoted
// mention (tables of names, helpers' arguments, struct initialisers such as
// the poll reactions' and the given-value fields'), a numbered name the code
// builds from its quoted stem, and a row whose value `resync` copies into its
// snapshot global. A polled entry that nothing names is only compared by the
// loop's change test, which reacts to no name: it is not counted.
std::map<std::string, std::set<std::string>> used_controls(const ControlStore& store) {
    std::map<std::string, std::set<std::string>> out;
    for (const auto& [name, files] : named_controls())
        if (store.has(name)) out[name].insert(files.begin(), files.end());
    for (const std::string& name : store_names(store)) {
        if (quoted_otherwise(name)) continue;
        const std::set<std::string> files = files_quoting(name);
        if (!files.empty()) out[name].insert(files.begin(), files.end());
    }
    for (const ControlRow& row : store.rows())
        if (!row.snapshot.empty()) out[std::string(row.name)].insert("src/app/resync.cpp");
    return out;
}

// The store holds polled entries with no row and rows with no page: present
// to the code, but no widget a user reaches. A control the code uses is on a
// page, hidden on purpose, or listed above with its reason; and nothing listed
// has grown a widget or lost its user.
TEST_F(ControlWiringTest, EveryControlTheCodeUsesHasAWidgetOnAPage) {
    ControlWidgets& widgets = form_->controls();
    const QWidget* unplaced = form_->findChild<QWidget*>("zark_unplaced_controls");
    ASSERT_NE(unplaced, nullptr);
    const auto placed = [&](std::string_view name) {
        const QWidget* widget = widgets.widget(name);
        return widget != nullptr && !unplaced->isAncestorOf(widget);
    };
    const std::map<std::string, std::set<std::string>> used = used_controls(store_);
    std::map<std::string_view, std::string_view> listed;
    for (const NoWidget& entry : kNoWidget) {
        EXPECT_TRUE(listed.emplace(entry.name, entry.reason).second) << entry.name << " listed twice";
        EXPECT_FALSE(entry.reason.empty()) << entry.name;
    }
    for (const NoWidget& entry : kUnbuiltReaders) {
        EXPECT_TRUE(listed.emplace(entry.name, entry.reason).second) << entry.name << " listed twice";
        EXPECT_FALSE(entry.reason.empty()) << entry.name;
    }
    // Unreachable controls grouped by the first file that names them.
    std::map<std::string, std::vector<std::string>> unreachable;
    std::size_t unreachable_count = 0;
    for (const auto& [name, files] : used) {
        if (placed(name) || hidden(name) || listed.contains(name)) continue;
        std::string entry = name + (find_control(name) ? " (row without a page" : " (polled only, no row");
        for (auto it = std::next(files.begin()); it != files.end(); ++it) entry += "; also " + *it;
        unreachable[*files.begin()].push_back(entry + ")");
        ++unreachable_count;
    }
    std::vector<std::string> stale;
    for (const std::span<const NoWidget> list : {std::span<const NoWidget>(kNoWidget), std::span<const NoWidget>(kUnbuiltReaders)}) {
        for (const NoWidget& entry : list) {
            if (placed(entry.name)) stale.push_back(std::string(entry.name) + " (has a widget on a page now)");
            else if (!used.contains(std::string(entry.name))) stale.push_back(std::string(entry.name) + " (no code uses it)");
        }
    }
    for (const NoWidget& entry : kQuotedOtherwise)
        if (files_quoting(entry.name).empty()) stale.push_back(std::string(entry.name) + " (no longer quoted)");
    EXPECT_EQ(unreachable_count, 0U) << [&] {
        std::string s = std::to_string(unreachable_count) + " controls the code uses but no user reaches:";
        for (const auto& [file, names] : unreachable) {
            s += "\n  " + file + " (" + std::to_string(names.size()) + "):";
            for (const std::string& m : names) s += "\n    " + m;
        }
        return s;
    }();
    EXPECT_TRUE(stale.empty()) << [&] {
        std::string s = "listed as needing no widget, wrongly:";
        for (const std::string& m : stale) s += "\n  " + m;
        return s;
    }();
}

// The GPS page's controls and the dead-reckoning page's: each on a page a
// user reaches, a button with its handler or shown disabled with its reason.
// The pages of the GPS track and dead reckoning have captions and contents.
TEST_F(ControlWiringTest, GpsAndDeadReckoningControlsAreOnTheirPages) {
    ControlWidgets& widgets = form_->controls();
    const QWidget* unplaced = form_->findChild<QWidget*>("zark_unplaced_controls");
    ASSERT_NE(unplaced, nullptr);
    struct Wanted {
        const char* name;
        const char* page;  // the tab page that holds it (directly or in a group box)
    };
    const Wanted wanted[] = {
        {"export_GPS", "tab_gps"},
        {"GPS_yes_no", "tab_gps"},
        {"multi_gps_sync_button", "tab_gps"},
        {"multi_gps_comboBox1", "tab_gps"},
        {"multi_gps_num_files_tb", "tab_gps"},
        {"gps_sync_gps_val", "tab_gps"},
        {"gps_sync_vl_val", "tab_gps"},
        {"gps_multi_plain_colour_red_tb", "gps_layout_tab"},
        {"gps_multi_plain_colour_green_tb", "gps_layout_tab"},
        {"gps_multi_plain_colour_blue_tb", "gps_layout_tab"},
        {"multi_gps_enable_cb", "gps_layout_tab"},
        {"multi_gps_file_select_combo", "gps_layout_tab"},
        {"multi_gps_file_enable_combo", "gps_layout_tab"},
        {"GPS_left", "gps_layout_tab"},
        {"GPS_right", "gps_layout_tab"},
        {"GPS_slide", "gps_layout_tab"},
        {"gps_environ_col_combo", "gps_environ_behav_tab"},
        {"gps_environ_col_dyn_cb", "gps_environ_behav_tab"},
        {"gps_environ_selecting_specific_behaviour_combo", "gps_environ_behav_tab"},
        {"gps_environ_selecting_specific_behaviour_values_cb", "gps_environ_behav_tab"},
        {"opengl_gps_colour", "gps_environ_behav_tab"},
        {"DR_GPS_start_set_button", "tabPage31"},
        {"DR_GPS_coord_start_tb", "tabPage31"},
        {"DR_GPS_long_start_tb", "tabPage31"},
        {"DR_GPS_lat_start_tb", "tabPage31"},
        {"DR_GPS_alt_start_tb", "tabPage31"},
        {"DR_GPS_event_start_tb", "tabPage31"},
        {"DR_GPS_time_start_tb", "tabPage31"},
        {"DR_GPS_stop_set_button", "tabPage31"},
        {"DR_GPS_event_stop_tb", "tabPage31"},
        {"DR_GPS_time_stop_tb", "tabPage31"},
        {"DR_GPS_go_button", "tabPage31"},
    };
    // The tab page a row sits on, through its group boxes and panels.
    const auto tab_page_of = [](std::string_view name) -> std::string_view {
        for (const ControlRow* row = find_control(name); row != nullptr; row = find_control(row->page)) {
            const ControlRow* holder = find_control(row->page);
            if (holder != nullptr && holder->kind == ControlKind::tab_page) return holder->name;
        }
        return {};
    };
    for (const Wanted& w : wanted) {
        SCOPED_TRACE(w.name);
        const ControlRow* row = find_control(w.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(tab_page_of(w.name), w.page);
        const QWidget* widget = widgets.widget(w.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(unplaced->isAncestorOf(widget)) << "not placed on a page";
        if (row->kind == ControlKind::button) {
            EXPECT_TRUE(widgets.has_click(w.name) || find_unbuilt(w.name));
        }
    }
    // Usable: the buttons of built work.
    for (const char* name : {"multi_gps_sync_button", "DR_GPS_start_set_button", "DR_GPS_stop_set_button", "DR_GPS_go_button"}) {
        EXPECT_EQ(find_unbuilt(name), nullptr) << name;
        EXPECT_TRUE(widgets.has_click(name)) << name;
    }
    // The pages: a caption that says what they hold, and something on each.
    for (const char* page : {"tab_gps_3d", "gps_layout_tab", "gps_elevation", "gps_environ_behav_tab", "GPS_limits",
                             "tabPage31"}) {
        const ControlRow* row = find_control(page);
        ASSERT_NE(row, nullptr) << page;
        EXPECT_FALSE(row->caption.empty()) << page;
        EXPECT_NE(row->caption, "Unused") << page;
        EXPECT_TRUE(std::any_of(control_table().begin(), control_table().end(),
                                [&](const ControlRow& r) { return r.page == page; }))
            << page << " holds nothing";
    }
    EXPECT_EQ(find_control("tabPage31")->caption, "Dead reckoning");
}

// The magnetometer calibration, acceleration scale and rotation boxes a user
// reaches on their pages, each with its caption and (buttons) its handler;
// the device view's button shown greyed while its view is not built.
TEST_F(ControlWiringTest, CalibrationAndOrientationControlsAreOnTheirPages) {
    ControlWidgets& widgets = form_->controls();
    struct Case {
        const char* name;
        const char* page;
        const char* caption;  // the button's text or the box's label
    };
    const Case cases[] = {
        {"mag_speed_calib_button", "tab_accmag_detail", "Calibrate"},
        {"mag_speed_offset_set_button", "tab_accmag_detail", "Set"},
        {"wireless_mag_correct_button", "tab_mag_calibration", "Correct mag"},
        {"geomag_spd_offset_x_tb", "tab_accmag_detail", "Speed offset X"},
        {"geomag_spd_offset_z_tb", "tab_accmag_detail", "Speed offset Z"},
        {"acc_scale_x_tb", "tab_accmag_detail", "Acc X scale"},
        {"acc_scale_z_tb", "tab_accmag_detail", "Acc Z scale"},
        {"acc_scale_set_button", "tab_accmag_detail", "Set"},
        {"opengl_rotate_selected_stad_rotx", "tab_acc_mag_rot_corr", "Second rotation X (0.1 degree)"},
        {"opengl_rotate_selected_stad_stop", "tab_acc_mag_rot_corr", "Second stop"},
        {"opengl_rotate_selected_stad_set_button", "tab_acc_mag_rot_corr", "Set"},
        {"heading_test_button", "tab_accmag_detail", "View Vantalog"},
    };
    for (const Case& c : cases) {
        const ControlRow* row = find_control(c.name);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->page, c.page) << c.name;
        EXPECT_EQ(row->kind == ControlKind::button ? row->caption : row->label, c.caption) << c.name;
        EXPECT_NE(widgets.widget(c.name), nullptr) << c.name << " has no widget";
        if (row->kind == ControlKind::button && std::string_view(c.name) != "heading_test_button") {
            EXPECT_TRUE(widgets.has_click(c.name)) << c.name << " does nothing";
        }
    }
    EXPECT_NE(find_unbuilt("heading_test_button"), nullptr);
    EXPECT_FALSE(widgets.has_click("heading_test_button"));
}

// The expression builder's page, the 3D view's settings and the magnetometer
// correction settings: each control on its page with its caption or label;
// usable where the code that reads it is built, otherwise shown greyed with
// the reason.
TEST_F(ControlWiringTest, BuilderViewSettingsAndMagCorrectionControlsAreOnTheirPages) {
    ControlWidgets& widgets = form_->controls();
    const QWidget* unplaced = form_->findChild<QWidget*>("zark_unplaced_controls");
    ASSERT_NE(unplaced, nullptr);
    struct Case {
        const char* name;
        const char* page;     // the tab page holding it, directly or in a group box
        const char* caption;  // a button's or check box's text, else the box's label
        bool usable;
    };
    const Case cases[] = {
        {"expression_build_tb", "tab_expression_builder", "Expression", true},
        {"expression_builder_adjust_values_tb", "tab_expression_builder", "Constants", true},
        {"expression_build_search_button", "tab_expression_builder", "Search the split", true},
        {"expression_builder_adjust_values_eqn_select_combo", "tab_expression_builder", "Equation", true},
        {"expression_build_bookmark_categories_combo", "tab_expression_builder", "Bookmark category", true},
        {"time_series_expression_builder_bookmark_category_combo", "tab_expression_builder",
         "Time-series bookmark category", true},
        {"button2", "tab_expression_builder", "Help", true},
        {"animal_select", "tab_3d_view_settings", "Animal", true},
        {"perspective_x", "tab_3d_view_settings", "X axis view", true},
        {"perspective_z", "tab_3d_view_settings", "Z axis view", true},
        {"display_axis_shapes_cb", "tab_3d_view_settings", "Display shapes", false},
        {"animate_step", "tab_3d_view_settings", "Animation step", true},
        {"opengl_autospin", "tab_3d_view_settings", "Auto spin", true},
        {"combo_data_set", "tab_3d_view_settings", "White-line vector data set", false},
        {"opengl_pixel_size", "tab_3d_single_view", "Point size", false},
        {"opengl_sphere_trans", "tab_3d_single_view", "Sphere transparency", false},
        {"opengl_display_raw", "tab_3d_single_view", "Display raw data", false},
        {"opengl_display_second_mag_sphere_norm", "tab_3d_single_view", "Second mag sphere, normalised", false},
        {"opengl_even_sphere", "tab_3d_single_view", "Show sphere", false},
        {"opengl_even_sphere_gradient", "tab_3d_single_view", "Sphere gradient", false},
        {"opengl_even_sphere_toggle", "tab_3d_single_view", "Sphere toggle", false},
        {"opengl_ball_cb", "tab_3d_single_view", "Ball + height modulation", false},
        {"opengl_ball_which", "tab_3d_single_view", "Sphere source", false},
        {"opengl_ball_height", "tab_3d_single_view", "Height channel", false},
        {"opengl_ball_colour", "tab_3d_single_view", "Colour channel", false},
        {"opengl_box4_1d2d_histplot_x_AR_start", "tab_3d_histogram", "X data range from", true},
        {"opengl_box4_1d2d_histplot_y_AR_stop", "tab_3d_histogram", "Y data range to", true},
        {"opengl_box4_1d2d_histplot_x_full_stop_tb", "tab_3d_histogram", "X full range to", true},
        {"opengl_box4_1d2d_histplot_y_full_start_tb", "tab_3d_histogram", "Y full range from", true},
        {"opengl_box4_1d2d_histplot_y_bins", "tab_3d_histogram", "Y bins", true},
        {"opengl_box4_1d2d_histplot_x_R_start", "tab_3d_histogram", "X locked range from", false},
        {"opengl_2dhist_lock_range_cb", "tab_3d_histogram", "Lock range", false},
        {"opengl_mag_find_method_combo", "tab_mag_calibration", "Sphere from", true},
        {"opengl_mag_find_method_1st_rot_cb", "tab_mag_calibration", "First rotation", true},
        {"opengl_mag_find_method_2nd_rot_cb", "tab_mag_calibration", "Second rotation", true},
        {"opengl_mag_find_method_rev_cb", "tab_mag_calibration", "Reverse", true},
        {"opengl_mag_find_method_resize_cb", "tab_mag_calibration", "Resize", true},
        {"opengl_mag_find_method_ellipsoid_colour_subtract_slider", "tab_mag_calibration", "Radius colour subtract", true},
        {"opengl_mag_find_method_ellipsoid_colour_amplify_slider", "tab_mag_calibration", "Radius colour amplify", true},
    };
    const auto tab_page_of = [](std::string_view name) -> std::string_view {
        for (const ControlRow* row = find_control(name); row != nullptr; row = find_control(row->page))
            if (const ControlRow* holder = find_control(row->page); holder && holder->kind == ControlKind::tab_page)
                return holder->name;
        return {};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlRow* row = find_control(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(tab_page_of(c.name), c.page);
        const bool captioned = row->kind == ControlKind::button || row->kind == ControlKind::check_box;
        EXPECT_EQ(captioned ? row->caption : row->label, c.caption);
        QWidget* widget = widgets.widget(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(unplaced->isAncestorOf(widget)) << "not placed on a page";
        EXPECT_EQ(widget->isEnabled(), c.usable);
        EXPECT_EQ(find_unbuilt(c.name) == nullptr, c.usable);
        if (row->kind == ControlKind::button) {
            EXPECT_TRUE(widgets.has_click(c.name)) << "does nothing";
        }
    }
    // The animal pictures' choices: every animal of the picture table, three views.
    EXPECT_EQ(find_control("animal_select")->items.size(), 10u);
    EXPECT_EQ(find_control("perspective_y")->items.size(), 3u);
    for (const char* page : {"tab_expression_builder", "tab_3d_view_settings", "tab_3d_single_view", "tab_3d_histogram"})
        EXPECT_FALSE(find_control(page)->caption.empty()) << page;
}

}  // namespace
}  // namespace zark::ketravon
