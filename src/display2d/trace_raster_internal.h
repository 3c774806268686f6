// Pieces the raster renderers and their grids, bars and panels share.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <opencv2/core.hpp>

#include "display2d/trace_raster.h"

namespace zark::raster {

// Coordinates are kept within this distance of the image, so far-off values
// neither overflow a pixel coordinate nor change what is drawn inside.
inline constexpr std::int64_t kFar = 1 << 22;
int clamp_coordinate(std::int64_t v);
int clamp_coordinate(double v);

// The window: L, R, the data points held (T) and R - L + 1.
struct Window {
    std::int64_t L = 0, R = 0, T = 0, range = 0;
};
Window current_window();
std::int64_t points_held();
const std::int32_t* channel_row(int channel);
std::int32_t value_at(int channel, std::int64_t i);

// Colour c of the 2D scheme as (blue, green, red); Marked Event e's colour.
cv::Scalar scheme(int c);
cv::Scalar marked_event_colour(int e);
// Bookmark b's own colour.
cv::Scalar bookmark_colour_of(std::int32_t b);

enum class Solid { bar, point, line };

// One trace's segments on one image. Thin segments that fall in one pixel
// column are gathered into one vertical line, which covers the same pixels.
struct Pen {
    cv::Mat* image = nullptr;
    cv::Scalar colour;
    int thickness = 1;
    bool reduce = true;
    bool open = false;
    int column = 0, low = 0, high = 0;
    void add(int x1, int y1, int x2, int y2) {
        // The common case of a dense window: the next piece of the open column.
        if (open && x1 == x2 && x1 == column && reduce && thickness == 1) {
            const int lo = y1 < y2 ? y1 : y2, hi = y1 < y2 ? y2 : y1;
            if (lo <= high + 1 && hi >= low - 1) {
                low = lo < low ? lo : low;
                high = hi > high ? hi : high;
                return;
            }
        }
        add_other(x1, y1, x2, y2);
    }
    void add_other(int x1, int y1, int x2, int y2);
    void flush();
};

// Minimum, maximum and normaliser of row[from, to) divided by `divisor`;
// `half`: the normaliser is |max - min - 0.5| (pressure, variance).
struct Stats {
    double min = 0, max = 0, norm = 1;
};
Stats stats_of(const std::int32_t* row, std::int64_t from, std::int64_t to, double divisor, bool half);

std::vector<cv::Mat*> targets(TraceImages& images, const TraceSettings& s, const char* stem);

void draw_bookmark_bands(TraceImages& images, const TraceSettings& s, const Window& w, bool every_point);
void draw_sd_card_resets(TraceImages& images, const TraceSettings& s, const Window& w, std::int64_t step);
void draw_bitwise(TraceImages& images, const TraceSettings& s, const Window& w);

// The averaging table: 89 rows of column means, row r from channel
// average_row_channel(r); first point of each column's window.
inline constexpr int kAverageRows = 89;
int average_row_channel(int row);
std::vector<std::int32_t>& average_rows();
std::vector<std::int64_t> averaging_columns(const Window& w, int W, int n);

}  // namespace zark::raster
