/*
 * Draws the view's backdrop gradient, the pointer cross, an optional hexagon or square background
 * pattern, and the screens of the magnetometer-correction wizard in immediate-mode GL.
 * draw_view_backdrop_and_wizard draws the backdrop and the cross, then each screen
 * mag_wizard_screens_now() reports, with blending on. Each screen writes its instruction lines
 * into the glyph list, draws its buttons from the control placement table, and draws its point
 * clouds inside frames opened by cloud_frame, which its callers pop. The pattern arrays sit in one
 * static cache, and each build is counted in background_pattern_counters().
 */
#include "view3d/gl/mag_wizard_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "core/display_state.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "core/control_store.h"
#include "markers/per_load_arrays.h"
#include "markers/state.h"
#include "orientation/mag_calibration_multi_sphere.h"
#include "orientation/mag_calibration_steps.h"
#include "orientation/state.h"
#include "settings/state.h"
#include "view3d/colour_ramp.h"
#include "view3d/gl/text_gl.h"
#include "view3d/gl/widgets_gl.h"
#include "view3d/mag_wizard.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/dead_reckoning_whole_file.h"
#include "vis/pass_data.h"
#include "vis/state.h"

namespace zark {

namespace {

// The shared depth of the clouds, the dashed circle, the search map and the central square.
constexpr float kCloudDepth = -6.0f;
// In front of the cards and read-outs over the traces, which may lie over
// the buttons while the pointer is on the strip.
constexpr double kButtonDepth = kTextDepth + 0.5;

// ---- common pieces ----

// A wire sphere of radius 0.4: n meridians about the vertical axis and as
// many half circles turned about x.
void reference_sphere(float grey, float alpha, float size = 1.0f) {
    // The count is clamped to 1–360. Each of the two families holds n half circles turned in steps
    // of 180/n degrees, each traced with n + 1 vertices; for example, n = 12 gives 24 strips of 13
    // vertices.
    const int n = std::clamp(sphere_num_points, 1, 360);
    const double step = std::numbers::pi / n;
    glLineWidth(size);
    glPointSize(size);
    glColor4f(grey, grey, grey, alpha);
    for (int axis = 0; axis < 2; ++axis) {
        for (int m = 0; m < n; ++m) {
            glPushMatrix();
            if (axis == 0)
                glRotated(180.0 * m / n, 0, 1, 0);
            else
                glRotated(180.0 * m / n, 1, 0, 0);
            glBegin(GL_LINE_STRIP);
            for (int i = 0; i <= n; ++i) {
                const double t = i * step;
                if (axis == 0)
                    glVertex3d(0.4 * std::sin(t), 0.4 * std::cos(t), 0);
                else
                    glVertex3d(0, 0.4 * std::cos(t), 0.4 * std::sin(t));
            }
            glEnd();
            glPopMatrix();
        }
    }
    // Width and point size go back to 1 so that later drawing is not thickened.
    glLineWidth(1.0f);
    glPointSize(1.0f);
}

// Three axis lines from −1.3 to 1.3, each with a two-stroke arrow head.
void axis_cross() {
    // Normally x is red, y green and z blue; the invert switch gives each axis the complement:
    // cyan, magenta and yellow.
    const bool invert = opengl_vectors_colour_invert_cb_val;
    const float colours[3][3] = {{invert ? 0.0f : 1.0f, invert ? 1.0f : 0.0f, invert ? 1.0f : 0.0f},
                                 {invert ? 1.0f : 0.0f, invert ? 0.0f : 1.0f, invert ? 1.0f : 0.0f},
                                 {invert ? 1.0f : 0.0f, invert ? 1.0f : 0.0f, invert ? 0.0f : 1.0f}};
    glLineWidth(1.5f);
    glBegin(GL_LINES);
    for (int a = 0; a < 3; ++a) {
        glColor3fv(colours[a]);
        double from[3] = {0, 0, 0}, to[3] = {0, 0, 0}, head1[3] = {0, 0, 0}, head2[3] = {0, 0, 0};
        from[a] = -1.3;
        to[a] = 1.3;
        // Both head points lie 1.25 along the axis, 0.05 either side of it: offset in x for the y
        // axis and in y for the x and z axes.
        head1[a] = head2[a] = 1.25;
        const int across = a == 1 ? 0 : 1;  // the head's strokes lie across the axis
        head1[across] = 0.05;
        head2[across] = -0.05;
        // Six vertices per axis make three separate segments under GL_LINES: the shaft and the two
        // head strokes.
        glVertex3dv(from);
        glVertex3dv(to);
        glVertex3dv(to);
        glVertex3dv(head1);
        glVertex3dv(to);
        glVertex3dv(head2);
    }
    glEnd();
    glLineWidth(1.0f);
}

// A dashed circle of radius 1 about (0, 0, −6): points every 3.14 / 300
// radians joined in pairs.
void dashed_circle(float grey, float alpha) {
    glColor4f(grey, grey, grey, alpha);
    glBegin(GL_LINES);
    int k = 0;
    // The angle step gives about 600 points, joined in pairs to form dashes. If the count is odd,
    // a point at angle 0 pairs the last one, since GL_LINES drops an unpaired vertex.
    for (double t = 0; t < 2 * std::numbers::pi; t += 3.14 / 300, ++k)
        glVertex3d(std::cos(t), std::sin(t), kCloudDepth);
    if (k % 2 != 0) glVertex3d(1, 0, kCloudDepth);
    glEnd();
}

// Instruction lines from (left edge + 0.28 + indent, top − 0.18), 0.08 apart.
void instruction_lines(std::span<const std::string> lines, double first_y, double indent, double size,
                       const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    const ViewBox box = ViewBox::of(in.width, in.height);
    const int style = in.background_mode == 3 ? kLightStyle : 0;
    double y = first_y;
    for (const std::string& l : lines) {
        // An empty line draws nothing but still takes its 0.08 step, which leaves a gap.
        if (!l.empty())
            write_text_only(style, 1.0f, l, static_cast<float>(-box.half_width() + 0.28 + indent), static_cast<float>(y),
                            static_cast<float>(kTextDepth), static_cast<float>(size), text.r, text.g, text.b, list);
        y -= 0.08;
    }
}

// 1.5 is the half height of the view box, so the first line sits 0.18 below the top edge.
double first_line_y() { return 1.5 - 0.18; }

void wizard_button(std::string_view name, const Rgb& colour, const FrameInputs& in) {
    // The button is placed and sized from its row in the control placement table. A name that is
    // not in the table draws nothing, and the row's flag drives the hover.
    const ControlPlace* row = find_control_place(name);
    if (row == nullptr) return;
    const ViewRect r = control_place_rect(*row, ViewBox::of(in.width, in.height), nullptr);
    ButtonFlags f;
    f.hover = row->flag.get();
    button(colour.r, colour.g, colour.b, f, static_cast<float>(r.cx), static_cast<float>(r.cy), static_cast<float>(r.hw),
           static_cast<float>(r.hh), static_cast<float>(kButtonDepth));
}

// The cloud frame: placed at (x, y, −6), turned by the correction's rotation
// and scaled.
void cloud_frame(double x, double y, double scale, bool rotated = true) {
    // Pushes a matrix and leaves it pushed; each caller draws in this frame and then calls
    // glPopMatrix. glMultMatrixf takes mag_corr_quat as a 16-float column-major matrix.
    glPushMatrix();
    glLoadIdentity();
    glTranslated(x, y, kCloudDepth);
    if (rotated) glMultMatrixf(mag_corr_quat.data());
    glScaled(scale, scale, scale);
}

void draw_points(const float* xyz, std::int64_t count, float size) {
    // A null pointer or a non-positive count draws nothing. Points are read as packed x, y, z
    // float triplets.
    if (xyz == nullptr || count <= 0) return;
    glPointSize(size);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, xyz);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(count));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPointSize(1.0f);
}

