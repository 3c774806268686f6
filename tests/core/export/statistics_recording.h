// A generated recording for the statistics tests: every channel of the
// statistics table as a function of the whole-recording data point, and the
// time channels from a start time at a whole number of points per second.
// Splits of it are written into graph_data the way a load would.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "core/channel_matrix.h"
#include "core/state.h"
#include "export/statistics.h"

namespace zark::test {

struct StatisticsClock {
    int hour = 9, minute = 59, second = 0;  // of point 0
    int day = 14, month = 3, year = 2024;
    int rate = 10;  // points per second
};

// Value of table channel k (index into statistics_channels()) at point i.
inline std::int32_t statistics_value(std::size_t k, std::int64_t i) {
    const double t = static_cast<double>(i);
    const double wave = std::sin(0.0007 * t * static_cast<double>(k + 1) + static_cast<double>(k));
    const double wobble = std::sin(0.013 * t + 0.5 * static_cast<double>(k));
    const StatisticsChannel& c = statistics_channels()[k];
    switch (c.angle) {
        case AngleKind::heading: {
            // Around north, so the raw values wrap between 0 and 360 degrees.
            double deg = std::fmod(355.0 + 25.0 * wave + 3.0 * wobble + 720.0, 360.0);
            return static_cast<std::int32_t>(deg * 4096.0);
        }
        case AngleKind::tilt: {
            // The rolls near upside down, wrapping at 180; the pitches near 30.
            const bool roll = c.channel == 61 || c.channel == 68;
            double deg = roll ? 170.0 + 20.0 * wave + 2.0 * wobble : 30.0 + 20.0 * wave + 2.0 * wobble;
            if (deg > 180.0) deg -= 360.0;
            return static_cast<std::int32_t>(deg * 500.0);
        }
        case AngleKind::none:
            break;
    }
    // Large offsets with small swings: where single-precision sums lose the digits.
    return static_cast<std::int32_t>(1.0e6 * static_cast<double>(k % 5) + 5000.0 * wave + 300.0 * wobble +
                                     static_cast<double>(i % 7));
}

// Time fields of point i (no day change inside the recordings used).
struct PointTime {
    int ms, second, minute, hour;
};
inline PointTime statistics_time(const StatisticsClock& clock, std::int64_t i) {
    const std::int64_t s = clock.second + clock.minute * 60 + clock.hour * 3600 + i / clock.rate;
    return {static_cast<int>((i % clock.rate) * 1000 / clock.rate), static_cast<int>(s % 60),
            static_cast<int>(s / 60 % 60), static_cast<int>(s / 3600 % 24)};
}

// Points [first, first + points) of the recording as the loaded split.
inline void load_statistics_split(const StatisticsClock& clock, std::int64_t first, std::int64_t points) {
    graph_data.allocate(points);
    target_events = points;
    const auto table = statistics_channels();
    for (std::int64_t j = 0; j < points; ++j) {
        const std::int64_t i = first + j;
        const PointTime t = statistics_time(clock, i);
        graph_data.set(40, j, t.ms);
        graph_data.set(10, j, t.second);
        graph_data.set(11, j, t.minute);
        graph_data.set(12, j, t.hour);
        graph_data.set(17, j, clock.day);
        graph_data.set(58, j, clock.month);
        graph_data.set(59, j, clock.year);
        for (std::size_t k = 0; k < table.size(); ++k) graph_data.set(table[k].channel, j, statistics_value(k, i));
    }
}

// The whole recording for an independent reader: int32 N, then N values of
// each table channel in table order, then of channels 40, 10, 11, 12.
inline void write_statistics_recording(const std::string& path, const StatisticsClock& clock, std::int64_t n) {
    std::ofstream f(path, std::ios::binary);
    const auto put = [&](std::int32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    put(static_cast<std::int32_t>(n));
    for (std::size_t k = 0; k < statistics_channels().size(); ++k)
        for (std::int64_t i = 0; i < n; ++i) put(statistics_value(k, i));
    for (int field = 0; field < 4; ++field)
        for (std::int64_t i = 0; i < n; ++i) {
            const PointTime t = statistics_time(clock, i);
            put(field == 0 ? t.ms : field == 1 ? t.second : field == 2 ? t.minute : t.hour);
        }
}

}  // namespace zark::test
