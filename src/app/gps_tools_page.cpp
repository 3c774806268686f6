// The GPS tools of the main window (see gps_tools_page.h).
#include "app/gps_tools_page.h"

#include <algorithm>

#include "core/control_store.h"
#include "core/notifications.h"
#include "core/state.h"
#include "core/text_number.h"
#include "core/channel_matrix.h"
#include "core/text_number.h"
#include "gps/elevation.h"
#include "gps/imasen.h"
#include "gps/tortuosity.h"
#include "gps/resample.h"
#include "gps/scene.h"
#include "gps/state.h"
#include "gps/track_filter.h"
#include "platform/ui_port.h"
#include "vis/gps_track.h"
#include "vis/state.h"

namespace zark {
namespace {

// The names gps_tools_click answers, in the order gps_tools_buttons returns them; every one of the
// sixteen has its own branch there, so a name added here without a branch makes the click return
// false.
constexpr std::string_view kButtons[] = {
    "gps_resample_button",
    "gps_filter_limits_button",
    "gps_environ_selecting_specific_behaviour_button",
    "gps_environ_selecting_specific_behaviour_clear_button",
    "gps_visualiser_prepare_process_button",
    "gps_visualiser_prepare_percentage_increase_button",
    "gps_visualiser_create_file_button",
    "gps_visualiser_reload_file_create_elevation_file_button",
    "preload_elevation_data",
    "opengl_gps_altitude_by_depth_and_land_water_level_set_button",
    "opengl_gps_elevation_ground_offset_button",
    "opengl_gps_lighting_const_set_button",
    "preload_imasen_file_button",
    "tort_surface_smoothing_set",
    "graph_gps_button",
    "tortuosity_output_xyz",
};

// The six controls gps_tools_changed reacts to; each has a branch there, and the two watershed
// controls share one.
constexpr std::string_view kChanging[] = {"opengl_gps_elevation_sea_roughness_slider", "tort_surface_smoothing_cb",
                                          "tort_watershed_cb", "tort_watershed_slider", "tort_3d_amplitude",
                                          "tort_view_2d"};

// The GPS instances of the 3D view take the new number of fixes.
void resize_gps_instances() {
    // myVizCreated is clamped to 0..kMaxVisualisations, so a count outside that range never
    // indexes past myViz; only the visualisations whose vis_type is 9 get their GPS arrays
    // rebuilt.
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    for (int vis = 0; vis < live; ++vis)
        if (myViz[static_cast<std::size_t>(vis)].vis_type == 9) create_gps_graph_arrays_new_vis(vis);
}

}  // namespace

// Both spans view static constexpr arrays, so they stay valid for the whole run.
std::span<const std::string_view> gps_tools_buttons() { return kButtons; }
std::span<const std::string_view> gps_tools_changing_controls() { return kChanging; }

// Compares the name with each button in turn. Every listed button returns true, even when it only
// shows a message or does nothing; false lets the caller hand the name to another page.
bool gps_tools_click(ControlStore& c, UiPort& ui, std::string_view button,
                     const std::function<void(std::string_view)>& console) {
    if (button == "gps_resample_button") {
        // The 3D instances are resized only when the resample reports success, so a cancelled or
        // failed resample leaves them as they were.
        if (gps_resample_button_click(c, ui)) resize_gps_instances();
        return true;
    }
    if (button == "gps_filter_limits_button") {
        // With no fixes loaded, only the message is shown and the filter never runs.
        if (gps_fixes().size() == 0) {
            ui.show_message("Please load GPS data before filtering them.", "", MessageIcon::none);
            return true;
        }
        // The filter can drop fixes, so the instances are resized right after it.
        gps_filter_limits_button_actual_function(c);
        resize_gps_instances();
        return true;
    }
    if (button == "gps_environ_selecting_specific_behaviour_button") {
        // Searching needs the environment names of a .bab file; without them only the message is
        // shown.
        if (gps_fixes().environ_names.empty()) {
            ui.show_message("Please load a GPS file with environment values (.bab) before searching them.", "",
                            MessageIcon::none);
            return true;
        }
        gps_environ_selecting_specific_behaviour_button_click(c);
        return true;
    }
    if (button == "gps_environ_selecting_specific_behaviour_clear_button") {
        gps_environ_selecting_specific_behaviour_clear_button_click(c);
        return true;
    }
    if (button == "gps_visualiser_prepare_process_button") {
        gps_visualiser_prepare_process(c, ui);
        return true;
    }
    if (button == "gps_visualiser_prepare_percentage_increase_button") {
        gps_visualiser_prepare_percentage_increase(c);
        return true;
    }
    if (button == "gps_visualiser_create_file_button") {
        gps_visualiser_create_file(c, ui);
        return true;
    }
    if (button == "gps_visualiser_reload_file_create_elevation_file_button") {
        gps_visualiser_reload_file_create_elevation_file(c, ui);
        return true;
    }
    if (button == "preload_elevation_data") {
        if (preload_elevation_data_click(c, ui, console)) {
            // The track in use is cut to the grid's area, as every later load is.
            if (gps_fixes().size() > 0) {
                gps_filter_limits_button_actual_function(c);
                resize_gps_instances();
            }
        }
        return true;
    }
    if (button == "opengl_gps_altitude_by_depth_and_land_water_level_set_button") {
        // The sea roughness is applied first, then the 3D array is rebuilt from it; this button
        // sets redraw_screen but announces no notice.
        elevation_adjust_sea_roughness(c);
        create_gps_3d_array_data();
        redraw_screen = true;
        return true;
    }
    if (button == "opengl_gps_elevation_ground_offset_button") {
        // Read with default 0 in -100000..100000; the box is rewritten with v.text, so it shows
        // the value read_box_integer settled on, and that value feeds the rebuilt 3D array.
        const BoxInteger v = read_box_integer(c.text("opengl_gps_elevation_ground_offset_tb"), 0, -100000, 100000);
        c.set_text("opengl_gps_elevation_ground_offset_tb", v.text);
        opengl_gps_elevation_ground_offset_tb_val = static_cast<int>(v.value);
        create_gps_3d_array_data();
        redraw_screen = true;
        notifications().announce(Notice::redraw_wanted);
        return true;
    }
    if (button == "opengl_gps_lighting_const_set_button") {
        // Default 0.5 in -1000..1000; unlike the ground offset, the 3D array is not rebuilt here,
        // only a redraw is asked for.
        const BoxNumber v = read_box_number(c.text("opengl_gps_lighting_const_tb"), 0.5, -1000, 1000);
        c.set_text("opengl_gps_lighting_const_tb", v.text);
        opengl_gps_lighting_const_tb_val = v.value;
        redraw_screen = true;
        notifications().announce(Notice::redraw_wanted);
        return true;
    }
    if (button == "preload_imasen_file_button") {
        preload_imasen_file_click(c, ui);
        return true;
    }
    if (button == "tort_surface_smoothing_set") {
        tort_set_surface_smoothing(c);
        return true;
    }
    if (button == "graph_gps_button") {
        gps_graph_clicked = true;  // the next pass counts it as a change and runs its full update
        return true;
    }
    if (button == "tortuosity_output_xyz") {
        // Without a console there is nowhere to write, so the button does nothing but still counts
        // as handled.
        if (!console) return true;
        // Capped at the points actually stored: target_events 1000 with 800 stored points writes
        // 800 lines.
        const std::int64_t points = std::min<std::int64_t>(target_events, graph_data.points());
        if (points <= 0) {
            ui.show_message("Please load a recording before writing its acceleration to the console.", "",
                            MessageIcon::none);
            return true;
        }
        // One line per point from channels 116, 117 and 118, each divided by 4096.0 and printed in
        // shortest form.
        for (std::int64_t i = 0; i < points; ++i)
            console("AccX: " + format_shortest(graph_data.at(116, i) / 4096.0) + " AccY: " +
                    format_shortest(graph_data.at(117, i) / 4096.0) + " AccZ: " +
                    format_shortest(graph_data.at(118, i) / 4096.0));
        return true;
    }
    return false;
}

// Returns true for the six controls of kChanging, false for any other.
bool gps_tools_changed(ControlStore& c, std::string_view control) {
    if (control == "opengl_gps_elevation_sea_roughness_slider") {
        // The slider value is always stored; the elevation and 3D array are rebuilt only while
        // elevation data is loaded.
        opengl_gps_elevation_sea_roughness_slider_val = c.value(control);
        if (elevation_data_loaded) {
            elevation_adjust_sea_roughness(c);
            create_gps_3d_array_data();
        }
        return true;
    }
    if (control == "tort_surface_smoothing_cb") {
        tort_set_surface_smoothing(c);
        return true;
    }
    if (control == "tort_watershed_cb" || control == "tort_watershed_slider") {
        // The check box or the slider triggers the search, but only while the box is ticked;
        // moving the slider with the box off stores nothing.
        if (c.checked("tort_watershed_cb")) find_maximum_watershed();
        return true;
    }
    if (control == "tort_3d_amplitude") {
        constexpr double kAmplitudes[] = {0.01, 0.1, 1, 10, 100};
        // The slider position picks a factor after clamping to 0..4: position 2 gives 1, 7 gives
        // 100 and -1 gives 0.01.
        tort_3d_amplitude_actual_val = kAmplitudes[std::clamp(c.value(control), 0, 4)];
        return true;
    }
    if (control == "tort_view_2d") {
        // Inverted: ticked stores 0, unticked stores 1.
        tort_view_2d_int_val = c.checked(control) ? 0 : 1;
        return true;
    }
    return false;
}

}  // namespace zark
