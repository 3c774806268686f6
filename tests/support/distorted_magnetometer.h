// A record-mode recording of a logger whose magnetometer carries hard iron and
// a turned soft iron: it first tumbles so that the field sweeps every body
// direction (a slow spiral), then rests level at a known heading. Used to
// check that the magnetometer calibration gives the true heading back.
#pragma once

#include <cstdint>
#include <filesystem>

namespace zark::test {

struct DistortedMagnetometer {
    std::int64_t tumble = 12000;  // points of the tumble
    std::int64_t rest = 3000;     // points at rest afterwards
    double heading = 120;         // true heading at rest, degrees
    double field = 6000;          // counts of the undistorted field
    double hard_iron[3] = {1500, -1000, 800};
    double radii[3] = {1.2, 1.0, 0.8};  // soft iron along axes turned by 35 degrees about Z, then 20 about Y

    // Writes the recording; the magnetometer's words are x, z, y.
    void write(const std::filesystem::path& path) const;
};

// Mean heading (degrees) of points [first, end) of channel 133.
double mean_heading(std::int64_t first, std::int64_t end);
// Signed difference of two headings, -180 to 180.
double heading_difference(double a, double b);

}  // namespace zark::test