// ---- screen 1 ----

// The smoothed magnetometer of the loaded split (block 7 of the 3D feed).
struct SmoothedMag {
    const float* first = nullptr;  // point 0's triplet
    std::int64_t points = 0;
};
SmoothedMag smoothed_mag() {
    const std::span<const float> feed = pass_data_feed();
    // The usable count is target_events capped by the graph's points and never below 0. The feed
    // must hold nine blocks of 3·points floats: with 1000 points it needs 27,000, and block 7
    // starts at 21,000.
    const std::int64_t points = std::max<std::int64_t>(std::min<std::int64_t>(target_events, graph_data.points()), 0);
    if (points == 0 || feed.size() < static_cast<std::size_t>(points) * 27) return {};
    return {feed.data() + static_cast<std::size_t>(7 * points) * 3, points};
}

void draw_stretches(const SmoothedMag& mag, std::span<const CloudStretch> stretches) {
    for (const CloudStretch& s : stretches) {
        // A stretch starting past the data is skipped, and one ending past it is cut at the last
        // point. For example, 990–1200 with 1000 points draws 10 points.
        if (s.from >= mag.points) continue;
        glColor4f(s.colour[0], s.colour[1], s.colour[2], s.colour[3]);
        draw_points(mag.first + s.from * 3, std::min(s.to, mag.points - 1) - s.from + 1, 3.0f);
    }
}

