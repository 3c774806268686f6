// Resampling the track to one fix a second: between two fixes less than an
// hour of day apart, a point every second on the straight line from the first
// towards the second; pairs further apart keep their first fix alone.
//
// The points are counted before anything is allocated, so an output that
// would not fit (fixes days apart at close times of day) is refused with a
// message and the track stays as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gps/fixes.h"

namespace zark {

class ControlStore;
class UiPort;

// The most points a resampled track may hold: about 46 days of a fix a second.
inline constexpr std::size_t kGpsResampleMaxPoints = 4'000'000;

// A fix's date and time of day (seconds, 0 to 86399, possibly with a fraction).
struct GpsClock {
    int day = 1, month = 1, year = 2000;
    double seconds = 0;
    friend bool operator==(const GpsClock&, const GpsClock&) = default;
};

// The clock moved on by `steps` whole seconds: second 86400 becomes 0 and the
// day advances; a day beyond its month's length becomes 1 of the next month;
// month 13 becomes January of the next year (leap years by the 4/100/400 rule).
// The date must be a calendar date.
GpsClock gps_clock_advance(const GpsClock& c, std::int64_t steps);

// Whether a fix's date is a calendar date (a .raw fix before the recording's
// date is known has month and year 0).
bool gps_clock_valid(const GpsClock& c);

// Points the pair (a, b) contributes: 1 when their times of day lie 3600 s or
// more apart, when b is not later than a, or when either date is not a
// calendar date; otherwise the whole seconds from a to b.
std::int64_t gps_resample_pair_points(const GpsClock& a, const GpsClock& b);

// Points of the resampled first file of `f`: the sum over its pairs plus the
// last fix (its fix count when it has fewer than two).
std::size_t gps_resample_count(const GpsFixes& f);

// After each pair: the pair's number and the number of pairs.
using GpsResampleProgress = std::function<void(std::size_t pair, std::size_t pairs)>;

// The first file of `f` resampled into a table of `count` points (the value of
// gps_resample_count). The inserted points carry the environment values and
// ground speed of the pair's first fix; the time steps, offsets, bounding
// box and step distances are those of the new points.
GpsFixes resample_gps_fixes(const GpsFixes& f, std::size_t count, const GpsResampleProgress& progress = {});

// Seconds from the previous fix of each file (0 for a file's first fix): the
// same date |t - t previous|; the next day t - t previous + 86400; else 1000000.
void compute_gps_time_steps(GpsFixes& f);

// The message of a resampling refused for its size, or nothing.
std::optional<std::string> gps_resample_refusal(std::size_t count, std::size_t limit = kGpsResampleMaxPoints);

// "Linear interpolation / resample GPS coords": counts, refuses an output
// larger than `limit` with a message, fills with its progress in
// `gps_resample_tb` (window events serviced after each pair), installs the
// new table, shows the range boxes and `number_GPS`, rebuilds the scene
// track and unticks "Altitude by depth" and "Link extremes?". False when
// nothing changed (no fixes, or refused).
bool gps_resample_button_click(ControlStore& c, UiPort& ui, std::size_t limit = kGpsResampleMaxPoints);

}  // namespace zark
