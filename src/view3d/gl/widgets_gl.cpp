/*
 * Draws the view's immediate-mode widgets with fixed-function GL: bevelled, hollow and check
 * buttons, list rows and one-row choosers, text fields, progress and slider bars, the mouse-hint
 * icon, a keyboard outline and a rounded plate. Rectangles come from the placement helpers and are
 * drawn through fill, outline and bevel at the depth the caller gives. Colour and line width are
 * set on the GL state just before each primitive and left as last set, so a caller that depends on
 * them must set its own. formulate_button maps FormulateArgs onto ButtonFlags and one of six
 * shapes, and text_button adds a label to shape 0.
 */
#include "view3d/gl/widgets_gl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "view3d/colour_ramp.h"
#include "view3d/gl/text_gl.h"
#include "view3d/placement.h"

namespace zark {

namespace {

struct Colour {
    float r, g, b;
};
constexpr Colour kGreen{0, 1, 0};
constexpr Colour kLightGreen{0.2f, 1, 0.2f};
constexpr Colour kDarkGreen{0.2f, 0.5f, 0.2f};
constexpr Colour kLightRed{1, 0.2f, 0.2f};
constexpr Colour kDarkRed{0.5f, 0.2f, 0.2f};
constexpr Colour kMagenta{1, 0, 1};
constexpr Colour kYellow{1, 1, 0};
constexpr Colour kCyan{0, 1, 1};
constexpr Colour kWhite{1, 1, 1};

void colour(const Colour& c) { glColor3f(c.r, c.g, c.b); }

// Corners go counter-clockwise from the lower left, the same order outline uses.
void fill(const ViewRect& q, float z) {
    glBegin(GL_QUADS);
    glVertex3d(q.left(), q.bottom(), z);
    glVertex3d(q.right(), q.bottom(), z);
    glVertex3d(q.right(), q.top(), z);
    glVertex3d(q.left(), q.top(), z);
    glEnd();
}

void outline(const ViewRect& q, float z) {
    glBegin(GL_LINE_LOOP);
    glVertex3d(q.left(), q.bottom(), z);
    glVertex3d(q.right(), q.bottom(), z);
    glVertex3d(q.right(), q.top(), z);
    glVertex3d(q.left(), q.top(), z);
    glEnd();
}

// Outer rectangle and the inner one inset by the bevel, joined by four
// trapezoids shaded from `edge` at the outside to `inner` at the inside; the
// inner face in `face`.
void bevel(const ViewRect& o, float z, const Colour& edge, const Colour& inner, const Colour& face) {
    // The inset is clamped at zero, so a button smaller than two bevels collapses to a line
    // instead of turning inside out.
    const ViewRect in{o.cx, o.cy, std::max(o.hw - kBevelInset, 0.0), std::max(o.hh - kBevelInset, 0.0)};
    const double ox[4] = {o.left(), o.right(), o.right(), o.left()};
    const double oy[4] = {o.bottom(), o.bottom(), o.top(), o.top()};
    const double ix[4] = {in.left(), in.right(), in.right(), in.left()};
    const double iy[4] = {in.bottom(), in.bottom(), in.top(), in.top()};
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        // Trapezoid k joins outer corner k to the next one and comes back along the inner corners
        // in reverse, so each quad stays convex. The colour change midway shades each band from
        // edge to inner under smooth shading.
        const int n = (k + 1) % 4;
        colour(edge);
        glVertex3d(ox[k], oy[k], z);
        glVertex3d(ox[n], oy[n], z);
        colour(inner);
        glVertex3d(ix[n], iy[n], z);
        glVertex3d(ix[k], iy[k], z);
    }
    glEnd();
    colour(face);
    fill(in, z);
}

void green_bevel(const ViewRect& q, float z) { bevel(q, z, kDarkGreen, kLightGreen, kLightGreen); }
void red_bevel(const ViewRect& q, float z) { bevel(q, z, kDarkRed, kLightRed, kLightRed); }

// Shows up to kListRows rows from the clamped first row. With ticks the text moves 0.08 right to
// leave room for the checkbox, and a row beyond the tick vector counts as unticked.
void draw_list_rows(const std::vector<std::string>& items, std::int32_t first, float x, float y,
                    GlyphDrawList& list, const std::vector<bool>* ticks) {
    const auto n = static_cast<std::int32_t>(items.size());
    const std::int32_t start = clamp_first_row(first, n);
    for (int row = 0; row < kListRows && start + row < n; ++row) {
        const auto i = static_cast<std::size_t>(start + row);
        const float ry = static_cast<float>(list_row_y(y, row));
        const float tx = ticks ? x + 0.08f : x;
        write_text_only(0, 1.0f, items[i], tx, ry, kPanelTextDepth, 0.2f, 1, 1, 1, list);
        if (ticks) draw_checkbox(x, ry - 0.01f, i < ticks->size() && (*ticks)[i], kPanelTextDepth);
    }
}

// The hint is drawn at the origin with scale 1, and nothing is drawn without tables.
void hint_if(bool hovered, bool allowed, const MouseHintTables* hints) {
    if (hovered && allowed && hints) draw_mouse_vis_menus(*hints, 0, 0, 1, kPanelTextDepth, false, true, false);
}

void strip(std::span<const float> t, std::size_t first_float, int points, float x, float y,
           float scale, float z, bool vis_menus) {
    // The strip needs `points` pairs from first_float onward; a table too short for it draws
    // nothing for that strip alone.
    if (t.size() < first_float + static_cast<std::size_t>(points) * 2) return;
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < points; ++i) {
        // Table values are in 1/50 units, so a value of 50 becomes 1.0. With x 0 and scale 2, the
        // vis-menu mapping puts it at 2, while the other mapping adds 1 first and puts it at 4.
        const float px = t[first_float + i * 2] / 50.0f;
        const float py = t[first_float + i * 2 + 1] / 50.0f;
        if (vis_menus) glVertex3f((px + x) * scale, py * scale + y, z);
        else glVertex3f((px + x + 1) * scale, (py + y - 1) * scale, z);
    }
    glEnd();
}

