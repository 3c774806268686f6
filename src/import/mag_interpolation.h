// Interpolation of the held slow-sensor values of a decoded split: the steps
// the sector decoders leave (each sample copied over its neighbours) become
// straight-line blends between anchor data points, block by block, in place
// in graph_data over the split's target_events data points.
//
// A blend rewrites position a + j from anchors a and a' with divisor D:
// value(a + j) = value(a) - trunc((value(a') - value(a)) / -D x j), reading the
// anchors at the moment of each write. A blend that would read or write outside
// [0, target_events) is skipped.
#pragma once

namespace zark {

// 54-record layouts (magnetometer, temperature, pressure).
void interpolate_mag_data_by_54_per_sector();
// Graphene 52-record layout (magnetometer with the bend sensor, temperature, pressure).
void interpolate_mag_data_by_52_per_sector();
// ZOI 47-record layout (magnetometer).
void interpolate_mag_data_by_47_per_sector_zoi();
// Standard 30-record block files (magnetometer every 6 points).
void interpolate_mag_data_by_30_per_sector_obx();
// 28-record block files (magnetometer every 4 points; temperature and pressure
// by the rate in global_sampling_freq).
void interpolate_mag_data_by_28_per_sector_obx();
// 52-record sector files that begin with ":".
void interpolate_mag_data_by_52_per_sector_qevobx();

// After a split of a logger recording is decoded: with interpolate_incoming_data
// set, runs the routine of the selected sector layout (54, 52 or 47 records);
// false when none applies. The block-file routines are called by their loaders.
bool interpolate_loaded_split();

}  // namespace zark