// The categories shown in the 3D view (none while no load is allocated).
std::span<const bool> categories_enabled() {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready() || !arena.exists(markers_arrays::bookmark_category_enable)) return {};
    return arena.get<bool>(markers_arrays::bookmark_category_enable);
}

void screen_bookmarks(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    static const std::string lines[] = {
        "Please create bookmarks of data and then hold down the left Alt key + right-mouse-click to select for use in "
        "mag-correction",
        "Left sphere = current data view, centre sphere = current bookmarked data, right sphere = bookmarked data sets "
        "for mag correction",
        "",
        "Click the button below/centre when the sphere on the right has a good sphere of points with no outliers"};
    // The bookmark screen writes its lines at 1.5 times the view's font size.
    instruction_lines(lines, first_line_y(), 0, 1.5 * which_3d_font_size, in, text, list);
    wizard_button("which_3d_mag_corr_stage2_ready", text, in);

    const double scale = which_3d_mag_corr_bm_scale;
    const SmoothedMag mag = smoothed_mag();
    cloud_frame(-1.7, 0, scale);
    if (mag.points > 0) {
        // The left extreme is clamped into the data and the right one into [left, last]. For
        // example, −5 and 5000 with 1000 points draw points 0–999.
        const std::int64_t l = std::clamp<std::int64_t>(Left_extreme_value, 0, mag.points - 1);
        const std::int64_t r = std::clamp<std::int64_t>(Right_extreme_value, l, mag.points - 1);
        glColor3f(0.5f, 0.5f, 0.5f);
        draw_points(mag.first + l * 3, r - l + 1, 3.0f);
    }
    // The sphere and the axis cross are drawn at half scale inside the frame; the pop below closes
    // cloud_frame.
    reference_sphere(0.4f, 0.5f);
    glScaled(0.5, 0.5, 0.5);
    axis_cross();
    glPopMatrix();

    // The dashed circle is drawn with identity, so it is neither turned nor scaled with the
    // clouds.
    glPushMatrix();
    glLoadIdentity();
    dashed_circle(0.8f, 0.5f);
    glPopMatrix();

    const BookmarkClouds clouds = mag_wizard_bookmark_clouds(bookmark_table, categories_enabled(), current_split,
                                                             initial_events_per_file, mag.points);
    // The centre and right clouds appear only when the split has a bookmark and the data has
    // points.
    if (!clouds.split_has_bookmark || mag.points == 0) return;
    for (int side = 0; side < 2; ++side) {
        // Side 0 is the centre cloud at x 0 and side 1 the right cloud at x 1.7; each gets its
        // sphere and axes only if it has stretches.
        const std::vector<CloudStretch>& s = side == 0 ? clouds.centre : clouds.right;
        cloud_frame(side == 0 ? 0.0 : 1.7, 0, scale);
        draw_stretches(mag, s);
        if (!s.empty()) {
            reference_sphere(0.4f, 0.5f);
            glScaled(0.5, 0.5, 0.5);
            axis_cross();
        }
        glPopMatrix();
    }
}

// ---- screen 2 ----

void search_map() {
    const MagCalibrationWork& w = mag_calibration_work;
    // The in-progress display is shown while the scan runs, and the results otherwise.
    const std::vector<double>& map = ellipsoid_mag_variance_calculating != 0 ? w.scan_display : w.scan_results;
    const int step = std::max(ellipse_cor_speed, 1);
    glPushMatrix();
    glLoadIdentity();
    glTranslated(0, 0, kCloudDepth);
    glScaled(0.4, 0.4, 0.4);
    glBegin(GL_QUADS);
    // The map is a 360 × 360 grid addressed by (a + 179) + (b + 179)·360, sampled every step
    // degrees. Each quad takes the colour of its lower-left cell and spans step/180 units before
    // the 0.4 scale; for example, step 5 draws quads 5/180 wide.
    for (int a = -179; a < 180 - step; a += step) {
        for (int b = -179; b < 180 - step; b += step) {
            const std::size_t cell = static_cast<std::size_t>(a + 179) + static_cast<std::size_t>(b + 179) * 360;
            const double v = cell < map.size() ? map[cell] : 0.0;
            // Cells that are zero, negative or outside the map are drawn grey; the others take the
            // box colour ramp.
            if (v > 0) {
                const Rgb c = box_colour_ramp(v);
                glColor3f(c.r, c.g, c.b);
            } else {
                glColor3f(0.5f, 0.5f, 0.5f);
            }
            const double x0 = a / 180.0, y0 = b / 180.0, x1 = (a + step) / 180.0, y1 = (b + step) / 180.0;
            glVertex2d(x0, y0);
            glVertex2d(x1, y0);
            glVertex2d(x1, y1);
            glVertex2d(x0, y1);
        }
    }
    glEnd();
    glPopMatrix();
}