void filled(std::span<const float> t, GLenum mode, float x, float y, float scale, float z,
            bool vis_menus) {
    glBegin(mode);
    // Pairs are read while two floats remain, so an odd trailing float is ignored.
    for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
        const float px = t[i] / 50.0f;
        const float py = t[i + 1] / 50.0f;
        if (vis_menus) glVertex3f((px + x) * scale, py * scale + y, z);
        else glVertex3f((px + x + 1) * scale, (py + y - 1) * scale, z);
    }
    glEnd();
}

void mouse_icon(const MouseHintTables& t, float x, float y, float scale, float z, bool left,
                bool middle, bool right, bool vis_menus) {
    glLineWidth(0.5f);
    // The outline starts at the sixth float, and its four strips of 9, 6, 11 and 6 points use 64
    // floats. A table shorter than 69 floats therefore drops its later strips while the earlier
    // ones still draw.
    std::size_t at = 5;
    for (int points : {9, 6, 11, 6}) {
        strip(t.outline, at, points, x, y, scale, z, vis_menus);
        at += static_cast<std::size_t>(points) * 2;
    }
    if (left) filled(t.left, GL_TRIANGLE_FAN, x, y, scale, z, vis_menus);
    if (middle) filled(t.middle, GL_TRIANGLES, x, y, scale, z, vis_menus);
    if (right) filled(t.right, GL_TRIANGLE_FAN, x, y, scale, z, vis_menus);
}

}  // namespace

