/*
 * Writes a recording whose true field, a spiral over the sphere during the tumble and then the
 * dipped earth field at the set heading, is bent into a turned ellipsoid by the soft iron and
 * shifted by the hard iron; mean_heading and heading_difference then read the heading channel back
 * to compare it with the true heading.
 */
#include "support/distorted_magnetometer.h"

#include <array>
#include <cmath>

#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "core/state.h"
#include "support/logger_generator.h"

namespace zark::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }
using Vec = std::array<double, 3>;

// Body-frame vector of a world vector at heading psi (level): body x forward,
// z down, the sensor's y axis pointing left.
Vec level_body(const Vec& world, double psi) {
    const double c = std::cos(rad(psi)), s = std::sin(rad(psi));
    // The y term is negated for the sensor's left-pointing axis; at heading 120 the world field
    // (0.5, 0, 0.866) becomes (-0.25, 0.433, 0.866).
    return {c * world[0] + s * world[1], -(-s * world[0] + c * world[1]), world[2]};
}

Vec turn(const Vec& p, double a, double b) {
    const double x1 = p[0] * std::cos(a) - p[1] * std::sin(a);
    const double y = p[0] * std::sin(a) + p[1] * std::cos(a);
    return {x1 * std::cos(b) - p[2] * std::sin(b), y, x1 * std::sin(b) + p[2] * std::cos(b)};
}
// Exact inverse of turn: it undoes the b turn about y, then the a turn about z.
Vec turn_back(const Vec& p, double a, double b) {
    const double x1 = p[0] * std::cos(b) + p[2] * std::sin(b);
    const double z = -p[0] * std::sin(b) + p[2] * std::cos(b);
    return {x1 * std::cos(a) + p[1] * std::sin(a), -x1 * std::sin(a) + p[1] * std::cos(a), z};
}

}  // namespace

void DistortedMagnetometer::write(const std::filesystem::path& path) const {
    RecordFormat f;
    f.mag = true;
    LoggerFile file;
    file.command_for(f);
    const Vec earth{std::cos(rad(60)), 0, std::sin(rad(60))};  // dip 60 degrees
    const double a = rad(35), b = rad(20);
    file.records(f, tumble + rest, [&](std::int64_t i) {
        PointValues v;
        Vec m;
        if (i < tumble) {
            // t runs from 0 to 1 over the tumble, so polar goes from pole to pole while azimuth
            // makes 40 turns, sweeping every body direction.
            const double t = static_cast<double>(i) / static_cast<double>(tumble - 1);
            const double polar = kPi * t, azimuth = 2 * kPi * 40 * t;
            m = {std::cos(polar), std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth)};
        } else {
            m = level_body(earth, heading);
        }
        v.acc = {0, 0, -256};  // level
        // Turning into the soft iron's axes, scaling each by its radius and turning back makes the
        // sphere of directions an ellipsoid tilted by 35 and 20 degrees.
        Vec d = turn_back(m, a, b);
        for (int k = 0; k < 3; ++k) d[static_cast<std::size_t>(k)] *= radii[k];
        d = turn(d, a, b);
        double c[3];
        for (int k = 0; k < 3; ++k) c[k] = d[static_cast<std::size_t>(k)] * field + hard_iron[k];
        v.mag = {static_cast<std::int16_t>(std::lround(c[0])), static_cast<std::int16_t>(std::lround(c[2])),
                 static_cast<std::int16_t>(std::lround(c[1]))};
        v.t = steady_time(10, 0, 0, 25)(i);
        return v;
    });
    file.erased_sectors(1);
    file.write(path);
}

double mean_heading(std::int64_t first, std::int64_t end) {
    double s = 0, c = 0;
    for (std::int64_t i = first; i < end; ++i) {
        const double h = rad(graph_data.at(ch::heading, i) / 4096.0);
        s += std::sin(h);
        c += std::cos(h);
    }
    // Averaging sines and cosines keeps a wrap at north from splitting the mean: 359 and 1 give 0,
    // not 180; adding 360 before fmod maps the result to 0 to 360.
    return std::fmod(std::atan2(s, c) * 180 / kPi + 360, 360);
}

double heading_difference(double a, double b) {
    // fmod keeps the sign of a - b, so one fold is enough: 10 minus 350 gives -340, which becomes
    // 20.
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace zark::test
