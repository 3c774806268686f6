/*
 * Draws the 3D view's flat overlay: the help list, marked-event pies, on-screen keyboard,
 * clustering panels, hover card, colour bars and titles, guide sphere, radial menu, limits panels
 * and keypad. Most parts are drawn inside a FlatDrawing scope, which turns the depth test off and
 * loads an identity matrix, so each part is placed in view coordinates and covers what it overlaps
 * in drawing order; both settings are restored when the scope ends. Text is never drawn here
 * directly: each label is passed with the caller's GlyphDrawList to draw_button_label. Pie and
 * colour-bar vertices live in function-level static buffers that are reused across frames. The two
 * public entry points split the work, and most of the first is gated by overlay_gate; all choices
 * come from global flags and FrameInputs.
 */
#include "view3d/gl/overlay_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "core/display_state.h"
#include "markers/state.h"
#include "view3d/gl/text_gl.h"
#include "view3d/gl/widgets_gl.h"
#include "view3d/placement.h"
#include "view3d/state.h"
#include "vis/state.h"

namespace zark {

namespace {

// Two depths used throughout: a plate is drawn at kPlateZ, then its border, highlight or face at
// kFaceZ, always in that order.
constexpr float kPlateZ = 28.6f, kFaceZ = 28.8f;

// The hover card is not drawn while the type menu is open.
bool type_menu_open_for_card() { return which_3d_main_menu != 0 || which_3d_change_vis_ready_enabled; }
// Converted once so each label call passes a float depth.
constexpr auto kTextZ = static_cast<float>(kTextDepth);

// Labels go at kTextZ with default glyph axes, full alpha and scale 1, narrowing the double
// coordinates to float.
void label(std::string_view text, double x, double y, double size, const Rgb& c, GlyphDrawList& list) {
    draw_button_label(text, static_cast<float>(x), static_cast<float>(y), kTextZ, static_cast<float>(size), GlyphAxes{},
                      c.r, c.g, c.b, 1.0f, 1.0f, list);
}

// Immediate-mode quad with corners (x0,y0) and (x1,y1) at depth z; the colour stays current after
// the call.
void fill_rect(double x0, double y0, double x1, double y1, float z, float r, float g, float b) {
    glColor3f(r, g, b);
    glBegin(GL_QUADS);
    glVertex3d(x0, y0, z);
    glVertex3d(x1, y0, z);
    glVertex3d(x1, y1, z);
    glVertex3d(x0, y1, z);
    glEnd();
}

// Same four corners as fill_rect, drawn as a closed line loop.
void outline_rect(double x0, double y0, double x1, double y1, float z, float r, float g, float b) {
    glColor3f(r, g, b);
    glBegin(GL_LINE_LOOP);
    glVertex3d(x0, y0, z);
    glVertex3d(x1, y0, z);
    glVertex3d(x1, y1, z);
    glVertex3d(x0, y1, z);
    glEnd();
}

// A ViewRect's edges in the left, bottom, right, top order that outline_rect expects.
void outline_view_rect(const ViewRect& r, float z, float red, float green, float blue) {
    outline_rect(r.left(), r.bottom(), r.right(), r.top(), z, red, green, blue);
}

// Depth test off while the overlay's flat parts are drawn, so they cover the
// instances; restored afterwards.
struct FlatDrawing {
    // Member initialisers run before the constructor body, so the depth-test state is read before
    // it is turned off.
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
    FlatDrawing() {
        glDisable(GL_DEPTH_TEST);
        // Saves the current matrix and replaces it with identity; any glTranslated inside the
        // scope is undone by the pop.
        glPushMatrix();
        glLoadIdentity();
    }
    ~FlatDrawing() {
        glPopMatrix();
        // Depth test is re-enabled only if it was on at construction, so a scope opened with it
        // off leaves it off.
        if (depth) glEnable(GL_DEPTH_TEST);
    }
};

// Maps a 1-based index into in.instances: with two instances, 2 gives instances[1], while 0,
// negatives and 3 give nullptr.
const Visualisation* instance(const FrameInputs& in, std::int32_t one_based) {
    if (one_based < 1 || one_based > static_cast<std::int32_t>(in.instances.size())) return nullptr;
    return &in.instances[static_cast<std::size_t>(one_based - 1)];
}

// Draws up to three pies in a row near the view's left edge, tilted 60 degrees about x; slot k
// sits at x = −half width + 1.7 + 0.6·k.
void draw_pies(const FrameInputs& in) {
    if (!show_marked_events_pie_charts) return;
    const ViewBox box = ViewBox::of(in.width, in.height);
    // Lifted above the 2D traces while they show.
    const double y = which_3d_show_2d_trace ? 1.3 : 0.7;
    // A pie whose flags are off is skipped but keeps its slot, so the third pie stays at offset
    // 1.2 even without the second.
    const PieShares* pies[3] = {&pie_i, pie_full ? &piet_i : nullptr,
                                show_marked_events_pie_charts_full_data && pie_full_data_processed ? &piet_i_ad : nullptr};
    const GLboolean blend = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    for (int k = 0; k < 3; ++k) {
        if (pies[k] == nullptr) continue;
        glPushMatrix();
        glLoadIdentity();
        glRotated(-60.0, 1, 0, 0);
        glTranslated(-box.half_width() + 1.6 + 0.1 + 0.6 * k, y, -1.3);
        glScaled(0.25, 0.25, 0.25);
        draw_pie(*pies[k]);
        glPopMatrix();
    }
    // Blending is switched off again only if it was off before.
    if (!blend) glDisable(GL_BLEND);
}

// Drawn only while one of the two naming keyboards is selected: 30 key plates (10 columns, 3 rows)
// inset 0.005 on every side, then the key faces, captions, hover outline and typed line.
void draw_keyboard(const Rgb& text, GlyphDrawList& list) {
    if (!which_3d_colourmap_designer_name_map_selected && !which_3d_name_instance_keyboard_selected) return;
    FlatDrawing flat;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 10; ++c) {
            const ViewRect k = keyboard_key_rect(c, r);
            fill_rect(k.left() + 0.005, k.bottom() + 0.005, k.right() - 0.005, k.top() - 0.005, kPlateZ, 0.1f, 0.1f, 0.1f);
        }
    show_keyboard(kFaceZ);
    const double size = which_3d_font_size;
    for (const KeyCaption& k : keyboard_captions()) label(k.text, k.x, k.y, size * k.size_factor, text, list);
    if (keyboard_key_hover) {
        glLineWidth(2.0f);
        // The hovered key is found from which_3d_colourmap_name_x and _y as column and row; the
        // line width goes back to 1 afterwards.
        outline_view_rect(keyboard_key_rect(which_3d_colourmap_name_x, which_3d_colourmap_name_y), kTextZ, 0.2f, 1.0f, 0.2f);
        glLineWidth(1.0f);
    }
    const ViewRect& b = kTypedLineBox;
    // The typed-line plate is the text colour at half strength.
    fill_rect(b.left(), b.bottom(), b.right(), b.top(), kPlateZ, text.r / 2, text.g / 2, text.b / 2);
    label(keyboard_typed_line(), -1.49, -0.32, size * 0.85, text, list);
}

// The engaged, not hidden instance's clustering panels down the view's left
// side: dark boxes (text colour / 8) with a border (text colour / 2).
void draw_clustering_panels(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    // Panels stack downward from y 0.7. Each is 0.04 per line plus 0.03 deep, and the next one
    // starts 0.2 lower: three lines at top 0.7 end at 0.55, and the next panel's top is 0.35.
    const Visualisation* v = instance(in, in.engaged);
    if (v == nullptr || v->hidden) return;
    const auto panels = clustering_panels(*v);
    if (panels.empty()) return;
    FlatDrawing flat;
    const double left = -ViewBox::of(in.width, in.height).half_width() + 0.08;
    double top = 1.5 - 0.8;
    for (const auto& lines : panels) {
        const double bottom = top - 0.04 * static_cast<double>(lines.size()) - 0.03;
        double width = 0;
        // Width is estimated from the longest line's character count times the glyph advance at
        // the label size of 0.2.
        for (const std::string& l : lines) width = std::max(width, static_cast<double>(l.size()) * kGlyphAdvance * 0.2);
        fill_rect(left - 0.02, top + 0.04, left + width + 0.02, bottom, kPlateZ, text.r / 8, text.g / 8, text.b / 8);
        outline_rect(left - 0.02, top + 0.04, left + width + 0.02, bottom, kFaceZ, text.r / 2, text.g / 2, text.b / 2);
        double y = top;
        for (const std::string& l : lines) {
            label(l, left, y, 0.2, text, list);
            y -= 0.04;
        }
        top = bottom - 0.2;
    }
}

// The card is skipped while the type menu is open or a magnetometer-correction selection is
// active; it follows the hovered instance given by which_3d_selected.
void draw_hover_card(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    if (type_menu_open_for_card() || which_3d_mag_corr_bm_selection) return;
    const Visualisation* v = instance(in, which_3d_selected);
    if (v == nullptr) return;
    FlatDrawing flat;
    // Applied after FlatDrawing's identity, so the card is laid out relative to the instance's
    // screen position.
    glTranslated(v->screen_pos_x, v->screen_pos_y, 0);
    const PiePoint corner = hover_card_corner(v->vis_type);
    fill_rect(0.08, -0.08, corner.x, corner.y, kPlateZ, text.r / 8, text.g / 8, text.b / 8);
    outline_rect(0.08, -0.08, corner.x, corner.y, kFaceZ, text.r / 2, text.g / 2, text.b / 2);
    // Lines start 0.14 below the anchor and step down 0.04.
    double y = -0.12 - 0.02;
    for (const std::string& line : hover_card_lines(*v)) {
        label(line, 0.09, y, 0.2, text, list);
        y -= 0.04;
    }
}

// The colour bar as a strip of bands (position and colour per vertex): one
// band per pixel row of the bar, each in the colour of the entry at its
// middle, up to the 1,000 entries.
const std::vector<float>& colour_bar_vertices(const Visualisation& v, int view_height) {
    // One buffer refilled for each bar (the maps change as they are designed):
    // once grown, nothing is allocated per frame.
    static std::vector<float> bar;
    // clear keeps the capacity, so later bars of equal or smaller size reuse the memory.
    bar.clear();
    // Bands = view height / 3 + 1, held to 1..1000: a 600-pixel view gives 201 bands, and 3000
    // pixels or more gives 1000.
    const int bands = std::clamp(view_height / 3 + 1, 1, 1000);
    for (int k = 0; k <= bands; ++k) {
        // Entry at the band's middle, (2k+1)·1000 / (2·bands). The loop runs to k = bands, the top
        // edge, so the result is capped at 999: with 201 bands, k = 0 gives 2 and k = 201 gives
        // 1002, which becomes 999.
        const int entry = std::min(999, (2 * k + 1) * 1000 / (2 * bands));
        const OverlayColour c = colour_bar_map_entry(v, entry);
        // y runs from −0.5 at k = 0 to 0.5 at k = bands. Each row adds two vertices, at x 0 and
        // 0.1, stored as x, y, z, r, g, b; the draw reads them with a stride of 6 floats.
        const float y = static_cast<float>(k) / static_cast<float>(bands) - 0.5f;
        for (float x : {0.0f, 0.1f}) bar.insert(bar.end(), {x, y, kFaceZ, c.r, c.g, c.b});
    }
    return bar;
}

void draw_colour_bars_and_titles(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    // Counts every instance, hidden ones too, so the number passed to title_label_text is the
    // instance's 1-based position.
    int place = 0;
    for (const Visualisation& v : in.instances) {
        ++place;
        if (v.hidden) continue;
        if (colour_bar_shown(v)) {
            // This scope ends with the colour-bar block; the title opens a separate FlatDrawing.
            FlatDrawing flat;
            glTranslated(v.screen_pos_x + v.colour_bar_offset_x, v.screen_pos_y + v.colour_bar_offset_y, 0);
            // The entries as bands from x 0 to 0.1, entry i at y = i / 1000 − 0.5.
            const std::vector<float>& bar = colour_bar_vertices(v, in.height);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), bar.data());
            glColorPointer(3, GL_FLOAT, 6 * sizeof(float), bar.data() + 3);
            glDrawArrays(GL_QUAD_STRIP, 0, static_cast<GLsizei>(bar.size() / 6));
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
            const ColourBarLabels l = colour_bar_labels(v);
            // The top label moves up from 0.48 to 0.55 while the correction hairs show.
            label(l.top, 0.2, v.correction_hairs_shown ? 0.55 : 0.48, 0.2, text, list);
            label(l.bottom, 0.2, -0.53, 0.2, text, list);
            if (!l.title.empty()) label(l.title, -0.03, 0.61, 0.2, text, list);
        }
        if (!v.label_shown) continue;
        const std::string title = title_label_text(v, place);
        const TitleLabelPlace p = title_label_place(v, title.size());
        FlatDrawing flat;
        glTranslated(p.x, p.y, 0);
        glLineWidth(1.0f);
        label(title, p.text_x, p.text_y, 0.3, text, list);
        // The title outline uses the text colour with red and blue swapped.
        glColor3f(text.b, text.g, text.r);
        glBegin(GL_LINE_LOOP);
        for (const PiePoint& q : title_label_outline(p.half_width)) glVertex3d(q.x, q.y, kFaceZ);
        glEnd();
    }
}