// The chords of the unit circle through a point of the square.
void chords(const SquarePoint& p) {
    // The half-length of the chord is √(1 − x²), floored at 0 so that a point outside the unit
    // circle gives a zero-length chord. For example, x = 0.6 gives 0.8.
    const double hx = std::sqrt(std::max(0.0, 1 - p.x * p.x)), hy = std::sqrt(std::max(0.0, 1 - p.y * p.y));
    glBegin(GL_LINES);
    glVertex3d(p.x, -hx, kCloudDepth);
    glVertex3d(p.x, hx, kCloudDepth);
    glVertex3d(-hy, p.y, kCloudDepth);
    glVertex3d(hy, p.y, kCloudDepth);
    glEnd();
}

void colour_points(std::span<const MagVec> points, std::span<const float> colours, float size) {
    glPointSize(size);
    glBegin(GL_POINTS);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // A point is given its own colour only when four floats exist for it; otherwise it keeps
        // the last colour set.
        if (colours.size() >= (i + 1) * 4)
            glColor4f(colours[i * 4], colours[i * 4 + 1], colours[i * 4 + 2], colours[i * 4 + 3]);
        glVertex3d(points[i].x, points[i].y, points[i].z);
    }
    glEnd();
    glPointSize(1.0f);
}

void screen_ellipsoid(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    glPushMatrix();
    glLoadIdentity();
    dashed_circle(0.5f, 1.0f);
    glPopMatrix();
    // The search map is drawn only while ellipsoid_mag_variance is set.
    if (ellipsoid_mag_variance != 0) search_map();

    static const std::string top[] = {
        "Now, you can use the mouse to rotate the spheres to check for sphericity",
        "Left shift + left mouse click within the central lined square to adjust the orientation of the white line",
        "",
        "This will force the system to adjust the aspect ratio of the ellipsoid, and show the result in the sphere on "
        "the right",
        "Use mouse wheel to adjust the scale, left-shift + mousewheel to adjust colouring"};
    static const std::string indented[] = {"(so that it passes through the brightest points of the left sphere)"};
    static const std::string bottom[] = {
        "Click the top button above/centre when you are ready to apply the correction to the mag data",
        "or Right-click mouse to build a search/heat map - use left shift+LMB to adjust (blue = best sphericity)",
        "Click the bottom button above/centre to create a synthetic sphere with which to align to your data for data "
        "correction"};
    const double size = 1.5 * which_3d_font_size;
    instruction_lines(top, first_line_y(), 0, size, in, text, list);
    // The indented line falls two steps below the first line, into the empty third entry of the
    // top block, 0.3 further right.
    instruction_lines(indented, first_line_y() - 2 * 0.08, 0.3, size, in, text, list);
    // The bottom block starts 2.42 below the first line.
    instruction_lines(bottom, first_line_y() - 2.42, 0, size, in, text, list);
    wizard_button("which_3d_mag_corr_stage3_ready", text, in);
    wizard_button("which_3d_mag_corr_synth_ready", text, in);

    // The central square and the chords through the chosen and the best point.
    glPushMatrix();
    glLoadIdentity();
    glColor3f(0.7f, 0.7f, 0.7f);
    chords(mag_wizard_chosen_point(max_ellipse_mousex, max_ellipse_mousey, in.width, in.height));
    glColor3f(0.7f, 0.0f, 0.7f);
    chords(mag_wizard_best_point(ellipsoid_min_var_x, ellipsoid_min_var_y));
    // The square is outlined in the full text colour while the selection is in it, and at 70%
    // otherwise.
    const float shade = which_3d_mag_corr_bm_selection_in_square != 0 ? 1.0f : 0.7f;
    glColor3f(text.r * shade, text.g * shade, text.b * shade);
    glBegin(GL_LINE_LOOP);
    glVertex3d(-kMagSquareHalf, -kMagSquareHalf, kCloudDepth);
    glVertex3d(kMagSquareHalf, -kMagSquareHalf, kCloudDepth);
    glVertex3d(kMagSquareHalf, kMagSquareHalf, kCloudDepth);
    glVertex3d(-kMagSquareHalf, kMagSquareHalf, kCloudDepth);
    glEnd();
    glPopMatrix();

    // The clouds: the selection with its long axis, and the corrected copy.
    const double sep = (given_value("ellipsoid_correction_sep", 67) - 50) / 10.0;
    const double horiz = (given_value("ellipsoid_correction_horiz", 50) - 50) / 10.0;
    const double vert = (given_value("ellipsoid_correction_vert", 50) - 50) / 10.0;
    const MagCalibrationWork& w = mag_calibration_work;
    const double scale = which_3d_mag_corr_bm_scale;
    const auto thick = static_cast<float>(std::max(opengl_sphere_thickness_val, 1));
    cloud_frame(-sep + horiz, vert, scale);
    glLineWidth(3.0f);
    // The long axis is drawn in the text colour with red and green swapped.
    glColor3f(text.g, text.r, text.b);
    glBegin(GL_LINES);
    // The axis runs from −2 to +2 times the ellipse's extreme vector, through the cloud's origin.
    glVertex3d(-2 * max_ellipse_x, -2 * max_ellipse_y, -2 * max_ellipse_z);
    glVertex3d(2 * max_ellipse_x, 2 * max_ellipse_y, 2 * max_ellipse_z);
    glEnd();
    glLineWidth(1.0f);
    // The left cloud is the selection and the right cloud its corrected copy, both coloured point
    // by point from w.colour.
    colour_points(w.points, w.colour, 3.0f);
    reference_sphere(0.5f, 0.5f, thick);
    glPopMatrix();
    cloud_frame(sep + horiz, vert, scale);
    colour_points(w.corrected, w.colour, 3.0f);
    reference_sphere(0.5f, 0.5f, thick);
    glPopMatrix();
}

