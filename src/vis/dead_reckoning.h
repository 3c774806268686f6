// Dead reckoning: a track reckoned from the motion channels of a split (speed
// from VeDBA, direction from the heading, an altitude or depth axis from the
// pressure or the pitch) over a sphere, optionally cut into segments between
// GPS fixes, each reckoned freely, compared with the straight line between
// its two fixes and reckoned again with a heading offset and a speed factor
// that bring it to the second fix.
//
// build_dead_reckoning is pure: the channel rows, the fixes and the settings
// in, the track, its scene coordinates, colours, graphs and corrections out.
// dead_reckoning_load.h runs it over the loaded split for an instance.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/uninitialised_allocator.h"
#include "vis/dead_reckoning_types.h"

namespace zark {

// Builds the track of `in` with `settings`.
DrResult build_dead_reckoning(const DrInputs& in, const DrSettings& settings);

// The correction of one segment: the DR chord from dr_start to dr_end against
// the GPS chord from gps_start to gps_end (lon, lat pairs). Returns the record;
// its heading correction is brought into −180 … 180.
DrCorrection dr_gps_correction_fn(double dr_long_start, double dr_lat_start, double dr_long_end, double dr_lat_end,
                                  double gps_long_start, double gps_lat_start, double gps_long_end,
                                  double gps_lat_end, std::int32_t start_point, std::int32_t stop_point);

// The whole-split export array (4 doubles per data point: longitude,
// latitude, altitude, flag) from a built track: 1 at a track point, 2 filled
// from the previous track point, 999 / 999 / 0 / 0 before the first. With
// `metres`, positions become signed metres east and north of the range's
// first data point (sentinels stay 999).
void dr_main_array_and_transfer_long_lat_alt(const DrResult& r, std::int64_t range_start, bool metres,
                                             std::span<double> export_array);
void dr_clear_main_array(std::span<double> export_array);

// The VeDBA-versus-GPS-speed graph: one point per data point of [start,
// stop] (clamped to the rows) that carries a fix number (channel 19 > 0):
// smoothed VeDBA (channel 111 / 4096) against the smoothed GPS speed
// (channel 154 / 4096), each scaled to −1 … 1 between its minimum and
// maximum over those points (the minima 0 with `zero_baseline`; a range of
// width 0 gives 0), green (0, 1, 0, 0.26) where VeDBA reaches `threshold`,
// red (1, 0, 0, 0.26) below it.
DrSpeedGraph dr_vedba_gps_speed_graph(const DrChannels& ch, const std::int32_t* gps_speed_smoothed,
                                      std::int64_t start, std::int64_t stop, double threshold, bool zero_baseline);

// An extent (m) rounded up for the labelled grid: below 10 to the next even
// integer (7.3 → 8, 4 → 4), larger at its second significant digit
// (1234 → 1300, 99.2 → 100). 0 and below give 0.
double dr_grid_extent(double metres);

// One shading value per data point, each written before it is read.
using ShadingValues = std::vector<double, UninitialisedAllocator<double>>;

// The fixed shading of the track's curtain: one value 0.8 … 1.0 per data point.
ShadingValues undulation_values(std::int64_t points);

}  // namespace zark