// Drawn only while the mouse is down on a selection and no magnetometer or selector mode is
// active. It has no FlatDrawing, so it uses the depth test as it stands and sits at the scene
// plane depth.
void draw_guide_sphere(const FrameInputs& in) {
    if (!mouse_down_selected || which_3d_mag_corr_bm_selection || which_3d_multi_mag_synth || new_selector_menu) return;
    const Visualisation* v = instance(in, in.engaged);
    if (v == nullptr) return;
    const std::vector<float>& pts = guide_sphere_points(opengl_sphere_points_val);
    glPushMatrix();
    glLoadIdentity();
    glTranslated(v->screen_pos_x, v->screen_pos_y, scene_plane_depth(in.perspective, in.perspective_far));
    // view_rotation's data is passed as the 16 floats glMultMatrixf reads in column-major order.
    glMultMatrixf(v->view_rotation.data());
    const float s = v->vis_scale * v->sphere_scale;
    glScalef(s, s, s);
    // sphere_intensity is read as 0..100: 40 gives grey 0.4, and values outside that range are
    // clamped.
    const float grey = std::clamp(v->sphere_intensity / 100.0f, 0.0f, 1.0f);
    glColor3f(grey, grey, grey);
    glPointSize(1.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, pts.data());
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(pts.size() / 3));
    glDisableClientState(GL_VERTEX_ARRAY);
    glPopMatrix();
}