void button(float r, float g, float b, const ButtonFlags& f, float x, float y, float hw, float hh,
            float z) {
    // Cases are checked in precedence order: flat, then an active toggle, then marked, then the
    // plain state, then active and alert. Each earlier branch returns once it has drawn.
    const ViewRect q = button_drawn_rect(x, y, hw, hh, f.hover);
    // A flat button is a cyan face that turns green under the pointer, with a cyan or yellow
    // frame. Marked adds a green bevel and a thick magenta frame on top.
    if (f.flat) {
        colour(f.hover ? kGreen : kCyan);
        fill(q, z);
        colour(f.hover ? kYellow : kCyan);
        glLineWidth(1.0f);
        outline(q, z);
        if (f.marked) {
            green_bevel(q, z);
            colour(kMagenta);
            glLineWidth(4.0f);
            outline(q, z);
        }
        return;
    }
    if (f.toggle && f.active) {
        f.hover ? green_bevel(q, z) : red_bevel(q, z);
        return;
    }
    if (f.marked) {
        green_bevel(q, z);
        colour(kMagenta);
        // Half-widths above 0.015 get a 1.5-wide frame; smaller ones get a 1-wide frame.
        glLineWidth(hw > 0.015f ? 1.5f : 1.0f);
        outline(q, z);
        return;
    }
    if (!f.alert && !f.active) {
        if (f.hover) green_bevel(q, z);
        else bevel(q, z, {r, g, b}, {r / 2, g / 2, b / 2}, {r, g, b});
        return;
    }
    if (f.active) green_bevel(q, z);
    // With both active and alert set, both bevels are drawn and the alert one ends on top.
    if (f.alert) f.hover ? green_bevel(q, z) : red_bevel(q, z);
}

void hollow_button(float r, float g, float b, const ButtonFlags& f, float x, float y, float hw,
                   float hh, float z) {
    const ViewRect q = hollow_button_drawn_rect(x, y, hw, hh, f.hover);
    glColor3f(0, 0, 0);
    fill(q, z);
    // Frame colour priority is hover or active green, then toggle magenta, then alert red, else
    // the caller's colour. The inner outline always takes the caller's colour.
    if (f.hover || f.active) colour(kGreen);
    else if (f.toggle) colour(kMagenta);
    else if (f.alert) glColor3f(1, 0, 0);
    else glColor3f(r, g, b);
    glLineWidth(1.0f);
    outline(q, z);
    glColor3f(r, g, b);
    const ViewRect in{q.cx, q.cy, std::max(q.hw - kBevelInset, 0.0), std::max(q.hh - kBevelInset, 0.0)};
    outline(in, z);
}

void button_check(float r, float g, float b, bool hover, float x, float y, float hw, float hh,
                  bool ticked, float z) {
    const ViewRect q{x, y, hw, hh};
    if (ticked) {
        colour(kLightGreen);
        fill(q, z);
    }
    glColor3f(r, g, b);
    glLineWidth(1.0f);
    outline(q, z);
}

void formulate_button(const FormulateArgs& a, const MouseHintTables* hints) {
    // The drawn rectangle comes from formulate_button_rect, and its half sizes, not a.hw and a.hh,
    // are passed to button.
    const ViewRect q = formulate_button_rect(a.x, a.y, a.hw, a.hh, a.hover);
    ButtonFlags f;
    f.hover = a.hover;
    f.alert = a.alert;
    f.active = a.active;
    f.marked = a.marked;
    f.flat = a.flat;
    f.toggle = a.toggle;
    switch (a.shape) {
        case 0:
            if (a.visible) button(a.r, a.g, a.b, f, a.x, a.y, static_cast<float>(q.hw), static_cast<float>(q.hh), a.z);
            // A hint needs the shape visible, the hint flag, at least one lit mouse button and
            // tables.
            if (a.hint && a.visible && (a.hint_left || a.hint_middle || a.hint_right) && hints)
                draw_mouse_vis_menus(*hints, a.hint_x, a.hint_y, 1.0f, a.z, a.hint_left, a.hint_middle,
                                     a.hint_right);
            break;
        case 1: {
            if (a.hover) colour(kGreen);
            else if (a.r == 53.0f) glColor3f(1, 0.5f, 0);
            else glColor3f(1, 0.2f, 0.6f);
            // Shape 1 is a rectangle centred on shape_x, shape_y and twice as wide as the button's
            // drawn rectangle.
            fill({a.shape_x, a.shape_y, 2 * q.hw, q.hh}, a.z);
            break;
        }
        case 2: {
            const double k = a.hover ? 1.2 : 1.0;
            if (a.hover) colour(kGreen);
            else glColor3f(1, 0.5f, 0);
            glBegin(GL_TRIANGLE_FAN);
            glVertex3f(a.shape_x, a.shape_y, a.z);
            // Seventeen rim points in steps of 0.3925 rad reach 6.28 rad, just short of a full
            // turn, so the fan's last wedge nearly closes. A hovered disc is 1.2 times larger.
            for (int i = 0; i <= 16; ++i) {
                const double t = i * 0.3925;
                glVertex3d(a.shape_x + std::cos(t) * q.hw * k, a.shape_y + std::sin(t) * q.hh * k, a.z);
            }
            glEnd();
            colour(kCyan);
            glLineWidth(2.0f);
            glBegin(GL_LINE_LOOP);
            // The outline takes sixteen points and relies on the loop to close.
            for (int i = 0; i < 16; ++i) {
                const double t = i * 0.3925;
                glVertex3d(a.shape_x + std::cos(t) * q.hw * k, a.shape_y + std::sin(t) * q.hh * k, a.z);
            }
            glEnd();
            break;
        }
        case 3: button(1, 0.2f, 0.2f, f, a.x, a.y, static_cast<float>(q.hw), static_cast<float>(q.hh), a.z); break;
        case 4: button(0.2f, 1, 0.2f, f, a.x, a.y, static_cast<float>(q.hw), static_cast<float>(q.hh), a.z); break;
        case 5:
            // Shape 5 is a check box ticked by the active flag.
            button_check(0.2f, 1, 0.2f, a.hover, a.x, a.y, static_cast<float>(q.hw), static_cast<float>(q.hh),
                         a.active, a.z);
            break;
        default: break;
    }
}

