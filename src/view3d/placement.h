// Where things sit in the 3D view. Every control is placed in view units: the
// window spans x in [-1.5·w/h, +1.5·w/h] and y in [-1.5, +1.5], the origin is
// the window centre, y grows upwards and one unit is h/3 pixels. Drawing and
// hit testing both take their rectangles from here, so a control is hit
// exactly where it is drawn.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zark {

// Near and far planes of the view's orthographic box.
inline constexpr double kViewNear = -30.0;
inline constexpr double kViewFar = 20.0;
// Depths used by the frame: on-screen text, and the 2D-trace layer.
inline constexpr double kTextDepth = 29.0;
inline constexpr double kTraceDepth = -16.0;
// Depths used by the in-view panels: text and plates.
inline constexpr double kPanelTextDepth = 30.0;
inline constexpr double kPanelPlateDepth = 6.0;

struct PixelPoint {
    double x = 0;  // from the left edge
    double y = 0;  // from the top edge
};

// The view's extent for a window of w × h pixels. A height (or width) below 1
// counts as 1, so the aspect ratio is always finite.
struct ViewBox {
    int width = 1;
    int height = 1;

    static ViewBox of(int w, int h);
    double aspect() const { return static_cast<double>(width) / height; }
    double half_width() const { return 1.5 * aspect(); }   // right edge in view units
    double half_height() const { return 1.5; }             // top edge in view units
    double pixels_per_unit() const { return height / 3.0; }
    PixelPoint to_pixel(double x, double y) const;         // view units → window pixels
    double view_x(double pixel_x) const;                   // window pixels → view units
    double view_y(double pixel_y) const;
};

// A rectangle given by its centre and half sizes, in view units.
struct ViewRect {
    double cx = 0, cy = 0, hw = 0, hh = 0;
    double left() const { return cx - hw; }
    double right() const { return cx + hw; }
    double bottom() const { return cy - hh; }
    double top() const { return cy + hh; }
    // Strictly inside: a point on the edge is outside.
    bool contains(double x, double y) const;
};

// Drawn extent of the button family. Hover enlarges the drawing only; the
// region that is hit stays the unenlarged rectangle.
ViewRect button_drawn_rect(double x, double y, double hw, double hh, bool hover);
ViewRect hollow_button_drawn_rect(double x, double y, double hw, double hh, bool hover);
// formulate_button grows a hovered button's half sizes by 0.001 first.
ViewRect formulate_button_rect(double x, double y, double hw, double hh, bool hover);
// Inset of the bevel's inner face.
inline constexpr double kBevelInset = 0.015;

// A text field of n character cells at glyph size s, its left-bottom at (x, y).
ViewRect text_field_frame(double x, double y, int cells, double size);
// Width of n glyphs at size s (each advances 0.12·s).
double text_width(int glyphs, double size);
inline constexpr double kGlyphAdvance = 0.12;
// Height of a glyph cell per unit of glyph size.
inline constexpr double kGlyphCellHeight = 0.14;
// The largest glyph size, at most `largest`, at which a caption of `glyphs`
// glyphs fits on the face of `r`: a margin of 0.02 each side, glyphs no taller
// than 70 % of the face.
double caption_size_to_fit(std::size_t glyphs, const ViewRect& r, double largest);

// Rows of the 8-row lists: row r's baseline.
inline constexpr double kListRowPitch = 0.07;
inline constexpr int kListRows = 8;
double list_row_y(double y, int row);
// First shown row of a list of n items, kept so that it points into the list.
std::int32_t clamp_first_row(std::int32_t first, std::int32_t item_count);
// The check box of list row r: side 0.06, lower-left corner here.
inline constexpr double kCheckboxSide = 0.06;
ViewRect list_row_checkbox(double x, double y, int row);

// Slider: knob centre along a track of `length` from x; a maximum of 0 puts
// the knob at the start. The knob is 0.02 wide and 0.04 high.
double slider_knob_x(double x, double length, std::int32_t value, std::int32_t maximum);
ViewRect slider_knob_rect(double x, double y, double length, std::int32_t value, std::int32_t maximum);

// Progress bar: right edge of the filled part (fraction kept within 0..1).
double progress_fill_right(double x, double hw, double fraction);

// A control at a fixed place of the window: its centre in pixels, and whether
// a pointer at (px, py) pixels hits it (strictly inside).
PixelPoint control_centre_pixels(const ViewBox& box, double x, double y);
bool control_hit(const ViewBox& box, double x, double y, double hw, double hh, double px, double py);

// A rectangle in window pixels (y down) and its strict hit test: a pointer
// on an edge is outside. Every hover test of the view goes through this.
struct PixelRect {
    double left = 0, right = 0, top = 0, bottom = 0;
    bool contains(double px, double py) const { return px > left && px < right && py > top && py < bottom; }
    // Where px lies along the rectangle: 0 at its left edge, 1000 at its right.
    double percent_along(double px) const { return right > left ? (px - left) / (right - left) * 1000.0 : 0.0; }
};
PixelRect pixel_rect(const ViewBox& box, const ViewRect& r);

// --- controls of a visualisation instance ---------------------------------
// The engaged instance's menu hangs from an anchor beside the instance:
// (x + 0.06 + scale + 0.04 + menu_x, y + 0.06 + scale + 0.08 + menu_y), pushed
// back into the window when it would leave it (x beyond 1.5·w/h or below
// −(1.5·w/h − 0.2); y above 1.5 or below −1.4). A menu row at offset
// (ox, oy) then sits at (x + ox + shift_x + scale, y + oy + shift_y + scale);
// a fixed menu sits at (ox, oy) from the window centre.
struct InstanceMenuPlacement {
    double shift_x = 0;
    double shift_y = 0;
};
InstanceMenuPlacement instance_menu_shift(const ViewBox& box, double x, double y, double scale,
                                          double menu_x, double menu_y);
// Centre of a menu row in view units.
struct ViewPoint {
    double x = 0, y = 0;
};
ViewPoint menu_row_centre(const ViewBox& box, double x, double y, double scale, double menu_x,
                          double menu_y, bool menu_fixed, double ox, double oy);
// Centre of a control placed on the instance itself (perspective box, areas).
ViewPoint on_instance_centre(double x, double y, double ox, double oy);

// Scales a 3-vector to unit length; a zero (or not finite) length leaves it
// unchanged.
void normalise(float v[3]);

}  // namespace zark
