#include "view3d/input_pending.h"

#include "view3d/pending_counter.h"

namespace zark {

namespace {
PendingCounter& counter() { return view3d_pending_counter(); }
void count(std::string_view name) { counter().count(name); }
}  // namespace

int input_pending_calls(std::string_view name) { return counter().calls(name); }
void reset_input_pending_calls() { counter().reset(); }

void update_slider_bar_checkboxes_pending() { count("update_slider_bar_checkboxes"); }
void refresh_read_outs_pending() { count("refresh_read_outs"); }
void create_marked_events_new_vis_press_pending() { count("create_marked_events_new_vis"); }
void toggle_full_window_layout_pending() { count("toggle_full_window_layout"); }
void colourmap_designer_colour_bars_pending() { count("colourmap_designer_colour_bars"); }
void update_full_data_marked_events_pie_pending() { count("update_full_data_marked_events_pie"); }
void hist_of_audio_triggers_pending(std::int64_t, std::int64_t) { count("hist_of_audio_triggers"); }
void convert_clusters_to_marked_events_pending() { count("convert_clusters_to_marked_events"); }
void parallel_coordinates_intensity_adjust_pending(int) { count("parallel_coordinates_intensity_adjust"); }
void redraw_colourmap_bands_assign_to_colourmap_pending() { count("redraw_colourmap_bands_assign_to_colourmap"); }
void opengl_gps_rotate_track_bars_pending() { count("opengl_gps_rotate_track_bars"); }
void large_panel_button_pending(std::string_view control) {
    count("large_panel_button");
    count(control);
}

}  // namespace zark
