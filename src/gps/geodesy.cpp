/*
 * Spherical geometry on positions given in degrees: each function converts to radians with kRad,
 * works on the sphere and turns any angle back with kDeg. Distances use the haversine radius while
 * dr_step moves over the step radius; the functions share no state and may be called in any order.
 */
#include "gps/geodesy.h"

#include <cmath>
#include <numbers>

namespace zark {

namespace {
constexpr double kRad = std::numbers::pi / 180.0;
constexpr double kDeg = 180.0 / std::numbers::pi;
}  // namespace

double long_lat_to_distance(double long1, double lat1, double long2, double lat2) {
    const double p1 = lat1 * kRad, p2 = lat2 * kRad;
    const double sl = std::sin((long2 - long1) * kRad / 2);
    const double sp = std::sin((lat2 - lat1) * kRad / 2);
    double a = sl * sl * std::cos(p1) * std::cos(p2) + sp * sp;
    // Rounding can carry a just past 1 for antipodal points.
    a = std::fmin(std::fmax(a, 0.0), 1.0);
    return 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a)) * kHaversineRadiusM;
}

double long_lat_bearing(double long1, double lat1, double long2, double lat2) {
    const double p1 = lat1 * kRad, p2 = lat2 * kRad, dl = (long2 - long1) * kRad;
    return std::atan2(std::sin(dl) * std::cos(p2), std::sin(p2) * std::cos(p1) - std::sin(p1) * std::cos(p2) * std::cos(dl)) *
           kDeg;
}

LongLat dr_step(double longitude, double latitude, double distance_m, double heading_deg) {
    // delta is the step's angle at the centre: 6378.1 m gives 0.001 rad.
    const double delta = distance_m / kStepRadiusM;
    const double p1 = latitude * kRad, th = heading_deg * kRad;
    const double sp1 = std::sin(p1), cp1 = std::cos(p1), sd = std::sin(delta), cd = std::cos(delta);
    const double p2 = std::asin(sp1 * cd + cp1 * sd * std::cos(th));
    const double l2 = longitude * kRad + std::atan2(std::sin(th) * sd * cp1, cd - sp1 * std::sin(p2));
    return {l2 * kDeg, p2 * kDeg};
}

double barometric_altitude(double p, double p0) {
    // The negated test also sends a NaN reference to 0, which p0 <= 0 would not.
    if (!(p0 > 0)) return 0;
    return 44330.0 * (1.0 - std::pow(p / p0, 0.19029495718363465));
}

double wrap_heading_correction(double c) {
    // Only one turn is removed, so 600 becomes 240, still outside the range.
    if (c > 180) return c - 360;
    if (c < -180) return c + 360;
    return c;
}

double wrap_positive(double a) { return a < 0 ? a + 360 : a; }

}  // namespace zark