void text_button(const FormulateArgs& a, std::string_view label, float label_x, float label_y,
                 float label_size, int style, GlyphDrawList& list, const MouseHintTables* hints) {
    FormulateArgs shape0 = a;
    // Forcing shape 0 keeps the label on a bevelled button whatever shape `a` carries. The label
    // is written 0.1 further along z than the button.
    shape0.shape = 0;
    formulate_button(shape0, hints);
    // Black text: write_text_only inverts it to white in the light style.
    write_text_only(style, 1.0f, label, label_x, label_y, a.z + 0.1f, label_size, 0, 0, 0, list);
}

void draw_checkbox(float x, float y, bool ticked, float z) {
    // The centre is half a side right of and above (x, y), so (x, y) is the lower-left corner.
    const ViewRect q{x + kCheckboxSide / 2, y + kCheckboxSide / 2, kCheckboxSide / 2, kCheckboxSide / 2};
    colour(kWhite);
    if (ticked) fill(q, z);
    glLineWidth(1.0f);
    outline(q, z);
}

void progress_bar(float z, float x, float y, float hw, float hh, float fraction) {
    colour(kLightGreen);
    glLineWidth(0.5f);
    outline({x, y, hw, hh}, z);
    // The fill runs from the left edge to progress_fill_right and is rebuilt as centre and
    // half-width. For example, x 0, hw 1 and a right end of 0 give centre −0.5 and half-width 0.5.
    const double right = progress_fill_right(x, hw, fraction);
    const double left = x - hw;
    fill({(left + right) / 2, y, (right - left) / 2, hh}, z);
}

void slider_bar(const CONTROLS& /*controls*/, bool hover, bool /*drag*/, float x, float y, float z,
                float length, std::int32_t value, std::int32_t maximum) {
    glLineWidth(2.0f);
    if (hover) colour(kYellow);
    else glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_LINES);
    glVertex3f(x, y, z);
    glVertex3f(x + length, y, z);
    glEnd();
    // The knob turns yellow along with the track under the pointer, and its rectangle comes from
    // slider_knob_rect.
    if (hover) colour(kYellow);
    else glColor3f(0.7f, 0.7f, 0.7f);
    fill(slider_knob_rect(x, y, length, value, maximum), z);
}

std::string field_text(std::string_view text, int cells) {
    // Negative cells count as zero, which gives a single space. "abcdef" in 4 cells gives "abcd ",
    // which is cells + 1 characters.
    const auto n = static_cast<std::size_t>(std::max(cells, 0));
    std::string shown(text.substr(0, std::min(text.size(), n)));
    shown.resize(n + 1, ' ');
    return shown;
}

