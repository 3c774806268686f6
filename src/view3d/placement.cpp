/*
 * Converts between the view's own units (origin at the window centre, y up) and window pixels. It
 * also sizes and places the controls drawn in those units: buttons with hover growth, text frames,
 * captions, list rows, sliders, progress bars and the instance menu. ViewBox holds the window
 * size, and every pixel conversion and hit test goes through it. The rest are plain functions of
 * centres and half-sizes in view units.
 */
#include "view3d/placement.h"

#include <algorithm>
#include <cmath>

namespace zark {

ViewBox ViewBox::of(int w, int h) {
    ViewBox b;
    // Sizes below 1 become 1, so a collapsed window still gives a box with a positive size.
    b.width = std::max(w, 1);
    b.height = std::max(h, 1);
    return b;
}

PixelPoint ViewBox::to_pixel(double x, double y) const {
    // The view's origin is the window's centre and pixel y grows downward, hence the minus on y;
    // view_x and view_y below undo this mapping.
    return {width / 2.0 + x * pixels_per_unit(), height / 2.0 - y * pixels_per_unit()};
}

double ViewBox::view_x(double pixel_x) const { return (pixel_x - width / 2.0) / pixels_per_unit(); }
double ViewBox::view_y(double pixel_y) const { return (height / 2.0 - pixel_y) / pixels_per_unit(); }

bool ViewRect::contains(double x, double y) const {
    // The comparisons are strict, so a point lying exactly on the edge counts as outside.
    return std::abs(x - cx) < hw && std::abs(y - cy) < hh;
}

ViewRect button_drawn_rect(double x, double y, double hw, double hh, bool hover) {
    // The three button kinds grow differently on hover: this one adds 0.01 to each half-size, the
    // hollow one grows by 10 % and the formulate one adds 0.001.
    const double grow = hover ? 0.01 : 0.0;
    return {x, y, hw + grow, hh + grow};
}

ViewRect hollow_button_drawn_rect(double x, double y, double hw, double hh, bool hover) {
    const double k = hover ? 1.1 : 1.0;
    return {x, y, hw * k, hh * k};
}

ViewRect formulate_button_rect(double x, double y, double hw, double hh, bool hover) {
    const double grow = hover ? 0.001 : 0.0;
    return {x, y, hw + grow, hh + grow};
}

ViewRect text_field_frame(double x, double y, int cells, double size) {
    const double left = x - 0.02;
    // The frame spans the cells plus a 0.02 margin on each side, and reaches 0.01 below y and size
    // × 0.14 + 0.01 above it; the edges are then turned into a centre and half-sizes. A negative
    // cell count counts as 0.
    const double right = x + 0.02 + std::max(cells, 0) * size * kGlyphAdvance;
    const double bottom = y - 0.01;
    const double top = y + 0.01 + size * 0.14;
    return {(left + right) / 2, (bottom + top) / 2, (right - left) / 2, (top - bottom) / 2};
}

double text_width(int glyphs, double size) { return std::max(glyphs, 0) * kGlyphAdvance * size; }

double caption_size_to_fit(std::size_t glyphs, const ViewRect& r, double largest) {
    // The size whose glyph cell fills 70 % of the rect's height is capped by largest, then limited
    // by the rect's width less 0.04 spread over the glyphs; a rect narrower than 0.04 gives 0
    // rather than a negative size.
    const double by_height = 2 * r.hh * 0.7 / kGlyphCellHeight;
    double size = std::min(largest, by_height);
    if (glyphs > 0) size = std::min(size, (2 * r.hw - 0.04) / (static_cast<double>(glyphs) * kGlyphAdvance));
    return std::max(size, 0.0);
}

double list_row_y(double y, int row) { return y - row * kListRowPitch; }

std::int32_t clamp_first_row(std::int32_t first, std::int32_t item_count) {
    // With no items the first row is 0; otherwise it is pulled into 0 … count − 1, so 12 with 10
    // items becomes 9 and −3 becomes 0.
    if (item_count <= 0) return 0;
    return std::clamp(first, 0, item_count - 1);
}

ViewRect list_row_checkbox(double x, double y, int row) {
    const double bottom = list_row_y(y, row) - 0.01;
    // The square's left edge is at x and its bottom sits 0.01 under the row's y.
    return {x + kCheckboxSide / 2, bottom + kCheckboxSide / 2, kCheckboxSide / 2, kCheckboxSide / 2};
}

double slider_knob_x(double x, double length, std::int32_t value, std::int32_t maximum) {
    // A maximum of 0 would divide by zero, so the knob then sits at the slider's start; otherwise
    // a value of 25 of 100 on a length of 0.8 puts the knob 0.2 along.
    if (maximum == 0) return x;
    return x + static_cast<double>(value) / maximum * length;
}

ViewRect slider_knob_rect(double x, double y, double length, std::int32_t value, std::int32_t maximum) {
    return {slider_knob_x(x, length, value, maximum), y, 0.01, 0.02};
}

double progress_fill_right(double x, double hw, double fraction) {
    // A NaN or infinite fraction draws an empty bar; with x 0, hw 0.5 and fraction 0.3, the right
    // end falls at −0.2.
    if (!std::isfinite(fraction)) fraction = 0;
    return x - hw + 2 * hw * std::clamp(fraction, 0.0, 1.0);
}

PixelPoint control_centre_pixels(const ViewBox& box, double x, double y) { return box.to_pixel(x, y); }

bool control_hit(const ViewBox& box, double x, double y, double hw, double hh, double px, double py) {
    const PixelPoint c = control_centre_pixels(box, x, y);
    const double u = box.pixels_per_unit();
    // Half-sizes are scaled to pixels so the test runs in pixel space against the pointer
    // position.
    return std::abs(px - c.x) < hw * u && std::abs(py - c.y) < hh * u;
}

PixelRect pixel_rect(const ViewBox& box, const ViewRect& r) {
    const PixelPoint c = box.to_pixel(r.cx, r.cy);
    const double u = box.pixels_per_unit();
    // Pixel y grows downward, so the smaller y, c.y − hh × u, is the rectangle's top on screen.
    return {c.x - r.hw * u, c.x + r.hw * u, c.y - r.hh * u, c.y + r.hh * u};
}

InstanceMenuPlacement instance_menu_shift(const ViewBox& box, double x, double y, double scale,
                                          double menu_x, double menu_y) {
    // The menu's anchor lies past the instance by its scale plus fixed gaps and is shifted back
    // into the view, horizontally between −(half width − 0.2) and the half width and vertically
    // between −1.4 and 1.5; with half width 2, x 1.5, scale 0.3 and menu_x 0.2, ax is 2.1 and
    // shift_x is −0.1.
    const double ax = x + 0.06 + scale + 0.04 + menu_x;
    const double ay = y + 0.06 + scale + 0.08 + menu_y;
    InstanceMenuPlacement p;
    const double right = box.half_width();
    const double left = -(box.half_width() - 0.2);
    if (ax > right) p.shift_x = right - ax;
    else if (ax < left) p.shift_x = left - ax;
    if (ay > 1.5) p.shift_y = 1.5 - ay;
    else if (ay < -1.4) p.shift_y = -1.4 - ay;
    return p;
}

ViewPoint menu_row_centre(const ViewBox& box, double x, double y, double scale, double menu_x,
                          double menu_y, bool menu_fixed, double ox, double oy) {
    // A fixed menu uses its offsets as absolute view positions; otherwise its rows move with the
    // instance, its scale and the shift that keeps the menu in view.
    if (menu_fixed) return {ox, oy};
    const InstanceMenuPlacement p = instance_menu_shift(box, x, y, scale, menu_x, menu_y);
    return {x + ox + p.shift_x + scale, y + oy + p.shift_y + scale};
}

ViewPoint on_instance_centre(double x, double y, double ox, double oy) { return {x + ox, y + oy}; }

void normalise(float v[3]) {
    const double len = std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1] +
                                 static_cast<double>(v[2]) * v[2]);
    // A zero, NaN or infinite length leaves the vector as it was instead of dividing by it.
    if (!(len > 0) || !std::isfinite(len)) return;
    for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(v[i] / len);
}

}  // namespace zark