// Triangle fan shading from the centre colour to the rim colour. Angles run from 0 to 6.437 in
// steps of 0.157, which gives 42 rim points; the last point passes a full turn and closes the
// disc. x uses sin and y uses cos, so the rim starts at the top.
void disc(double radius, double z, float cr, float cg, float cb, float rr, float rg, float rb) {
    glBegin(GL_TRIANGLE_FAN);
    glColor3f(cr, cg, cb);
    glVertex3d(0, 0, z);
    glColor3f(rr, rg, rb);
    for (double a = 0; a <= 6.457; a += 0.157) glVertex3d(radius * std::sin(a), radius * std::cos(a), z);
    glEnd();
}

}  // namespace

bool overlay_gate(const FrameInputs& in) {
    return in.instance_system && !which_3d_mag_corr_bm_selection && !which_3d_multi_mag_synth && !new_selector_menu;
}

// Plate shades depend on background_mode; the small square on the plate's left is drawn in the
// text colour, and the first help line uses the grey first_line shade.
void draw_help_list(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    if (!which_3d_show_3d_help) return;
    FlatDrawing flat;
    const HelpPlateShades s = help_plate_shades(in.background_mode);
    const ViewRect& p = kHelpPlate;
    fill_rect(p.left(), p.bottom(), p.right(), p.top(), kPlateZ, s.fill, s.fill, s.fill);
    outline_rect(p.left(), p.bottom(), p.right(), p.top(), kFaceZ, s.border, s.border, s.border);
    fill_rect(-2.48, 0.10, -2.42, 0.15, kFaceZ, text.r, text.g, text.b);
    const Rgb first{s.first_line, s.first_line, s.first_line};
    for (const HelpLine& l : help_lines()) label(l.text, l.x, l.y, which_3d_font_size, l.first ? first : text, list);
}

