/*
 * Draws type-16 parallel coordinates with blending on. It draws the line segments from the global
 * parallel_coords buffers, then the optional histograms for each axis, then the axes with their
 * selection brackets on top. The axes span −1 … 1, so the name's top is 1.0.
 */
#include "view3d/gl/vis_parallel_gl.h"

#include <GL/gl.h>

#include <algorithm>

#include "view3d/gl/vis_dot_plot_gl.h"
#include "vis/parallel_coordinates.h"

namespace zark {

namespace {

constexpr float kHistWidth = 0.4f;  // a full histogram bar reaches this far right of its axis

void draw_axes(const Visualisation& v, int n) {
    for (int k = 0; k < n; ++k) {
        const auto x = static_cast<float>(parallel_axis_x(k, n));
        // The hovered axis is drawn pale yellow (1, 1, 0.3) and the others grey.
        const bool hovered = v.parallel_axis_hovered && v.parallel_axis_hovered_number == k;
        glColor4f(hovered ? 1.0f : 0.6f, hovered ? 1.0f : 0.6f, hovered ? 0.3f : 0.6f, 1.0f);
        glBegin(GL_LINES);
        glVertex3f(x, -1, 0.6f);
        glVertex3f(x, 1, 0.6f);
        glEnd();
        // The selection band: a bracket at its upper and lower limits.
        const float upper = v.parallel_selection_limits[static_cast<std::size_t>(2 * k)];
        const float lower = v.parallel_selection_limits[static_cast<std::size_t>(2 * k + 1)];
        glColor4f(1, 1, 1, 1);
        glBegin(GL_LINES);
        for (float y : {upper, lower}) {
            glVertex3f(x - 0.06f, y, 0.6f);
            glVertex3f(x + 0.06f, y, 0.6f);
        }
        glEnd();
    }
}

void draw_histograms(const Visualisation& v, int n) {
    // 100 bins cover −1 … 1, each 0.02 tall; the counts are stored 100 per axis.
    const float bar = 2.0f / 100.0f;
    for (int k = 0; k < n; ++k) {
        const std::int32_t top = v.parallel_hist_max[static_cast<std::size_t>(k)];
        // Axes with no counts are skipped, which also avoids dividing by a zero maximum.
        if (top <= 0) continue;
        const auto x = static_cast<float>(parallel_axis_x(k, n));
        glBegin(GL_QUADS);
        for (int b = 0; b < 100; ++b) {
            const float y0 = -1.0f + b * bar, y1 = y0 + bar;
            // Bars are scaled so that the axis's largest bin reaches kHistWidth: a count of 50
            // against a maximum of 200 gives 0.1. Selected bars share that maximum, so the two are
            // comparable.
            const float all = static_cast<float>(v.parallel_hist[static_cast<std::size_t>(k * 100 + b)]) / top * kHistWidth;
            const float sel = static_cast<float>(v.parallel_selected_hist[static_cast<std::size_t>(k * 100 + b)]) / top * kHistWidth;
            glColor4f(0.35f, 0.35f, 0.35f, 0.8f);
            // Bars for all lines sit at z 0.55 and selected bars at 0.58, both behind the axes at
            // 0.6.
            glVertex3f(x, y0, 0.55f), glVertex3f(x + all, y0, 0.55f), glVertex3f(x + all, y1, 0.55f), glVertex3f(x, y1, 0.55f);
            glColor4f(0.9f, 0.6f, 0.1f, 0.9f);
            glVertex3f(x, y0, 0.58f), glVertex3f(x + sel, y0, 0.58f), glVertex3f(x + sel, y1, 0.58f), glVertex3f(x, y1, 0.58f);
        }
        glEnd();
    }
}

}  // namespace

bool draw_parallel_instance(const Visualisation& v, GlyphDrawList& list) {
    if (v.vis_type != 16) return false;
    const int n = parallel_axis_count_used(v);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const auto count = static_cast<std::size_t>(std::max(v.parallel_vertex_count, 0));
    // The lines are drawn only when the buffers hold count xyz and count rgba floats. GL_LINES
    // pairs consecutive vertices into segments.
    if (count > 0 && parallel_coords.size() >= 3 * count && parallel_coords_c.size() >= 4 * count) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, parallel_coords.data());
        glColorPointer(4, GL_FLOAT, 0, parallel_coords_c.data());
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(count));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    if (v.parallel_axis_histograms) draw_histograms(v, n);
    // The axes are drawn after the histograms.
    draw_axes(v, n);
    glDisable(GL_BLEND);
    draw_instance_name(v, 1.0f, list);
    return true;
}

}  // namespace zark
