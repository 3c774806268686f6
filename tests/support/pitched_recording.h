// A generated recording of a logger held at a pitch of 30 degrees while its
// heading and roll swing slowly: accelerometer and magnetometer values are
// made from the known angles, so heading, pitch and roll computed from the
// loaded file can be compared with the angles that made it, and the saved
// columns with the raw values at their scales.
//
// Over one stretch of the first split the logger also surges: its
// acceleration reading is gravity's reaction scaled by 1 + 0.3 and 1 - 0.3 at
// alternate points. The scaling keeps the vector's direction, so any even
// smoothing window gives back gravity's reaction (and the angles), while the
// dynamic part, 0.3 g, lifts VeDBA well above the 0.1 g movement threshold of
// a dead-reckoned track; the swinging heading turns that track.
//
// The record also carries a pressure word: a slow wave with a burst of four
// high points every kSpikeEvery points, which a running median of 9 points
// takes out and one of 7 keeps.
//
// Sensor frame: x forward, y to the left, z down; a level logger reads -1 g
// on z. Heading clockwise from magnetic north seen from above, pitch positive
// nose up, roll positive right side down. The Earth field points north and
// dips below the horizon.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "support/logger_generator.h"

namespace zark::test {

struct PitchedPoint {
    double heading = 0, pitch = 0, roll = 0;  // degrees
    double surge = 0;                         // dynamic share of the acceleration (+-0.3 in the stretch)
    std::array<double, 3> gravity{};          // gravity's reaction alone, g (x, y, z)
    std::array<std::int16_t, 3> acc{};        // counts, 256 per g (x, y, z): gravity x (1 + surge)
    std::array<std::int16_t, 3> mag{};        // counts, 1370 per gauss (x, y, z)
    std::uint32_t pressure = 0;               // the record's pressure word
    TimeOfDay t;
};

struct PitchedRecording {
    static constexpr double kPitch = 30.0;           // degrees, every point
    static constexpr double kAccCountsPerG = 256.0;  // the record's acceleration counts
    static constexpr double kMagCountsPerGauss = 1370.0;
    static constexpr double kFieldGauss = 0.45;
    static constexpr double kDipDegrees = 60.0;
    // The surging stretch: points [kSurgeFirst, kSurgeEnd), surge +kSurge at
    // even points and -kSurge at odd ones.
    static constexpr std::int64_t kSurgeFirst = 300, kSurgeEnd = 1700;
    static constexpr double kSurge = 0.3;
    // Pressure word: kPressureLevel +- kPressureSwing over 700 points, plus
    // kPressureSpike at every point i with i % kSpikeEvery in 5 to 8.
    static constexpr std::uint32_t kPressureLevel = 1000, kPressureSwing = 20, kPressureSpike = 400;
    static constexpr std::int64_t kSpikeEvery = 37;

    std::int64_t points = 6000;
    // First point at 08:00:00, one point per second.
    int start_h = 8, start_m = 0, start_s = 0;

    // The angles of point i and the sensor values they give: the heading
    // swings 60 +- 100 degrees over 4000 points, the roll +-35 degrees over 1500.
    PitchedPoint at(std::int64_t i) const;
    // Seconds of the day of point i.
    std::int64_t second_of_day(std::int64_t i) const;
    // Acceleration and magnetometer records with time bytes, as a logger writes them.
    void write(const std::filesystem::path& path) const;
};

}  // namespace zark::test