// ---- screens 3 and 4 ----

struct SynthScreen {
    // Data points, drawn scaled by data_scale; the synthetic sphere is scaled by sphere_scale.
    std::span<const MagVec> data;
    float data_r = 0.8f, data_g = 0.5f, data_b = 0.8f, data_a = 0.8f;
    std::span<const float> data_colours;  // per point (r, g, b, a); empty: the colour above
    double data_scale = 1, sphere_scale = 1;
    // The sphere's offset, drawn negated, which places the boxes' guide lines and the main axes.
    std::array<double, 3> offset{};
    // Half the side of each perspective box's square.
    double box_span = 0.8;
    // When set, all three main axes pass through the negated offset; otherwise each axis is moved
    // only along its own direction.
    bool main_axes_shift_all = false;
};

void plain_points(std::span<const MagVec> points, float size) {
    glPointSize(size);
    glBegin(GL_POINTS);
    for (const MagVec& v : points) glVertex3d(v.x, v.y, v.z);
    glEnd();
    glPointSize(1.0f);
}

void synth_sphere_points() {
    // The intensity, clamped to 0–1, sets the grey and the alpha alike.
    const float g = static_cast<float>(std::clamp(which_3d_mag_synth_intensity, 0.0, 1.0));
    glColor4f(g, g, g, g);
    plain_points(mag_calibration_work.synth_sphere, 1.0f);
}

void synth_data_points(const SynthScreen& s) {
    if (!s.data_colours.empty()) {
        colour_points(s.data, s.data_colours, 1.0f);
        return;
    }
    glColor4f(s.data_r, s.data_g, s.data_b, s.data_a);
    plain_points(s.data, 1.0f);
}

// The box is drawn at x 1.5 and the given y, at half scale, and is not turned by the correction. A
// vertical line marks −offset x, green in the side view and blue in the top view. A red horizontal
// line marks −offset y in the side view and offset z in the top view. The top view turns its
// points 90° about x.
void perspective_box(const SynthScreen& s, double y, bool top_view) {
    glPushMatrix();
    glLoadIdentity();
    glTranslated(1.5, y, kCloudDepth);
    glScaled(0.5, 0.5, 0.5);
    const double e = s.box_span;
    glColor3f(0.8f, 0.8f, 0.8f);
    glBegin(GL_LINE_LOOP);
    glVertex2d(-e, -e);
    glVertex2d(e, -e);
    glVertex2d(e, e);
    glVertex2d(-e, e);
    glEnd();
    glBegin(GL_LINES);
    glColor3f(0.0f, top_view ? 0.0f : 1.0f, top_view ? 1.0f : 0.0f);
    glVertex2d(-s.offset[0], -e);
    glVertex2d(-s.offset[0], e);
    glColor3f(1.0f, 0.0f, 0.0f);
    const double hy = top_view ? s.offset[2] : -s.offset[1];
    glVertex2d(-e, hy);
    glVertex2d(e, hy);
    glEnd();
    if (top_view) glRotated(90, 1, 0, 0);
    glPushMatrix();
    glScaled(s.data_scale, s.data_scale, s.data_scale);
    synth_data_points(s);
    glPopMatrix();
    glScaled(s.sphere_scale, s.sphere_scale, s.sphere_scale);
    synth_sphere_points();
    glPopMatrix();
}

