// The view's immediate-mode widget toolkit. Every widget is drawn each frame
// from what the caller passes (position, size, colour, hover and state
// flags); the widgets keep no state. Positions are in view units, from the
// shared placement rules, so hit tests find a widget where it is drawn.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/controls_record.h"
#include "view3d/stroke_font.h"

namespace zark {

struct ButtonFlags {
    bool hover = false;
    bool alert = false;
    bool active = false;
    bool marked = false;
    bool flat = false;
    bool toggle = false;
};

// The mouse-hint icon's tables (float pairs in units of 1/50): the outline
// (four line strips of 9, 6, 11 and 6 points starting at the sixth float) and
// the left (fan), middle (triangles) and right (fan) buttons. Empty tables
// draw nothing.
struct MouseHintTables {
    std::span<const float> outline;
    std::span<const float> left;
    std::span<const float> middle;
    std::span<const float> right;
};

// Bevelled button centred on (x, y) with half sizes (hw, hh) at depth z.
void button(float r, float g, float b, const ButtonFlags& f, float x, float y, float hw, float hh,
            float z);
// Frame-only button: black face, coloured frame, inner outline in (r, g, b).
void hollow_button(float r, float g, float b, const ButtonFlags& f, float x, float y, float hw,
                   float hh, float z);
// Filled green when ticked, then an outline in (r, g, b).
void button_check(float r, float g, float b, bool hover, float x, float y, float hw, float hh,
                  bool ticked, float z);

struct FormulateArgs {
    float r = 1, g = 1, b = 1;
    bool toggle = false;
    float hint_x = 0, hint_y = 0;      // where the mouse hint is drawn
    int shape = 0;                     // 0 to 5
    float shape_x = 0, shape_y = 0;    // centre of shapes 1 and 2
    bool hint = false;
    bool hover = false;
    bool visible = true;
    float x = 0, y = 0, hw = 0, hh = 0, z = 0;
    bool alert = false, active = false, marked = false, flat = false;
    bool hint_left = false, hint_middle = false, hint_right = false;
};
void formulate_button(const FormulateArgs& a, const MouseHintTables* hints = nullptr);

// formulate_button with shape 0, then the label in black (white in style 3).
void text_button(const FormulateArgs& a, std::string_view label, float label_x, float label_y,
                 float label_size, int style, GlyphDrawList& list,
                 const MouseHintTables* hints = nullptr);

// White outline square of side 0.06 with its lower-left corner at (x, y),
// filled white when ticked.
void draw_checkbox(float x, float y, bool ticked, float z = 30.0f);

// Green outline and a filled bar from the left edge to x − hw + 2·hw·fraction.
void progress_bar(float z, float x, float y, float hw, float hh, float fraction);

// Track from (x, y) to (x + length, y), knob 0.02 × 0.04 at value / maximum.
void slider_bar(const CONTROLS& controls, bool hover, bool drag, float x, float y, float z,
                float length, std::int32_t value, std::int32_t maximum);

// The text a field of n cells shows: cut to n characters, padded with spaces
// to n + 1.
std::string field_text(std::string_view text, int cells);

// A text field of n cells with its left-bottom at (x, y).
void new_draw_interactive_box(int style, std::string_view text, bool hover, float x, float y,
                              float z, int cells, float size, float r, float g, float b,
                              GlyphDrawList& list);
// The same field showing an integer.
void new_draw_mousewheel_box(int style, std::int32_t value, bool hover, float x, float y, float z,
                             int cells, float size, float r, float g, float b,
                             GlyphDrawList& list);

// Eight-row lists of the differential panel (pitch 0.07, white text of size
// 0.2 at depth 30). `hints_allowed`: the turning-points box is closed.
void new_draw_interactive_select_box(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                                     bool hints_allowed = true,
                                     const MouseHintTables* hints = nullptr);
void new_draw_list_box(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                       bool hints_allowed = true, const MouseHintTables* hints = nullptr);
void new_draw_list_box_processed(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                                 bool hints_allowed = true,
                                 const MouseHintTables* hints = nullptr);
// Up to 8 bookmarks from the selected one; the selected row in yellow.
void new_draw_list_box_bookmarks(const CONTROLS& c, float x, float y, GlyphDrawList& list);

// One-row choosers: the chosen entry, yellow when hovered, else white;
// nothing when the index is outside the list.
void draw_chooser_row(const std::vector<std::string>& items, std::int32_t selected, bool hover,
                      float x, float y, GlyphDrawList& list, bool hint_allowed,
                      const MouseHintTables* hints);
void new_draw_list_box_action1(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                               const MouseHintTables* hints = nullptr);
void new_draw_list_box_action2(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                               const MouseHintTables* hints = nullptr);
void new_draw_list_box_category(const CONTROLS& c, float x, float y, GlyphDrawList& list,
                                const MouseHintTables* hints = nullptr);
void new_draw_list_box_processed_selected(const CONTROLS& c, float x, float y,
                                          GlyphDrawList& list);
void new_draw_list_box_processed_selected_tp(const CONTROLS& c, float x, float y,
                                             GlyphDrawList& list);

// Colour ramp into the current GL colour.
void set_box_colour(double v);
void set_box_colour_opacity(double v, float alpha);

// The mouse icon at (x + 1, y − 1) × scale; buttons filled when lit.
void draw_mouse(const MouseHintTables& t, float x, float y, float scale, float r, float g, float b,
                bool left, bool middle, bool right, float z);
// The icon placed at (x, y): vertex = ((px + x)·scale, py·scale + y).
void draw_mouse_vis_menus(const MouseHintTables& t, float x, float y, float scale, float z,
                          bool left, bool middle, bool right);

// Outline of the on-screen keyboard: 3 rows of 10 grey keys 0.2 × 0.2, the
// first row from x = −2.0 between y = 0.45 and 0.25, each row 0.2 lower.
void show_keyboard(float z = 30.0f);

// A plate with quarter-circle corners of radius 0.0175 (arcs in steps of
// 0.157 rad) from (x0, y0) to (x1, y1).
void draw_rounded_plate(float x0, float y0, float x1, float y1, float z, float r, float g, float b,
                        float alpha = 1.0f);

}  // namespace zark