namespace {

// A pie's faces as vertex arrays, worked out again only when its shares
// change. The rim keeps every 12th point of the 10,000 of a turn (and each
// segment's ends): finer than a pixel at the pies' size.
constexpr std::size_t kPieRimStride = 12;

// Cached arrays for one pie, reused while the stored shares compare equal to the requested ones.
struct PieArrays {
    PieShares shares{};
    bool made = false;
    struct Face {
        int value = 0;
        std::vector<float> top, rim, bottom;  // x, y, z per vertex
    };
    std::vector<Face> faces;
};

void make_pie_arrays(PieArrays& a, const PieShares& shares) {
    a.shares = shares;
    a.made = true;
    a.faces.clear();
    for (const PieSegment& seg : pie_segments(shares)) {
        PieArrays::Face f;
        f.value = seg.value;
        f.top = {0, 0, 0};
        f.bottom = {0, 0, -0.1f};
        const std::size_t n = seg.rim.size();
        // i advances by the stride but is clamped to n − 1, so the last rim point is always kept:
        // for n = 30 it visits 0, 12, 24 and 29. When n is 0 the loop is skipped and the face
        // holds only its centre points.
        for (std::size_t i = 0; n > 0;) {
            const auto x = static_cast<float>(seg.rim[i].x), y = static_cast<float>(seg.rim[i].y);
            f.top.insert(f.top.end(), {x, y, 0.0f});
            f.bottom.insert(f.bottom.end(), {x, y, -0.1f});
            // The rim strip pairs each point's top and bottom copy, at z 0 and −0.1.
            f.rim.insert(f.rim.end(), {x, y, 0.0f, x, y, -0.1f});
            if (i + 1 == n) break;
            i = std::min(i + kPieRimStride, n - 1);
        }
        a.faces.push_back(std::move(f));
    }
}

// Expects the caller to have enabled GL_VERTEX_ARRAY; the vector holds 3 floats per vertex.
void draw_array(GLenum mode, const std::vector<float>& v) {
    glVertexPointer(3, GL_FLOAT, 0, v.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(v.size() / 3));
}

}  // namespace