void synth_screen(const SynthScreen& s) {
    // The main view, turned by the correction's rotation.
    cloud_frame(0, 0, 1.0);
    glPushMatrix();
    glScaled(s.data_scale, s.data_scale, s.data_scale);
    synth_data_points(s);
    glPopMatrix();
    glPushMatrix();
    glScaled(s.sphere_scale, s.sphere_scale, s.sphere_scale);
    synth_sphere_points();
    glPopMatrix();
    // For example, an offset of (0.2, 0, 0) runs the red axis from −1.2 to 0.8.
    const double ox = -s.offset[0], oy = -s.offset[1], oz = -s.offset[2];
    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    glVertex3d(-1 + ox, s.main_axes_shift_all ? oy : 0, s.main_axes_shift_all ? oz : 0);
    glVertex3d(1 + ox, s.main_axes_shift_all ? oy : 0, s.main_axes_shift_all ? oz : 0);
    glColor3f(0, 1, 0);
    glVertex3d(s.main_axes_shift_all ? ox : 0, -1 + oy, s.main_axes_shift_all ? oz : 0);
    glVertex3d(s.main_axes_shift_all ? ox : 0, 1 + oy, s.main_axes_shift_all ? oz : 0);
    glColor3f(0, 0, 1);
    glVertex3d(s.main_axes_shift_all ? ox : 0, s.main_axes_shift_all ? oy : 0, -1 + oz);
    glVertex3d(s.main_axes_shift_all ? ox : 0, s.main_axes_shift_all ? oy : 0, 1 + oz);
    glEnd();
    glPopMatrix();
    // The side view sits above, at y 0.8, and the top view below, at −0.8.
    perspective_box(s, 0.8, false);
    perspective_box(s, -0.8, true);
}

void screen_several(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    const MultiSphereWork& m = multi_sphere_work;
    // Not static, since the flip line is rebuilt from the current selection each frame.
    const std::string lines[] = {
        "Please adjust the position of the sphere to replace the incomplete magnetometer data",
        "Shift key + 'mouse move' to adjust the sphere position in the perspective boxes. Ctrl and mousewheel to adjust "
        "sphere size",
        "Shift key + mousewheel on yellow button to adjust synth sphere intensity",
        "Click the button to accept the selection's offset correction",
        mag_wizard_flip_line(m.short_list, m.final_selected, dr_whole_file_chunks(dr_whole_file)),
        "Click the lower button to cancel this operation",
        "Mousewheel adjusts main sphere radius"};
    instruction_lines(lines, first_line_y(), 0.5, which_3d_font_size, in, text, list);
    wizard_button("which_3d_mag_corr_stage2_multi_synth_ready", text, in);
    // The cancel button uses the text colour with green and blue swapped.
    wizard_button("which_3d_mag_corr_stage2_multi_synth_cancel_ready", Rgb{text.r, text.b, text.g}, in);

    SynthScreen s;
    s.data = m.single;
    // The data scale and the sphere scale share the bookmark scale but have their own factors.
    s.data_scale = which_3d_mag_corr_bm_scale * mag_synth_scale;
    s.sphere_scale = which_3d_mag_corr_bm_scale * all_mag_synth_sphere_scale;
    // An entry the offset lists do not hold shows no offset.
    s.offset = mag_wizard_entry_offset(all_mag_loaded_select_short_list_which_3d_mag_synth_x,
                                       all_mag_loaded_select_short_list_which_3d_mag_synth_y,
                                       all_mag_loaded_select_short_list_which_3d_mag_synth_z, m.final_selected);
    synth_screen(s);
}

