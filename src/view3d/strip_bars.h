// A strip of vertical bars (the Marked Events strip) drawn as rectangles of
// whole window pixels.
//
// The pixels of a bar: a bar at window x between the window heights y0 and
// y1, drawn w pixels wide, lights the pixels whose centres lie in
// [x − w/2, x + w/2) × [min(y0, y1), max(y0, y1)): w neighbouring columns
// from ceil(x − (w + 1) / 2), and the rows from ceil(min − 1/2) up to, not
// including, ceil(max − 1/2). Drawn as a rectangle with whole-pixel corners,
// a bar lights exactly these pixels on any rasteriser, wherever its ends fall
// inside a pixel.
//
// A pixel's colour is the blend, in strip order, of the bars lighting it. So
// the strip may be drawn column by column: a column's bars in order, each
// as a one-column rectangle, with a run of bars of one colour and one set of
// rows cut to kSaturatingRepeats when its alpha is 0.5 or more (the repeats
// after those change no 8-bit value), and the k-th rectangles of
// neighbouring columns that are alike joined into one.
//
// A blend of a colour at alpha 0.5 or more moves each 8-bit channel of a
// pixel towards the colour's, never past it, and the same value drawn over
// keeps a higher one higher: kSaturatingRepeats of them leave a pixel's
// channel at the nearest value of a narrow range [low, high] the colour
// keeps unchanged (its own value, or it and a neighbour), one already inside
// staying as it is. Where the GL gives that range (SaturatedBounds), such a
// stretch of a column is drawn as two rectangles in its place: one raising
// each channel to `low` (the larger of the two) and one capping it at `high`
// (the smaller), the pixels of the repeated blends.
//
// No GL here: the drawing (view3d/gl/trace_view_gl.cpp) draws the results.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "view3d/trace_columns.h"

namespace zark {

// Window pixels [column0, column1) × [row0, row1).
struct PixelBox {
    std::int64_t column0 = 0, column1 = 0, row0 = 0, row1 = 0;
    bool empty() const { return column1 <= column0 || row1 <= row0; }
    bool operator==(const PixelBox&) const = default;
};

// The pixels of one bar (see above); empty where x or a height is not a
// finite number. Rows are kept within −1 .. 1e9 and columns within ±1e9.
PixelBox strip_bar_pixels(double x, double y0, double y1, int width);

// How a rectangle meets the pixels under it: blended at its alpha, or
// each channel raised to its colour's (the larger kept) or capped at it (the
// smaller kept).
enum class BarBlend : std::uint8_t { blend, raise, cap };

// Rectangles [first, first + count) drawn one way.
struct StripBatch {
    std::size_t first = 0, count = 0;
    BarBlend blend = BarBlend::blend;
    bool operator==(const StripBatch&) const = default;
};

// Rectangles in window pixels to draw as GL_QUADS: four (x, y) vertices per
// rectangle in `xy`, and each vertex's RGBA in `rgba`; drawn in the order of
// `batches`, or every one blended where there are none.
struct StripQuads {
    std::vector<float> xy, rgba;
    std::vector<StripBatch> batches;
    std::size_t rectangles() const { return xy.size() / 8; }
};

// The range a saturated stretch of one colour leaves each channel in (see
// above), as colours: `low` for raising, `high` for capping.
struct SaturatedBounds {
    std::array<float, 4> low{}, high{};
};
// Gives the bounds of an RGBA colour, or false where they are not known.
using SaturatedLookup = std::function<bool(const float* rgba, SaturatedBounds& out)>;

// The entries of a strip (two (x, y) vertices per entry in `xy`, four floats
// of colour per vertex in `rgba`, as the strip buffers hold them) mapped to
// the window by `x` and `y`, as bars `width` pixels wide, within the pixels
// `view` (the viewport: nothing outside it is drawn).

// Every bar that changes a pixel, one rectangle each, in strip order: the
// plain drawing. Fully transparent entries change no pixel and are left out.
// An entry takes its first vertex's colour.
void strip_bars_each(const float* xy, const float* rgba, std::int64_t entries, const PixelAxis& x, const PixelAxis& y,
                     int width, const PixelBox& view, StripQuads& out);

// The same pixels drawn column by column (see above), `out` replaced.
// Returns false, leaving `out` empty, where the bars do not stand in order of
// x (the caller draws them each). With `saturated`, a column's saturated
// stretches are raised and capped where it knows their colour's bounds.
bool strip_bars_by_columns(const float* xy, const float* rgba, std::int64_t entries, const PixelAxis& x,
                           const PixelAxis& y, int width, const PixelBox& view, StripQuads& out,
                           const SaturatedLookup* saturated = nullptr);

// The same pixels for a strip whose entries stand in order of x (every x
// finite) and come in runs of entries of one look: `runs` holds the first
// entry of each run, rising from 0, and the entries of a run have the same
// heights and the same colours. A column's entries are found by their x at
// its edges and drawn run by run, so the cost grows with the columns and the
// runs, not with the entries. `out` is replaced. Returns false, leaving `out`
// empty, where `runs` or the first and last x do not fit that. `saturated`
// as for strip_bars_by_columns.
bool strip_bars_by_runs(const float* xy, const float* rgba, std::int64_t entries, const std::vector<std::int64_t>& runs,
                        const PixelAxis& x, const PixelAxis& y, int width, const PixelBox& view, StripQuads& out,
                        const SaturatedLookup* saturated = nullptr);

// Whether each entry's two vertices have one colour (the strip can be drawn
// as bars of one colour each).
bool strip_entries_of_one_colour(const float* rgba, std::int64_t entries);

}  // namespace zark