void new_draw_interactive_box(int style, std::string_view text, bool hover, float x, float y,
                              float z, int cells, float size, float r, float g, float b,
                              GlyphDrawList& list) {
    const ViewRect frame = text_field_frame(x, y, cells, size);
    // Hover draws a 3-wide frame in a contrasting colour for each style. Otherwise the frame is 1
    // wide, black in the light style or in the text colour.
    if (hover) {
        glLineWidth(3.0f);
        if (style == kLightStyle) glColor3f(1 - 0.7f, 1 - 0.2f, 1.0f);
        else glColor3f(0.7f, 0.2f, 0.0f);
    } else {
        glLineWidth(1.0f);
        if (style == kLightStyle) glColor3f(0, 0, 0);
        else glColor3f(r, g, b);
    }
    outline(frame, z);
    write_text_only(style, 1.0f, field_text(text, cells), x, y, z, size, r, g, b, list);
}

void new_draw_mousewheel_box(int style, std::int32_t value, bool hover, float x, float y, float z,
                             int cells, float size, float r, float g, float b,
                             GlyphDrawList& list) {
    // The integer goes through to_string, so -12 in 3 cells shows "-12 ".
    new_draw_interactive_box(style, std::to_string(value), hover, x, y, z, cells, size, r, g, b, list);
}

void new_draw_interactive_select_box(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                                     bool hints_allowed, const MouseHintTables* hints) {
    // The available items carry ticks from the selected flags; the other lists draw without ticks.
    draw_list_rows(c.differential_available_items, c.differential_available_first, x, y, list,
                   &c.differential_selected_flags);
    hint_if(c.differential_available_hover, hints_allowed, hints);
}

void new_draw_list_box(const CONTROLS& c, float x, float y, GlyphDrawList& list, bool hints_allowed,
                       const MouseHintTables* hints) {
    draw_list_rows(c.differential_selected_items, c.differential_selected_first, x, y, list, nullptr);
    hint_if(c.differential_selected_hover, hints_allowed, hints);
}

void new_draw_list_box_processed(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                                 bool hints_allowed, const MouseHintTables* hints) {
    draw_list_rows(c.differential_processed_items, c.differential_processed_first, x, y, list, nullptr);
    hint_if(c.differential_processed_hover, hints_allowed, hints);
}

void new_draw_list_box_bookmarks(const CONTROLS& c, float x, float y, GlyphDrawList& list) {
    // Rows stop at the smaller of the stated count and the items held, so a count beyond the
    // vector cannot read past it. A negative selection starts at row 0.
    const auto n = std::min<std::int32_t>(c.bookmark_list_count,
                                          static_cast<std::int32_t>(c.bookmark_list_items.size()));
    const std::int32_t start = std::max(c.bookmark_list_selection, 0);
    for (int row = 0; row < kListRows && start + row < n; ++row) {
        const float shade = row == 0 ? 0.0f : 1.0f;  // the selected row in yellow
        write_text_only(0, 1.0f, c.bookmark_list_items[static_cast<std::size_t>(start + row)], x,
                        static_cast<float>(list_row_y(y, row)), kPanelTextDepth, 0.2f, 1, 1, shade, list);
    }
}

void draw_chooser_row(const std::vector<std::string>& items, std::int32_t selected, bool hover,
                      float x, float y, GlyphDrawList& list, bool hint_allowed,
                      const MouseHintTables* hints) {
    // An index outside the list draws neither the entry nor the hint.
    if (selected < 0 || selected >= static_cast<std::int32_t>(items.size())) return;
    write_text_only(0, 1.0f, items[static_cast<std::size_t>(selected)], x, y, kPanelTextDepth, 0.2f,
                    1, 1, hover ? 0.0f : 1.0f, list);
    hint_if(hover, hint_allowed, hints);
}

void new_draw_list_box_action1(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                               const MouseHintTables* hints) {
    // Hints are allowed only while bookmark_panel_page[0] is set.
    draw_chooser_row(c.bookmark_actions_items, c.bookmark_action_selected, c.bookmark_actions_hover,
                     x, y, list, c.bookmark_panel_page[0], hints);
}