void screen_single(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    static const std::string lines[] = {
        "Please adjust the position of the sphere to replace the incomplete magnetometer data",
        "Shift key to adjust the sphere in the perspective boxes. Ctrl and mousewheel to adjust sphere size",
        "Shift key + mousewheel on yellow button to adjust synth sphere intensity",
        "Click the button to accept the sphere and use for magnetometer correction"};
    instruction_lines(lines, first_line_y(), 0.5, which_3d_font_size, in, text, list);
    wizard_button("which_3d_mag_corr_stage2_synth_ready", text, in);

    const MagCalibrationWork& w = mag_calibration_work;
    SynthScreen s;
    s.data = w.points;
    s.data_colours = w.colour;
    s.data_scale = which_3d_mag_corr_bm_scale * mag_synth_scale;
    s.sphere_scale = which_3d_mag_corr_bm_scale;
    // The single-sphere screen takes its offset straight from the synth position, uses a wider box
    // of 1.2 and moves all three axes.
    s.offset = {which_3d_mag_synth_x, which_3d_mag_synth_y, which_3d_mag_synth_z};
    s.box_span = 1.2;
    s.main_axes_shift_all = true;
    synth_screen(s);
}

// ---- backdrop and pointer ----

void backdrop() {
    // All three colour values at 0 turn the backdrop off.
    if (which_3d_bkgd_col1 == 0 && which_3d_bkgd_col2 == 0 && which_3d_bkgd_col3 == 0) return;
    const auto r = static_cast<float>(which_3d_bkgd_col1), g = static_cast<float>(which_3d_bkgd_col2),
               b = static_cast<float>(which_3d_bkgd_col3), k = static_cast<float>(which_3d_bkgd_grad);
    glEnable(GL_BLEND);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_QUADS);
    glColor4f(r * k, g * k, b * k, 0.5f);
    glVertex3d(-10, 1.5, -15);
    glVertex3d(10, 1.5, -15);
    glColor4f(r, g, b, 0.5f);
    glVertex3d(10, -1.5, -15);
    glVertex3d(-10, -1.5, -15);
    glEnd();
    glPopMatrix();
    glDisable(GL_BLEND);
}

void pointer_cross(const FrameInputs& in) {
    // The cross is drawn only when it is switched on and the pointer is in the window.
    if (!show_3d_cursor || opengl_window_enter == 0) return;
    const ViewBox box = ViewBox::of(in.width, in.height);
    const double px = box.view_x(send_mouseX), py = box.view_y(send_mouseY);
    const double s = show_3d_cursor_size;
    const double z = kTextDepth - 2;
    glPushMatrix();
    glLoadIdentity();
    auto cross = [&](double h, double depth) {
        glBegin(GL_LINES);
        glVertex3d(px - h, py - h, depth);
        glVertex3d(px + h, py + h, depth);
        glVertex3d(px - h, py + h, depth);
        glVertex3d(px + h, py - h, depth);
        glEnd();
    };
    // A blue cross of half-size s, then a green cross at 0.3·s and a circle of radius s, both
    // 0.001 nearer so that they lie over the blue.
    glColor3f(0.2f, 0.5f, 1.0f);
    cross(s, z);
    glColor3f(0.5f, 1.0f, 0.2f);
    cross(0.3 * s, z + 0.001);
    glBegin(GL_LINE_STRIP);
    // Steps of 0.1256 up to 6.29 give about 51 points, the last back at about 2π, which closes the
    // circle.
    for (double t = 0; t <= 6.29; t += 0.1256) glVertex3d(px + s * std::cos(t), py + s * std::sin(t), z + 0.001);
    glEnd();
    glPopMatrix();
}

// ---- the pattern's arrays ----

struct PatternArrays {
    // Cache of the background pattern. Each hexagon set is built once on first use, and the
    // squares once. The square colours are rebuilt only when the text colour or intensity differs
    // from colour_key, which starts at −1 so that the first call always builds them.
    std::vector<float> hexagons[2];  // plain, turned
    bool hexagons_built[2] = {false, false};
    std::vector<float> squares;
    std::vector<float> square_shades;
    std::vector<float> square_colours;  // r, g, b per corner
    float colour_key[4] = {-1, -1, -1, -1};
};
PatternArrays& pattern_arrays() {
    static PatternArrays a;
    return a;
}

const std::vector<float>& hexagons(bool turned) {
    PatternArrays& a = pattern_arrays();
    const int k = turned ? 1 : 0;
    if (!a.hexagons_built[k]) {
        a.hexagons[k] = hexagon_pattern_edges(turned);
        a.hexagons_built[k] = true;
        ++background_pattern_counters().hexagon_builds;
    }
    return a.hexagons[k];
}

