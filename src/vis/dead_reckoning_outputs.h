// What a dead-reckoning build leaves beside the track: the time of each
// track point, the range's start and stop labels, the bearing and range
// error graph of the corrections, the correction hairs and the badges of
// bookmark categories. Pure functions over a built track and the split's rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vis/dead_reckoning_types.h"

namespace zark {

// "dd/mm/yy hh:mm:ss.fff" of data point i: day, month and year, a space,
// hour, minute and second, each with a leading zero below 10, then the
// decimal point and three digits of the millisecond channel / 1000.
std::string dr_time_label(const DrChannels& ch, std::int64_t i);

// Seven floats per data point: second, minute, hour, millisecond, day,
// month, year (a missing row reads 0).
std::vector<float> dr_timing_array(const DrChannels& ch, std::span<const std::int64_t> data_points);

// The two error series of `corrections`: point k of each is
// (2 × k / n − 1, error scaled to −1 … 1 between the series' minimum and
// maximum; 0 when they are equal); bearing points green (0, 1, 0, 0.75),
// range points (0.8, 0.2, 0.3, 0.75); the mean errors scaled alike.
DrErrorGraph dr_bearing_range_error_graph(std::span<const DrCorrection> corrections);

// One line per correction from the scene position of the segment's middle
// track point, pointing along its bearing error (0 up the y axis, clockwise)
// and as long as `length` × the range error scaled between the smallest and
// largest range error (the full length when all are equal). Lines of a
// middle point outside the track are left out.
void dr_correction_hairs(DrResult& r, double length);

// Badges of the runs of equal non-zero values of the bookmark-category row
// in [start, stop]: each run's middle data point, its value, and twice the
// first track point at or after it (the first track point when none is that
// late): at its scene height, then at `label_height`.
DrBadges dr_show_bookmark_categs(const DrChannels& ch, const DrResult& r, std::int64_t start, std::int64_t stop,
                                 float label_height);

// Markers of the turning points along the track: for each data point of
// [start, stop] flagged in `detected`, the data point, the scene position of
// the first track point at or after it and that point's data point (the
// first track point and data point 0 when none is that late), and the track
// point's index.
struct DrTurningPoints {
    std::vector<std::int32_t> label;      // the flagged data point
    std::vector<float> x, y, z;           // the track point there (scene)
    std::vector<std::int32_t> at_dp;      // the track point's data point
    std::vector<std::int32_t> point;      // the track point's index
};
DrTurningPoints dr_turning_point_markers(std::span<const bool> detected, const DrResult& r, std::int64_t start,
                                         std::int64_t stop);

// The scale bar's label: the metres a bar of `length` (scene units × 2)
// spans in a box `scene_width_m` wide, followed by " m"; a whole number
// above 100, two decimals otherwise.
std::string dr_scale_bar_label(double scene_width_m, double length);

}  // namespace zark
