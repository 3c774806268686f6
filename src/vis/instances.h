// Instance management: creating, copying and deleting visualisation
// instances, the table that maps a type code to its caption and builder, the
// rebuild sweep and the screen slots of the instances.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/notifications.h"
#include "vis/dot_plot.h"
#include "vis/gps_track.h"
#include "vis/centripetal.h"
#include "vis/marked_event_pie.h"
#include "vis/parallel_coordinates.h"
#include "vis/rose_plot.h"
#include "vis/state.h"

namespace zark {

class ControlStore;
struct SkySphereView;

// ------------------------------------------------------------ type table

// A builder takes the 0-based instance index.
using VisBuilder = void (*)(int visual_val);

// Callers that rebuild instances by type. Each caller rebuilds only the
// types of its mask.
enum VisRebuildCaller : std::uint32_t {
    kRebuildSweep = 1u << 0,         // channel recomputations, range changes
    kRebuildManualMarked = 1u << 1,  // after Marked Events were written by hand
    kRebuildDesignerMap = 1u << 2,   // instances following the colour-map designer
};

struct VisTypeEntry {
    std::int32_t type;
    std::string_view caption;        // name given at creation
    VisBuilder builder;              // nullptr: drawn without a builder
    std::uint32_t callers;           // VisRebuildCaller bits
};

// The 19 type codes (0 to 17 and 50) in order. Tests may replace builders.
std::array<VisTypeEntry, 19>& vis_type_table();
const VisTypeEntry* vis_type_entry(std::int32_t type);

// Runs the builder of instance `index`'s type when `caller` is in the type's
// mask; returns whether a builder ran.
bool rebuild_instance_by_type(int index, VisRebuildCaller caller);

// The rebuild sweep: every live, active instance takes the visible window
// as its range and is rebuilt by its type. Not run while the loop prepares
// its first pass (`first_pass_pending`).
int rebuild_all_instances(bool first_pass_pending = false);

// The GPS scene's sub-track over the fixes of the view window and its track
// colours from the stored colour maps or the designer's map: nothing while
// no fixes are loaded.
void gps_sub_track_and_colours();

// The visualisations follow the channels: the acceleration magnitude, the
// pass data, the rebuild sweep and the GPS sub-track with its colours, each
// done at once when announced (Notice::acc_magnitude_wanted, pass_data_wanted,
// instances_rebuild_wanted, gps_track_wanted).
// The loop holds these from its start.
std::vector<Notifications::Subscription> subscribe_visualisations(Notifications& n);

// Builders of other visualisation types that arrive with later work: each is
// a no-op until its builder exists.
// The histogram, node-to-node, ball, orientation-sphere and Dubai builders
// over the loaded split, by instance index (vis/histograms.h, vis/spheres.h).
void create_1d2d_hist_new_vis(int visual_val);
void determine_3d_hist_graph_arrays_new_vis(int visual_val);
void create_node_to_node_new_vis(int visual_val);
void calculate_opengl_ball_array_new_vis(int visual_val);
void create_osphere_arrays_new_vis(int visual_val);
void create_osphere_array_colour_new_vis(int visual_val);
// The Dubai instance's cells (with progress; a second press of the progress's
// "Cancel" stops it, leaving its layers zero and its cells invalid), then its layers.
void calculate_dubai_new_vis(int visual_val);
void sky_scraper_adjust_range_actual_function_new_vis(int visual_val);
// The single-view orientation grid: channel 113 from the vector chosen in
// `sky_scraper_vector_select` at the resolution of
// `opengl_solid_sphere_resolution`; every cell selected. False when nothing
// is chosen or when cancelled.
bool calculate_sky_sphere();
// The single view's grid, its cells and its layers (vis/spheres.h).
SkySphereView& sky_sphere_view();
// The single view's thirteen layers over the view window (left to right
// extreme), with "opengl_even_sphere_by_marked_events_cb" only the points with
// a Marked Event; zero until "Calculate base data" has run for the split.
void sky_scraper_adjust_range_actual_function();
// The single-view cell selection inverted (`opengl_even_invert_select_pads_cb`).
void invert_sky_sphere_selection();

// ------------------------------------------------------------ builders over the load

// Every active instance that follows the white lines rebuilt by its type (a
// white line moved); each is marked for the view's next frame. Returns how
// many were rebuilt.
int rebuild_white_line_instances();

// Inputs of the dot-plot builders taken from the loaded split.
DotPlotInputs dot_plot_inputs_from_load();

// Draws a frame synchronously (fade-in, live k-means, arrangement); set by
// the 3D view while it is open, empty otherwise.
std::function<void()>& vis_frame_requester();

// Where the builders' messages go; set by the main window, null in headless use.
UiPort*& vis_ui_port();

// Whether instances of `type` can be drawn: a type code of the table.
// Choosing another from the type list says so instead.
bool vis_type_drawn(std::int32_t type);
// What the user is told when choosing a type that is not drawn.
std::string vis_type_not_drawn_message(std::int32_t type);

// The main window's controls the builders read (the heading pitch choices);
// set by the main window, null in headless use (the builders' defaults).
const ControlStore*& vis_controls();

// Where the builders' console lines go ("Done!"); set by the main window,
// empty in headless use.
std::function<void(std::string_view)>& vis_console();

// The dot-plot builders over the loaded split, by instance index.
void opengl_1d2d_dotplot_arrays_new_vis(int visual_val);
void opengl_1d2d3d_dotplot_arrays_new_vis(int visual_val);

// What a k-means run of instance `visual_val` asks for afterwards: the menu's
// clustering selection cleared when the clustering was switched off, the next
// instance built as a 1D/2D histogram (`kmeans_consecutive`), and the Marked
// Events or bitwise strips refreshed (announced) when clusters were written
// into them, with the Marked Event pie.
void apply_kmeans_outcome(int visual_val, const KmeansOutcome& outcome);

// ------------------------------------------------------------ instances

// The instance limit of the load, kept within 1 … 18.
int visualisation_limit();

struct CreateVisualisationArgs {
    std::int32_t which_3d_main_menu_selected = 1;  // type code
    bool marked_events_tf = false;
    std::int32_t marked_events_val = 0;
    bool assign_axes = false;
    std::int32_t assign_axis_1 = 0, assign_axis_2 = 0, assign_axis_3 = 0;
    bool y_axis_enabled = true;
    bool kmeans_is_consecutive_visual = false;
    bool bearing_error_roseplot = false;
};

// Where and how the instance is created (the view and its menus).
struct CreationContext {
    std::int32_t view_width = 1111, view_height = 600;  // opengl_3d_width_val, _height_val
    std::int32_t menu_x = 0, menu_y = 0;                // which_3d_main_menu_x, _y
    bool radial_selector_open = false;
    bool lidar = false;
    bool new_selector_menu_found = false;
    // Sphere asked for from the view's background menu: 0 none, 1 smoothed
    // geomagnetic, 2 raw geomagnetic, 3 raw acceleration.
    std::int32_t sphere_request = 0;
    std::int32_t split_loaded = 1;                       // split_loaded_tb
    std::int32_t device_model = 0;                       // device_orientation_selection_value
    std::int32_t gps_coords = 0;                         // GPS_coords
    std::int64_t left_extreme = 0, right_extreme = 0;
    std::int64_t target_events = 0;
    std::uint32_t seed = 1;                              // seeds the identifier draw
};
CreationContext creation_context_from_globals(std::uint32_t seed);

// Appends an instance; returns its 0-based index, or −1 when refused (all
// instances of the load in use, or a second parallel-coordinates instance).
// The instance is not built: `my_viz_mouse_up_prepare` asks for the build.
int create_new_visualisation(const CreateVisualisationArgs& args, const CreationContext& ctx);

// How far an instance reaches from its centre in view units, turned any way:
// its scale times the larger of its unit cube's half diagonal (√3/2) and its
// guide sphere's radius (taken at most 1).
double instance_half_extent(const Visualisation& v);
// Moves an instance's centre so that its whole extent lies inside a view of
// width × height pixels (3 view units high); on an axis where the view is
// smaller than the extent the centre goes to the view's middle.
void keep_instance_inside_view(Visualisation& v, std::int32_t width, std::int32_t height);

enum class DeleteResult { deleted, refused_linked_rose, refused_dubai_processing, no_such_instance };
// Removes the instance at `visual_val`; the later ones move down with all
// their data.
DeleteResult delete_visualisation(int visual_val);

// Appends a copy of the instance at `visual_val` with all its data; returns
// the copy's index, or −1 when refused (fewer than two free slots).
int which_3d_copy_instance(int visual_val);

// Writes the Marked Event typed in the box (`expression_build_marked_events_
// category_value_tb`: not a number gives 1, kept within 0 … 9) into channel
// 87 between the white lines, inclusive, and with the 3D system on rebuilds
// the instances whose types show Marked Events. Returns the value used; the
// box takes `box_text_after`.
struct ManualMarkedEvent {
    std::int32_t value = 1;
    std::string box_text_after;
    int rebuilt = 0;
};
ManualMarkedEvent manual_create_marked_events_selected(std::string_view box_text, bool system_3d_on);


// Screen slots (pixels) from the view positions of every live instance.
void calculate_xy_object_position(std::int32_t width, std::int32_t height);
// The other way, with its own horizontal scale (used when the arrays are
// allocated): x = ((slot_x − W/2) × 100 / W) / 1.5 / 10, y = −((slot_y − H/2) / H) × 3.
void calculate_xy_object_position_initial(std::int32_t width, std::int32_t height);

// Animates the live instances into a standard arrangement: type 0 full,
// 1 vertical only, 2 two linked histograms side by side (`spare`, `mother`).
// Returns the number of animation frames drawn.
int which_3d_clear_the_board(int type, int spare, int mother, std::int32_t width, std::int32_t height);

// One step of a rose plot's interrogation animation: the rose plot named by
// `which_3d_continuous_update` opens (interrogation on) or closes its
// interrogation by 7; at 100 or 0 the animation stops. A name that is no live
// rose plot stops it at once. The view steps it on each pointer movement, the
// loop on each pass while it is asked for. False when nothing moved.
bool rose_interrogation_step();

}  // namespace zark
