/*
 * Draws a rose plot instance in its own space. It draws a grey compass ring with four spokes, then
 * one flat triangle per non-empty sector for each Marked Event layer in the filtered range, then
 * optional mean-vector lines and the name. Sector values are read from v.buffers.points, rose_bins
 * values per layer, one layer after another. Blending is on only while the translucent sectors and
 * mean lines are drawn.
 */
#include "view3d/gl/vis_rose_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "markers/state.h"
#include "view3d/gl/vis_dot_plot_gl.h"

namespace zark {

namespace {

constexpr float kRadius = 0.5f;  // the rose fills a disc of ±0.5 instance units
constexpr double kDeg = std::numbers::pi / 180.0;

// A heading (degrees, 0 up, clockwise) at radius r.
void vertex_at(double degrees, double r) { glVertex3d(r * std::sin(degrees * kDeg), r * std::cos(degrees * kDeg), 0.0); }

// Layer 0 and below is light grey. Layer L reads table entry L − 1, so layer 3 takes entry 2, with
// its 0…255 components scaled to 0…1.
void layer_colour(int layer, float alpha) {
    if (layer <= 0) {
        glColor4f(0.85f, 0.85f, 0.85f, alpha);
        return;
    }
    const auto& c = marked_events_colours_array[static_cast<std::size_t>(layer - 1)];
    glColor4f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, alpha);
}

void draw_ring() {
    glColor4f(0.45f, 0.45f, 0.45f, 1.0f);
    glBegin(GL_LINE_LOOP);
    for (int k = 0; k < 72; ++k) vertex_at(k * 5.0, kRadius);
    glEnd();
    glBegin(GL_LINES);
    for (int k = 0; k < 4; ++k) {
        vertex_at(k * 90.0, 0.0);
        vertex_at(k * 90.0, kRadius * 1.06);
    }
    glEnd();
}

// Sector j of n, centred on j × 360 / n, out to its value (0 … 1).
void draw_layer(const Visualisation& v, int layer) {
    // At least one bin avoids dividing by zero. Layer 2 with 12 bins reads entries 24 to 35, and a
    // layer whose slice is not wholly present is skipped.
    const int n = std::max(v.rose_bins, 1);
    const std::size_t base = static_cast<std::size_t>(layer) * static_cast<std::size_t>(n);
    if (v.buffers.points.size() < base + static_cast<std::size_t>(n)) return;
    const double width = 360.0 / n;
    layer_colour(layer, 0.85f);
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < n; ++j) {
        const double value = std::clamp(v.buffers.points[base + static_cast<std::size_t>(j)], 0.0, 1.0);
        if (value <= 0) continue;
        const double r = value * kRadius;
        vertex_at(0.0, 0.0);
        // With 12 bins each sector is 30 degrees wide, so sector 1 spans 15 to 45 degrees.
        vertex_at(j * width - width / 2, r);
        vertex_at(j * width + width / 2, r);
    }
    glEnd();
}

void draw_mean(const Visualisation& v, int layer) {
    const auto L = static_cast<std::size_t>(layer);
    if (v.rose_mean_length[L] <= 0) return;
    glLineWidth(3);
    layer_colour(layer, 1.0f);
    glBegin(GL_LINES);
    vertex_at(0.0, 0.0);
    vertex_at(v.rose_mean_angle[L], v.rose_mean_length[L] * kRadius);
    glEnd();
    glLineWidth(1);
}

}  // namespace

bool draw_rose_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 7) return false;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_ring();
    const int filter = std::clamp(v.marked_events_filter, 0, 10);
    // A zero filter or the bearing-error link shows layer 0 only, a filter of 10 shows layers 1 to
    // 9, and a filter of 1 to 9 shows that single layer.
    const int from = v.bearing_error_link || filter == 0 ? 0 : (filter == 10 ? 1 : filter);
    const int to = v.bearing_error_link || filter == 0 ? 0 : (filter == 10 ? 9 : filter);
    for (int L = from; L <= to; ++L) draw_layer(v, L);
    if (v.rose_mean_vector)
        for (int L = from; L <= to; ++L) draw_mean(v, L);
    glDisable(GL_BLEND);
    draw_instance_name(v, kRadius, list);
    return true;
}

}  // namespace zark