void draw_pie(const PieShares& shares) {
    // Four cached slots. When none match, the next slot in round-robin order is rebuilt, whatever
    // pie it held before.
    static std::array<PieArrays, 4> kept;  // the three pies and one more
    PieArrays* a = nullptr;
    for (PieArrays& k : kept)
        if (k.made && k.shares == shares) a = &k;
    if (a == nullptr) {
        static std::size_t next = 0;
        a = &kept[next++ % kept.size()];
        make_pie_arrays(*a, shares);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    for (const PieArrays::Face& f : a->faces) {
        const OverlayColour c = pie_segment_colour(f.value);
        // Bottom face first, the top face last, so the top shows with the
        // depth test off too.
        glColor3f(c.r * 0.85f, c.g * 0.85f, c.b * 0.85f);
        draw_array(GL_TRIANGLE_FAN, f.bottom);
        // The rim is shaded at 70 % and the bottom at 85 % of the segment colour, so the faces
        // read apart.
        glColor3f(c.r * 0.7f, c.g * 0.7f, c.b * 0.7f);
        draw_array(GL_TRIANGLE_STRIP, f.rim);
        glColor3f(c.r, c.g, c.b);
        draw_array(GL_TRIANGLE_FAN, f.top);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
}

void draw_radial_menu(const FrameInputs& in, GlyphDrawList& list) {
    // Drawn only with the instance system active, the new selector menu on, and the main menu or
    // the change-vis flag set. advance_radial_menu updates the scale and stage each frame before
    // drawing.
    if (!in.instance_system || !new_selector_menu || !(which_3d_main_menu || which_3d_change_vis_ready_enabled)) return;
    advance_radial_menu(_3d_menu_scale, _3d_menu_stage);
    // Centred on the view, where the hover finds its items.
    FlatDrawing flat;
    // The scale is in degrees, so the menu reaches full size at 90 (sin = 1).
    const double grow = std::sin(_3d_menu_scale * 3.14159265358979 / 180.0);
    const bool centre_hover = new_selector_menu_centre_ready;
    // The centre disc's rim turns red while the centre is hovered and is blue otherwise.
    const float rim_r = centre_hover ? 0.5f : 0.1f, rim_b = centre_hover ? 0.1f : 0.5f;
    // Stage 0 draws only the growing centre disc; stage 1 adds 18 spokes that grow with the same
    // factor; stage 2 and later draw full-length spokes, hidden while an item is hovered, plus the
    // item discs and captions.
    if (_3d_menu_stage == 0) {
        disc(0.4 * grow, kPlateZ, 0.2f, 0.4f, 0.7f, rim_r, 0.2f, rim_b);
        return;
    }
    disc(0.4, kPlateZ, 0.2f, 0.4f, 0.7f, rim_r, 0.2f, rim_b);
    const double length = _3d_menu_stage == 1 ? grow : 1.0;
    const bool item_hovered = new_selector_menu_button_val > 0;
    if (_3d_menu_stage == 1 || !item_hovered) {
        glColor3f(0.6f, 0.6f, 0.8f);
        glBegin(GL_LINES);
        for (int i = 0; i < 18; ++i) {
            // Angles are spaced by 6.28 / 18, about 20 degrees.
            const double a = i * 6.28 / 18;
            glVertex3d(0, 0, kPlateZ - 0.1);
            glVertex3d(length * std::cos(a), length * std::sin(a), kPlateZ - 0.1);
        }
        glEnd();
    }
    if (_3d_menu_stage < 2) return;
    // The item discs pulse with the animation phase, in degrees, between radius 0 and 0.05.
    const double small = 0.05 * std::abs(std::sin(in.animation_phase * 3.14159265358979 / 180.0));
    for (int i = 0; i < 18; ++i) {
        const double a = i * 6.28 / 18;
        // new_selector_menu_button_val is 1-based: item i matches value i + 1, and 0 means no item
        // is hovered.
        const bool hovered = new_selector_menu_button_val == i + 1;
        glPushMatrix();
        glTranslated(std::cos(a), std::sin(a), 0);
        if (hovered) disc(small, kFaceZ, 0.7f, 0.4f, 0.2f, 0.5f, 0.2f, 0.1f);
        else disc(small, kFaceZ, 0.2f, 0.4f, 0.7f, 0.1f, 0.2f, 0.5f);
        glPopMatrix();
    }
    // Captions are black on background_mode 3 and white on every other mode.
    const float shade = in.background_mode == 3 ? 0.0f : 1.0f;
    const Rgb caption{shade, shade, shade};
    if (new_selector_menu_button_val > 0)
        label(radial_menu_long_name(new_selector_menu_button_val), -0.5, -1.15, 0.5, caption, list);
    if (new_selector_menu_centre_sel) {
        const auto names = radial_menu_short_names();
        for (int i = 0; i < 18; ++i) {
            const double a = i * 6.28 / 18;
            label(names[static_cast<std::size_t>(i)], std::cos(a), std::sin(a), 0.35, caption, list);
        }
    }
}

// The back plate grows 0.08 deeper per row. The title plate is 1.0 wide and centred at o.x − 0.27,
// and the title is centred on it using its estimated width.
void draw_limits_panel(const LimitsPanelView& panel, const Rgb& text, GlyphDrawList& list) {
    FlatDrawing flat;
    const PiePoint o = limits_panel_origin();
    const double rows = static_cast<double>(panel.rows.size());
    // The plate behind the rows, then the title plate.
    draw_rounded_plate(static_cast<float>(o.x - 0.77), static_cast<float>(o.y + 0.0),
                       static_cast<float>(o.x + 0.22), static_cast<float>(o.y - 0.1 - 0.08 * rows), kPlateZ, 0.02f,
                       0.02f, 0.02f);
    draw_rounded_plate(static_cast<float>(o.x - 0.27 - 0.5), static_cast<float>(o.y + 0.09),
                       static_cast<float>(o.x - 0.27 + 0.5), static_cast<float>(o.y + 0.0), kFaceZ, 0.15f, 0.15f,
                       0.15f);
    const double title_width = static_cast<double>(panel.title.size()) * kGlyphAdvance * 0.3;
    label(panel.title, o.x - 0.27 - title_width / 2, o.y + 0.025, 0.3, Rgb{0, 1, 0}, list);
    for (std::size_t r = 0; r < panel.rows.size(); ++r) {
        const LimitsRow& row = panel.rows[r];
        // Rows are numbered from 1 for limits_row_rect and limits_field_rect.
        const int n = static_cast<int>(r) + 1;
        const ViewRect lr = limits_row_rect(n);
        label(row.label, lr.left(), lr.cy - 0.012, 0.2, text, list);
        for (std::size_t f = 0; f < row.fields.size(); ++f) {
            const LimitsField& field = row.fields[f];
            const ViewRect fr = limits_field_rect(n, static_cast<int>(f));
            // A field with box > 0 is lit when its box is the panel's active one or the hovered
            // one; a field with box 0 gets no highlight and no outline.
            const bool lit = field.box > 0 && (field.box == panel.box || field.box == limits_box_hover);
            if (lit) fill_rect(fr.left(), fr.bottom(), fr.right(), fr.top(), kFaceZ, 0.1f, 0.35f, 0.1f);
            if (field.box > 0) outline_view_rect(fr, kFaceZ, text.r / 2, text.g / 2, text.b / 2);
            label(field.text, fr.left() + 0.01, fr.cy - 0.012, 0.18, text, list);
        }
        if (!row.aside.empty()) label(row.aside, o.x + 0.24, lr.cy - 0.012, 0.15, text, list);
    }
}

// Keypad plate to the right of the limits panel, at o.x + 0.5. The grid has 5 rows and 3 columns,
// both 1-based, and keys with an empty caption are skipped.
void draw_number_panel(const Rgb& text, GlyphDrawList& list) {
    FlatDrawing flat;
    const PiePoint o = limits_panel_origin();
    const double x = o.x + 0.5, y = o.y - 0.0375;
    draw_rounded_plate(static_cast<float>(x - 0.22), static_cast<float>(y + 0.16), static_cast<float>(x + 0.22),
                       static_cast<float>(y - 0.68 + 0.06), kPlateZ, 0.02f, 0.02f, 0.02f);
    label("Enter value", x - 0.2, y + 0.1, 0.2, Rgb{0, 1, 0}, list);
    // The typed number (a caret when none is typed) above the keys.
    label(keypad_text(), x - 0.18, y + 0.045, 0.2, text, list);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 3; ++c) {
            const std::string_view caption = keypad_key_caption(c, r);
            if (caption.empty()) continue;
            const ViewRect k = keypad_key_rect(c, r);
            ButtonFlags f;
            f.hover = limits_key_hover_col == c && limits_key_hover_row == r;
            button(0.25f, 0.35f, 0.6f, f, static_cast<float>(k.cx), static_cast<float>(k.cy), static_cast<float>(k.hw),
                   static_cast<float>(k.hh), kFaceZ);
            const double w = static_cast<double>(caption.size()) * kGlyphAdvance * 0.25;
            // The caption is centred on its key using the estimated width; it is black on a
            // hovered key and white otherwise.
            label(caption, k.cx - w / 2, k.cy - 0.015, 0.25, f.hover ? Rgb{0, 0, 0} : Rgb{1, 1, 1}, list);
        }
}

// Everything except the guide sphere needs overlay_gate. The sphere needs only the instance
// system, because it applies its own mode checks.
void draw_overlay_before_menus(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    if (overlay_gate(in)) {
        draw_help_list(in, text, list);
        draw_pies(in);
        draw_keyboard(text, list);
        draw_clustering_panels(in, text, list);
        draw_hover_card(in, text, list);
        if (which_3d_adjust_wheel_sensitivity != 0) {
            FlatDrawing flat;
            char value[32];
            // %g prints the sensitivity compactly, so 1.5 shows as "1.5".
            std::snprintf(value, sizeof value, "%g", mouse_sensitivity);
            label(std::string("Mouse wheel sensitivity: ") + value, 0.0, -1.0, which_3d_font_size, text, list);
        }
        draw_colour_bars_and_titles(in, text, list);
    }
    if (in.instance_system) draw_guide_sphere(in);
}

// The radial menu applies its own instance-system check. The panels belong to the engaged
// instance, which is nullptr when in.engaged is out of range, and each panel's keypad is drawn
// after that panel.
void draw_overlay_after_menus(const FrameInputs& in, const Rgb& text, GlyphDrawList& list) {
    draw_radial_menu(in, list);
    if (!in.instance_system) return;
    for (const LimitsPanelView& p : open_limits_panels(instance(in, in.engaged))) {
        draw_limits_panel(p, text, list);
        if (p.keypad) draw_number_panel(text, list);
    }
}

}  // namespace zark