const std::vector<float>& square_colours(const Rgb& text, float intensity) {
    PatternArrays& a = pattern_arrays();
    if (a.squares.empty()) {
        a.squares = square_field_corners();
        a.square_shades = square_field_shades();
        ++background_pattern_counters().square_builds;
    }
    const float key[4] = {text.r, text.g, text.b, intensity};
    if (!std::equal(key, key + 4, a.colour_key)) {
        std::copy(key, key + 4, a.colour_key);
        // 12 floats per square: four corners of r, g, b, each the text colour times shade ×
        // intensity. For example, shade 0.5 at intensity 0.4 gives 0.2.
        a.square_colours.resize(a.square_shades.size() * 12);
        for (std::size_t i = 0; i < a.square_shades.size(); ++i) {
            const float f = a.square_shades[i] * intensity;
            for (int c = 0; c < 4; ++c) {
                a.square_colours[i * 12 + static_cast<std::size_t>(c) * 3] = text.r * f;
                a.square_colours[i * 12 + static_cast<std::size_t>(c) * 3 + 1] = text.g * f;
                a.square_colours[i * 12 + static_cast<std::size_t>(c) * 3 + 2] = text.b * f;
            }
        }
        ++background_pattern_counters().square_colour_builds;
    }
    return a.square_colours;
}

}  // namespace

BackgroundPatternCounters& background_pattern_counters() {
    static BackgroundPatternCounters c;
    return c;
}

const float* hexagon_pattern_vertices(bool turned, std::int64_t* segments) {
    const std::vector<float>& v = hexagons(turned);
    // Four floats per segment: two 2D end points.
    if (segments) *segments = static_cast<std::int64_t>(v.size() / 4);
    return v.data();
}

void draw_view_backdrop_and_wizard(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    backdrop();
    pointer_cross(in);
    // Several screens can be due at once, and each is drawn in turn. Blending, line width and
    // point size are reset afterwards.
    const MagWizardScreens s = mag_wizard_screens_now();
    if (!s.any()) return;
    glEnable(GL_BLEND);
    if (s.bookmarks) screen_bookmarks(in, text, list);
    if (s.ellipsoid) screen_ellipsoid(in, text, list);
    if (s.several) screen_several(in, text, list);
    if (s.single) screen_single(in, text, list);
    glDisable(GL_BLEND);
    glLineWidth(1.0f);
    glPointSize(1.0f);
}

void draw_background_pattern(const FrameInputs& in, const Rgb& text) {
    const int mode = which_3d_bkgd_enabled;
    // Mode 1 draws hexagon edges and mode 2 shaded squares; any other mode draws nothing. The
    // pattern is pushed back to z −10.
    if (mode != 1 && mode != 2) return;
    const float intensity = which_3d_bkgd_intensity;
    glPushMatrix();
    glLoadIdentity();
    glTranslated(0, 0, -10);
    glEnableClientState(GL_VERTEX_ARRAY);
    if (mode == 1) {
        const bool turned = which_3d_bkgd_enabled_first != 0;
        float f = intensity;
        if (turned) {
            const double a = which_3d_bkgd_intensity_first_val;
            glRotated(a, 1, 0, 0);
            glRotated(a, 0, 1, 0);
            glRotated(a, 0, 0, 1);
            // The turned pattern is rotated by the angle about all three axes and dimmed by the
            // angle over 6; for example, 3 halves the intensity.
            f *= static_cast<float>(a / 6.0);
        }
        const std::vector<float>& v = hexagons(turned);
        glColor3f(text.r * f, text.g * f, text.b * f);
        glLineWidth(5.0f);
        glVertexPointer(2, GL_FLOAT, 0, v.data());
        // Each vertex is a 2D point, so the vertex count is half the float count.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 2));
        glLineWidth(1.0f);
    } else {
        const std::vector<float>& colours = square_colours(text, intensity);
        const std::vector<float>& corners = pattern_arrays().squares;
        glEnableClientState(GL_COLOR_ARRAY);
        // Each corner takes its own colour from the colour array drawn alongside the corners.
        glColorPointer(3, GL_FLOAT, 0, colours.data());
        glVertexPointer(2, GL_FLOAT, 0, corners.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(corners.size() / 2));
        glDisableClientState(GL_COLOR_ARRAY);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
    // Counts every draw of a pattern, next to the build counts kept in the same counters.
    ++background_pattern_counters().draws;
    (void)in;
}

}  // namespace zark
