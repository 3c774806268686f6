/*
 * Animates instances after a rebuild. Each call of check_3d_transitions moves every live
 * instance's progress on. The point types blend their drawn points between an origin copy and the
 * built target. The histogram types blend cell heights or cube counts and rebuild their meshes
 * until progress reaches 100, where the values settle on the target. start_transition resets
 * progress and can take the points as drawn now as the new origin, and determine_HPR copies the
 * shared compass heading, pitch and roll into each active type-10 instance.
 */
#include "vis/transitions.h"

#include <algorithm>
#include <cmath>

#include "core/notifications.h"
#include "orientation/heading.h"
#include "orientation/state.h"
#include "vis/instances.h"
#include "vis/meshes.h"
#include "vis/state.h"

namespace zark {

namespace {

bool glides_points(std::int32_t type) {
    return type == 1 || type == 2 || type == 3 || type == 6 || type == 12;
}
bool animated(std::int32_t type) { return glides_points(type) || type == 4 || type == 8; }

// The x, y, z values a gliding instance draws, and its origin and target copies.
std::size_t gliding_values(const Visualisation& v) {
    // A negative point_count counts as 0, and taking the smallest of the four sizes keeps every
    // loop over these buffers in bounds. For example, 100 points with a temp_points of 240 values
    // gives 240, not 300.
    const auto n = 3 * static_cast<std::size_t>(std::max(v.point_count, 0));
    return std::min({n, v.buffers.points.size(), v.buffers.temp_points.size(), v.buffers.temp_origin.size()});
}

// The 1D/2D histogram's cell heights and the 3D histogram's cube counts
// between where the change started and what the last build made (w = 0:
// the built values), with their extremes and the meshes drawn from them.
void blend_cells(Visualisation& v, double w) {
    InstanceBuffers& b = v.buffers;
    const double u = 1.0 - w;
    if (v.vis_type == 4) {
        const std::size_t n = b.hist_target.size();
        // If the three arrays differ in size, the heights, the maximum and the mesh stay as they
        // were.
        if (n == 0 || b.hist_origin.size() != n || b.hist_heights.size() != n) return;
        double top = 0;
        for (std::size_t k = 0; k < n; ++k) {
            b.hist_heights[k] = w * b.hist_origin[k] + u * b.hist_target[k];
            top = std::max(top, b.hist_heights[k]);
        }
        v.hist_max_height = top;
        build_histogram_mesh(v, dot_plot_inputs_from_load());
    } else if (v.vis_type == 8) {
        const std::size_t n = b.cube_target.size();
        if (n == 0 || b.cube_origin.size() != n || b.cube_counts.size() != n) return;
        for (std::size_t k = 0; k < n; ++k)
            b.cube_counts[k] = static_cast<std::int32_t>(w * b.cube_origin[k] + u * b.cube_target[k]);
        const auto [mn, mx] = std::minmax_element(b.cube_counts.begin(), b.cube_counts.end());
        v.hist3d_count_min = *mn;
        v.hist3d_count_max = *mx;
        build_histogram_3d_mesh(v, dot_plot_inputs_from_load());
    }
}

// Both targets are copied into the origins, so the next change starts from where this one ended.
void settle_cells(Visualisation& v) {
    blend_cells(v, 0.0);
    v.buffers.hist_origin = v.buffers.hist_target;
    v.buffers.cube_origin = v.buffers.cube_target;
}

void blend(Visualisation& v, double w) {
    const std::size_t n = gliding_values(v);
    double* drawn = v.buffers.points.data();
    const float* origin = v.buffers.temp_origin.data();
    const float* target = v.buffers.temp_points.data();
    const double u = 1.0 - w;
    // w weights the origin, so at w near 1 the points sit at their old positions and at w near 0
    // at the built ones.
    for (std::size_t k = 0; k < n; ++k) drawn[k] = w * origin[k] + u * target[k];
}

void settle(Visualisation& v) {
    const std::size_t n = gliding_values(v);
    for (std::size_t k = 0; k < n; ++k) {
        v.buffers.temp_origin[k] = v.buffers.temp_points[k];
        v.buffers.points[k] = v.buffers.temp_points[k];
    }
}

}  // namespace

double transition_weight(double p) { return 1.0 / (1.0 + std::exp(0.12 * (p - 50.0))); }

int check_3d_transitions() {
    int moving = 0;
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    for (int i = 0; i < live; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (v.transition_progress >= 100) continue;
        ++moving;
        // These types only count up by 2 and are never blended or settled. Starting from 0, they
        // stop counting as moving after 50 calls.
        if (!animated(v.vis_type)) {
            v.transition_progress += 2;
            continue;
        }
        // Starting from 0, the animated types blend at 5, 10 … 95 (19 calls, weights about 0.9955
        // down to 0.0045) and settle on the 20th call.
        v.transition_progress += 5;
        if (v.transition_progress < 100) {
            const double w = transition_weight(v.transition_progress);
            if (glides_points(v.vis_type)) blend(v, w);
            else blend_cells(v, w);
        } else {
            // At rest: whatever grid the progress came on, it ends here.
            v.transition_progress = 100;
            if (glides_points(v.vis_type)) settle(v);
            else settle_cells(v);
            v.transition_armed = v.transition_running = false;
        }
    }
    // A redraw is asked for while any instance, animated or not, was counted as moving in this
    // call.
    if (moving > 0) notifications().announce(Notice::redraw_wanted);
    return moving;
}

bool transitions_under_way() {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    for (int i = 0; i < live; ++i)
        if (myViz[static_cast<std::size_t>(i)].transition_progress < 100) return true;
    return false;
}

void start_transition(int index, bool from_drawn) {
    if (index < 0 || index >= std::clamp(myVizCreated, 0, kMaxVisualisations)) return;
    Visualisation& v = myViz[static_cast<std::size_t>(index)];
    v.transition_progress = 0;
    if (!from_drawn) return;
    const std::size_t n = gliding_values(v);
    // The values are narrowed from double to float into temp_origin, so the new glide begins where
    // the points are drawn now instead of jumping back. The cell origins are left as they are.
    for (std::size_t k = 0; k < n; ++k) v.buffers.temp_origin[k] = static_cast<float>(v.buffers.points[k]);
}

void determine_HPR() {
    const int live = std::clamp(myVizCreated, 0, kMaxVisualisations);
    for (int i = 0; i < live; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        if (!v.vis_active || v.vis_type != 10) continue;
        // The flag makes the heading calculation run at most once while it stays set. Without
        // heading or magnetometry data the flag is still set, and the stored values are copied
        // unchanged.
        if (!compass_heading_checked) {
            if (heading_or_magnetometry_present) calc_mag_heading_at_a_point();
            compass_heading_checked = true;
        }
        v.compass_heading = compass_heading_to3d;
        v.compass_pitch = compass_heading_pitch;
        v.compass_roll = compass_heading_roll;
        v.built = true;
    }
}

}  // namespace zark