void new_draw_list_box_action2(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                               const MouseHintTables* hints) {
    draw_chooser_row(c.bookmark_file_actions_items, c.bookmark_file_action_selected,
                     c.bookmark_file_actions_hover, x, y, list, c.bookmark_panel_page[0], hints);
}

void new_draw_list_box_category(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                                const MouseHintTables* hints) {
    draw_chooser_row(c.bookmark_category_list, c.category_list_selection, c.bookmark_category_hover,
                     x, y, list, c.bookmark_panel_page[0], hints);
}

// The processed-selection choosers pass no tables and never show a hint.
void new_draw_list_box_processed_selected(const CONTROLS& c, float x, float y, GlyphDrawList& list) {
    draw_chooser_row(c.differential_processed_items, c.differential_processed_selected,
                     c.differential_processed_selected_hover, x, y, list, false, nullptr);
}

void new_draw_list_box_processed_selected_tp(const CONTROLS& c, float x, float y,
                                             GlyphDrawList& list) {
    draw_chooser_row(c.differential_processed_items, c.turning_point_channel_selected,
                     c.turning_point_channel_hover, x, y, list, false, nullptr);
}

void set_box_colour(double v) {
    const Rgb c = box_colour_ramp(v);
    glColor3f(c.r, c.g, c.b);
}

void set_box_colour_opacity(double v, float alpha) {
    const Rgb c = box_colour_ramp(v);
    glColor4f(c.r, c.g, c.b, alpha);
}

void draw_mouse(const MouseHintTables& t, float x, float y, float scale, float r, float g, float b,
                bool left, bool middle, bool right, float z) {
    // The icon takes the caller's colour and the offset mapping; draw_mouse_vis_menus below uses
    // white and the direct mapping.
    glColor3f(r, g, b);
    mouse_icon(t, x, y, scale, z, left, middle, right, false);
}

void draw_mouse_vis_menus(const MouseHintTables& t, float x, float y, float scale, float z,
                          bool left, bool middle, bool right) {
    colour(kWhite);
    mouse_icon(t, x, y, scale, z, left, middle, right, true);
}

void show_keyboard(float z) {
    glColor3f(0.4f, 0.4f, 0.4f);
    glLineWidth(1.0f);
    for (int row = 0; row < 3; ++row) {
        const double top = 0.45 - 0.2 * row;
        for (int key = 0; key < 10; ++key) {
            // Key centres are 0.1 in from each key's top-left corner, so the first row spans x
            // −2.0 to 0.0.
            const double left = -2.0 + 0.2 * key;
            outline({left + 0.1, top - 0.1, 0.1, 0.1}, z);
        }
    }
}

void draw_rounded_plate(float x0, float y0, float x1, float y1, float z, float r, float g, float b,
                        float alpha) {
    constexpr double kRadius = 0.0175;
    constexpr double kStep = 0.157;
    // Corners are sorted first, so the two points may be given in either order.
    const double left = std::min(x0, x1), right = std::max(x0, x1);
    const double bottom = std::min(y0, y1), top = std::max(y0, y1);
    // Arc centres sit one radius in from each corner, in the order top-right, top-left,
    // bottom-left, bottom-right. Corner k's arc starts at k quarter turns, so the outline runs
    // counter-clockwise.
    const double cx[4] = {right - kRadius, left + kRadius, left + kRadius, right - kRadius};
    const double cy[4] = {top - kRadius, top - kRadius, bottom + kRadius, bottom + kRadius};
    glColor4f(r, g, b, alpha);
    glBegin(GL_POLYGON);
    for (int corner = 0; corner < 4; ++corner) {
        const double from = corner * 1.5707963267948966;
        for (double t = 0; t <= 1.5707963267948966 + 1e-9; t += kStep)
            glVertex3d(cx[corner] + kRadius * std::cos(from + t), cy[corner] + kRadius * std::sin(from + t), z);
        // Steps of 0.157 stop at 1.57, just short of a quarter turn, so each arc's exact end is
        // added to meet the next straight edge.
        glVertex3d(cx[corner] + kRadius * std::cos(from + 1.5707963267948966),
                   cy[corner] + kRadius * std::sin(from + 1.5707963267948966), z);
    }
    glEnd();
}

}  // namespace zark
