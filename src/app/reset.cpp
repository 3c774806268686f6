#include "app/reset.h"
#include "app/wireless_page.h"
#include "app/time_page.h"
#include "import/state.h"

#include <string>
#include <system_error>

#include "app/reset_defaults.h"
#include "orientation/rotation_correction_page.h"
#include "app/resolution_template.h"
#include "app/state.h"
#include "loop/trace.h"
#include "core/text_number.h"
#include "channels/state.h"
#include "expressions/state.h"
#include "import/state.h"
#include "links/state.h"
#include "core/control_store.h"
#include "core/controls_record.h"
#include "loop/state.h"
#include "view3d/input_reset.h"
#include "view3d/state.h"

namespace zark {
namespace {

std::unique_ptr<View3dPlaceholder> g_placeholder;

void set_resolution_fields(ControlStore& controls) {
    controls.set_text("width_textbox", std::to_string(windows_max_horiz_res));
    controls.set_text("height_textbox", std::to_string(windows_max_vert_res - 80));
    controls.set_text("main_form_max_width_tb", std::to_string(windows_max_horiz_res));
    controls.set_text("main_form_max_height_tb", std::to_string(windows_max_vert_res));
    const std::string width_label = "Width (max " + std::to_string(windows_max_horiz_res) + ")";
    const std::string height_label = "Height (max " + std::to_string(windows_max_vert_res) + ")";
    controls.set_text("res_width1_label", width_label);
    controls.set_text("res_width2_label", width_label);
    controls.set_text("res_height1_label", height_label);
    controls.set_text("res_height2_label", height_label);
}

// Start values taken from controls rather than constants.
void set_control_derived_defaults(ControlStore& controls) {
    vedba_sm_1_val = controls.value("vedba_sm_1");
    vedba_sm_2_val = controls.value("vedba_sm_2");
    vedba_sm_3_val = controls.value("vedba_sm_3");
    vedba_sm_4_val = controls.value("vedba_sm_4");
    vedba_sm_5_val = controls.value("vedba_sm_5");
    vedba_slider_val = controls.value("vedba_slider");
    // Switches the loop copies from their boxes only when a box changes: a
    // fresh start takes them from the boxes, or a value left by an earlier
    // window would act behind an unticked box.
    apply_accel_median_filter_val = controls.checked("apply_accel_median_filter");
    interpolate_incoming_data = controls.checked("interpolate_cb") ? 1 : 0;
    for (const char* slider : {"fly_accx_offset_slider", "fly_accy_offset_slider", "fly_accz_offset_slider"}) {
        controls.set_value(slider, 25);
    }
    // The line thickness box: a text that is not a whole number of at least 1 gives 1.
    const std::optional<std::int64_t> thickness = parse_integer(controls.text("line_thickness_tb"));
    thickness_value = thickness && *thickness >= 1 && *thickness <= 1000 ? static_cast<int>(*thickness) : 1;
}

void reset_records() {
    reset_controls_record(controls);
    for (std::size_t k = 0; k <= 60; ++k) what_to_save_selection.flag[k] = true;
    buttons = BUTTONS{};
    horiz_white_line_controls.line1_on = false;
    horiz_white_line_controls.line2_on = false;
    horiz_white_line_controls.mode = 2;
    horiz_white_line_controls.index = 0;
    at_g_horiz_lines.asking_count = false;
    time_Correction_Points.point_count = 0;
    reset_input_globals();
}

}  // namespace

View3dPlaceholder* current_view3d_placeholder() { return g_placeholder.get(); }
void release_view3d_placeholder() { g_placeholder.reset(); }

void reset_base_variables(ResetPorts& ports) {
    trace_step("reset_base_variables");
    ControlStore& controls = ports.controls;

    // 1. Resolution fields, command strings, then the plain defaults and records.
    set_resolution_fields(controls);
    command_string_actual = "Command string";
    command_string_actual_special = "Special chars";
    which_3d_input_string.clear();
    expression_build_expression_name_1.clear();
    expression_build_expression_name_2.clear();
    reset_nonzero_defaults();
    reset_hover_flags();
    reset_deferred_actions();
    reset_zero_globals();
    set_control_derived_defaults(controls);
    reset_records();
    reset_rotation_correction_page(controls);
    time_date_controls = TimeDateControls{};
    show_time_page_state(controls);

    // 2. No system menu or close button on the main window.
    ports.window.set_control_box(false);

    // 3. Serial ports present now.
    available_serial_ports = ports.serial_ports.list_ports();
    findports_realtime(controls);

    // 4. The per-user settings folder.
    ini_newDir = ports.settings.base_folder() / "ZARK";
    std::error_code error;
    std::filesystem::create_directories(ini_newDir, error);

    // 5. The resolution template may replace the resolution fields and the console box.
    check_for_resolution_file(controls, ini_newDir, windows_max_horiz_res, windows_max_vert_res);

    // 6. The window's size, then a new placeholder of the 3D view (the old one is released).
    form_size_width = ports.window.width();
    form_size_height = ports.window.height();
    g_placeholder.reset();
    View3dPlaceholderSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.x = 0;
    spec.y = 0;
    spec.near_distance = perspective_near;
    spec.far_distance = perspective_far;
    g_placeholder = ports.view3d.create_placeholder(spec);

    // 7. Indicator rectangles, panel positions, always on top, the tab control.
    for (const char* rect : kIndicatorRectangles) controls.set_visible(rect, false);
    controls.set_visible("disp_raw_ident", false);       // shown by a .raw file naming its sources
    controls.set_visible("scale_column_acc_tb", false);  // shown for column text and block files
    controls.place("data_recovery_groupbox", 0, 0);
    controls.place("extracted_data_panel", 132, 37);
    controls.place("extracted_data_panel2", 132, 37);
    controls.place("load_export_by_days_groupbox", 132, 37);
    controls.set_visible("load_export_by_days_groupbox", false);  // opened by "Load/export by days"
    controls.set_enabled("load_export_by_days_button", true);
    controls.place("expression_builder_time_series_plotter_groupbox", 0, 0);
    controls.place("expression_builder_adjust_values_groupbox", 0, 0);
    controls.place("marked_events_groupbox", 266, 12);
    controls.place("expression_build_fft_groupbox", 200, 30);
    controls.place("expression_build_whiteline_groupbox", 313, 30);
    controls.place("expression_build_variance_groupbox", 316, 14);
    controls.place("behaviour_builder_expression_panel", 4, 6);
    controls.place("view_command_string_tb", 0, 87);
    controls.set_visible("view_command_string_tb", false);
    controls.set_visible("view_command_string_button", false);  // shown when a recording is loaded
    controls.set_enabled("go_3d", true);
    controls.set_enabled("load_tdo_data_button", false);  // until a recording is loaded
    // The scrape width's "Set" and the sweep width wait for a scrape range.
    controls.set_enabled("fft_scrape_width_set", false);
    controls.set_enabled("fft_scrape_sweep_width_slider", false);
    controls.set_enabled("load_audio_file_button", false);
    ports.ui.set_stay_on_top(true);
    controls.set_visible("primary_panel", true);
    controls.place("primary_panel", 0, 0);
    controls.place("tabControl14", 0, 0);
}

}  // namespace zark
