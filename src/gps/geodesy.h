// Distances, bearings and steps on the Earth's sphere, and the barometric
// altitude, shared by the GPS tracks and dead reckoning. All angles are in
// degrees at the interface.
#pragma once

namespace zark {

// Radius of the sphere that measures distances between positions (m).
inline constexpr double kHaversineRadiusM = 6371000.0;
// Radius of the sphere over which a dead-reckoning step moves (m). It differs
// from the distance radius on purpose: a step of d metres, measured back with
// long_lat_to_distance, comes out d × 6371000 / 6378100 long; the correction
// ratio of a segment divides both lengths by the same measure, so it cancels.
inline constexpr double kStepRadiusM = 6378100.0;

// Haversine distance (m) between two positions (degrees).
double long_lat_to_distance(double long1, double lat1, double long2, double lat2);

// Initial bearing (degrees, −180 … 180, 0 north, 90 east) from point 1 to point 2.
double long_lat_bearing(double long1, double lat1, double long2, double lat2);

struct LongLat {
    double longitude = 0;  // degrees
    double latitude = 0;   // degrees
};

// The position reached from (long, lat) after `distance_m` metres along
// `heading_deg` (0 north, clockwise) over the step sphere.
LongLat dr_step(double longitude, double latitude, double distance_m, double heading_deg);

// Barometric altitude (m) of pressure p over the reference pressure p0 (same
// units): 44330 × (1 − (p / p0)^0.19029495718363465). A reference of 0 or
// below gives 0.
double barometric_altitude(double p, double p0);

// A heading correction brought into −180 … 180 by one turn: 190 → −170, −200 → 160.
double wrap_heading_correction(double c);

// An angle brought into 0 … 360 by adding one turn to a negative value.
double wrap_positive(double a);

}  // namespace zark
