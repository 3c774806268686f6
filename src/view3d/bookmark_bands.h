// The bookmark bands of the 2D traces in the 3D view: each run of equal
// non-zero bookmark numbers (channel 56) inside the visible window becomes a
// translucent band across the traces, coloured by the bookmark, by its
// category or in the plain band colour; and the box of facts about the
// bookmark under the pointer. What to draw is worked out here, without GL, so
// the drawing (view3d/gl/trace_view_gl.cpp) only lays quads and text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "markers/marker_channels.h"  // kBookmarkOverlap

namespace zark {

class ControlStore;

// The options the bands follow, from the main window's bookmark page.
struct BookmarkBandOptions {
    bool hide = false;         // "Hide bookmarks"
    bool by_bookmark = false;  // "Colour 2D by bookmark colour"
    bool by_category = false;  // "Colour 2D by category colour"
    bool limit_lines = false;  // "Show bookmark limit lines (2D)"
    double end1 = 0.25, end2 = 0.35;  // vertical extent (`_3d_bookmarks_end1`, `_2`)
};

// The options as the given store holds them (none: all off) with the band
// extent of the view's globals.
BookmarkBandOptions bookmark_band_options(const ControlStore* store);

// One band: window points first … last (inclusive) holding bookmark number
// `value`, the category channel (144) at its first point.
struct BookmarkBand {
    std::int64_t first = 0, last = 0;
    std::int32_t value = 0;
    std::int32_t category = 0;
};

// The runs of equal non-zero values of `numbers` (channel 56 of the split)
// that start within left … right; a run that began before `left` starts at
// `left`, and every run ends at `right` at the latest. `categories` is the
// category channel (may be shorter or empty: category 0).
std::vector<BookmarkBand> bookmark_bands(std::span<const std::int32_t> numbers,
                                         std::span<const std::int32_t> categories, std::int64_t left,
                                         std::int64_t right);

// Window pixel x of a band x (bookmark_band_x): px = scale × x + offset.
struct BandPixels {
    double scale = 1, offset = 0;
};

// The same bands, leaving out those whose fill covers the centre of no pixel
// column under `pixels` (a filled band lights only the pixels whose centres
// it covers, and a one-point band has no width, so leaving those out changes
// no pixel): a dense window holds at
// most one band per column of the view.
// It visits only the points near each pixel centre and the bands found there,
// not every point of the window.
std::vector<BookmarkBand> bookmark_bands_on_pixels(std::span<const std::int32_t> numbers,
                                                   std::span<const std::int32_t> categories, std::int64_t left,
                                                   std::int64_t right, const BandPixels& pixels);
// The runs of equal non-zero values of a whole row of bookmark numbers, in
// order (category 0 each), into `out`: worked out once for the row's values,
// they give any window's bands by a search (see
// bookmark_bands_on_pixels_from_runs). False, `out` left empty, where the
// row holds more than `most` runs.
bool bookmark_row_runs(std::span<const std::int32_t> numbers, std::size_t most, std::vector<BookmarkBand>& out);

// bookmark_bands_on_pixels' answer from `runs`, the bookmark_row_runs of a
// row of `points` numbers: the runs meeting the window, cut to it, that may
// light a pixel centre. Where the window holds more runs than `most`, the
// answer is instead worked out from the pixel columns of `numbers` (the same
// row), which then costs less.
std::vector<BookmarkBand> bookmark_bands_on_pixels_from_runs(const std::vector<BookmarkBand>& runs,
                                                             std::span<const std::int32_t> numbers,
                                                             std::span<const std::int32_t> categories,
                                                             std::int64_t left, std::int64_t right,
                                                             const BandPixels& pixels, std::size_t most);
// The same answer by walking every band of the window: the rule spelled out.
std::vector<BookmarkBand> bookmark_bands_on_pixels_by_scan(std::span<const std::int32_t> numbers,
                                                           std::span<const std::int32_t> categories,
                                                           std::int64_t left, std::int64_t right,
                                                           const BandPixels& pixels);

struct BandColour {
    float r = 0.2f, g = 0.2f, b = 1.0f;
};

// Fill colour of a band (drawn with alpha 0.5): the bookmark's own colour
// when colouring by bookmark (white for points two bookmarks claim, whose
// number names no bookmark), its category's colour when colouring by
// category, and (0.2, 0.2, 1) otherwise.
BandColour bookmark_band_colour(const BookmarkBand& band, const BookmarkBandOptions& options);

// Horizontal position of window point i in the traces' frame (−2 … +2).
double bookmark_band_x(std::int64_t i, std::int64_t left, std::int64_t right);

// Lower and upper edge of the bands: the ends ordered, the top 0.1 above
// the bottom when they are equal.
struct BandEdges {
    double bottom = 0, top = 0;
};
BandEdges bookmark_band_edges(double end1, double end2);

// The text lines of the bookmark box: shown while a bookmark is under the
// pointer (`bookmark_2d_indicator_found`) and neither the date and time panel
// nor a large panel is open; otherwise none. The frequency is the store's
// "freq_det_val" (the loop's sampling frequency when the box holds no
// positive whole number).
std::vector<std::string> bookmark_box_lines(const ControlStore* store);

}  // namespace zark
