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

// The table's own files, and the start-up defaults that only write values.
bool table_file(const fs::path& p) {
    const std::string name = p.filename().string();
    return name == "control_table.cpp" || name == "control_status.cpp" || name == "control_poll_table.cpp" ||
           name == "reset.cpp";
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

// Files that quote `name` (as "name"), outside the table's files and the
// defaults. A numbered control also counts as quoted where the code builds its
// name: `marked_event_label_tb7` where "marked_event_label_tb" is quoted,
// `combined_analogue_label7_tb` where "combined_analogue_label" and "_tb" are.
std::set<std::string> files_quoting(std::string_view name) {
    const std::string full(name);
    const std::size_t digits_end = full.find_last_of("0123456789") + 1;  // 0 when there are none
    std::size_t digits_begin = digits_end;
    while (digits_begin > 0 && std::isdigit(static_cast<unsigned char>(full[digits_begin - 1]))) --digits_begin;
    const std::string quoted = "\"" + full + "\"";
    const std::string quoted_stem = "\"" + full.substr(0, digits_begin) + "\"";
    const std::string quoted_tail = "\"" + full.substr(digits_end) + "\"";
    const bool numbered = digits_end > 0 && digits_begin > 0;
    std::set<std::string> out;
    for (const SourceFile& file : sources()) {
        if (table_file(file.path)) continue;
        const bool built = numbered && file.text.find(quoted_stem) != std::string::npos &&
                           (digits_end == full.size() || file.text.find(quoted_tail) != std::string::npos);
        if (file.text.find(quoted) != std::string::npos || built) out.insert(file.path);
    }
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
// Not placed yet: a setting of built work that still waits for its place on a
// page. Listed so that the count can only shrink; each one placed leaves the
// list (the test below fails while a placed control stays listed).
constexpr std::string_view kNotPlacedYet = "not placed yet: built work reads it, its page does not hold it yet";
constexpr std::string_view kDisplayTwin =
    "twin of a 2D display box (display_tab_*): spoken requests set it and the loop copies it into the box";
constexpr std::string_view kRequestBox =
    "request box: the window's Set button ticks it, the loop takes the width and unticks it";
constexpr std::string_view kSplitRange =
    "the shown range of the split: moved by the 3D view's drags and the GPS page's fix range, not by a bar of its own";
constexpr std::string_view kHiddenGpsMedian =
    "hidden GPS speed median control: the filter reruns when it changes; the window holds it hidden";
constexpr std::string_view kMagWizardDrag = "set by dragging in the 3D view's magnetometer wizard";
constexpr std::string_view kMagWizardRow = "set by the 3D view's magnetometer correction settings row";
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
    {"Left_extreme", kSplitRange},
    {"Right_extreme", kSplitRange},
    {"Centre_bar", kSplitRange},
    {"opengl_mag_find_method_xy_correct_slider", kMagWizardDrag},
    {"opengl_mag_find_method_xz_correct_slider", kMagWizardDrag},
    {"opengl_mag_find_method_enable_bookmark_selection_cb", kMagWizardRow},
    {"opengl_mag_find_method_switch_2nd_visual_cb", kMagWizardRow},
    // Expression builder.
    {"button2", kNotPlacedYet},
    {"expression_build_tb", kNotPlacedYet},
    {"expression_builder_adjust_values_tb", kNotPlacedYet},
    {"expression_builder_adjust_values_eqn_select_combo", kNotPlacedYet},
    {"expression_build_bookmark_categories_combo", kNotPlacedYet},
    {"time_series_expression_builder_bookmark_category_combo", kNotPlacedYet},
    // 3D view settings: animal pictures, spheres, balls, camera.
    {"animal_select", kNotPlacedYet},
    {"perspective_x", kNotPlacedYet},
    {"perspective_y", kNotPlacedYet},
    {"perspective_z", kNotPlacedYet},
    {"display_axis_shapes_cb", kNotPlacedYet},
    {"combo_data_set", kNotPlacedYet},
    {"animate_step", kNotPlacedYet},
    {"opengl_autospin", kNotPlacedYet},
    {"opengl_pixel_size", kNotPlacedYet},
    {"opengl_sphere_trans", kNotPlacedYet},
    {"opengl_ball_cb", kNotPlacedYet},
    {"opengl_ball_colour", kNotPlacedYet},
    {"opengl_ball_height", kNotPlacedYet},
    {"opengl_ball_which", kNotPlacedYet},
    {"opengl_display_raw", kNotPlacedYet},
    {"opengl_display_second_mag_sphere_norm", kNotPlacedYet},
    {"opengl_even_sphere", kNotPlacedYet},
    {"opengl_even_sphere_gradient", kNotPlacedYet},
    {"opengl_even_sphere_toggle", kNotPlacedYet},
    // Magnetometer correction panel.
    {"opengl_mag_find_method_combo", kNotPlacedYet},
    {"opengl_mag_find_method_1st_rot_cb", kNotPlacedYet},
    {"opengl_mag_find_method_2nd_rot_cb", kNotPlacedYet},
    {"opengl_mag_find_method_resize_cb", kNotPlacedYet},
    {"opengl_mag_find_method_rev_cb", kNotPlacedYet},
    {"opengl_mag_find_method_ellipsoid_colour_amplify_slider", kNotPlacedYet},
    {"opengl_mag_find_method_ellipsoid_colour_subtract_slider", kNotPlacedYet},
};

// A control the code reads or writes by name: the first argument of an
// accessor, or the control whose change the loop tests.
std::set<std::string> used_controls(const ControlStore& store) {
    std::set<std::string> out;
    for (const auto& [name, files] : named_controls())
        if (store.has(name)) out.insert(name);
    // The loop's test of a polled control: `u.was_changed("name")`.
    const std::string kChanged = "was_changed(\"";
    for (const SourceFile& file : sources()) {
        if (table_file(file.path)) continue;
        for (std::size_t at = file.text.find(kChanged); at != std::string::npos; at = file.text.find(kChanged, at + 1)) {
            const std::size_t begin = at + kChanged.size();
            std::size_t end = begin;
            while (end < file.text.size() && identifier_char(file.text[end])) ++end;
            const std::string name = file.text.substr(begin, end - begin);
            if (end < file.text.size() && file.text[end] == '"' && store.has(name)) out.insert(name);
        }
    }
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
    const std::set<std::string> used = used_controls(store_);
    std::map<std::string_view, std::string_view> listed;
    for (const NoWidget& entry : kNoWidget) {
        EXPECT_TRUE(listed.emplace(entry.name, entry.reason).second) << entry.name << " listed twice";
        EXPECT_FALSE(entry.reason.empty()) << entry.name;
    }
    std::vector<std::string> unreachable;
    for (const std::string& name : used) {
        if (placed(name) || hidden(name) || listed.contains(name)) continue;
        unreachable.push_back(name + (find_control(name) ? " (row without a page)" : " (polled only, no row)"));
    }
    std::vector<std::string> stale;
    for (const NoWidget& entry : kNoWidget) {
        if (placed(entry.name)) stale.push_back(std::string(entry.name) + " (has a widget on a page now)");
        else if (!used.contains(std::string(entry.name))) stale.push_back(std::string(entry.name) + " (no code uses it)");
    }
    EXPECT_TRUE(unreachable.empty()) << [&] {
        std::string s = std::to_string(unreachable.size()) + " controls the code uses but no user reaches:";
        for (const std::string& m : unreachable) s += "\n  " + m;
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

}  // namespace
}  // namespace zark::ketravon
