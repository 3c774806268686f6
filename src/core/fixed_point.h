// Fixed-point conversion of physical values into channel values.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace zark {

// Channel scales: a channel holds its physical value times its scale.
namespace scale {
inline constexpr double acceleration = 4096.0;   // g, magnetic field and all derived from them
inline constexpr double angle = 500.0;           // pitch and roll, degrees
inline constexpr double temperature = 100.0;     // degrees C
inline constexpr double pressure = 100000.0;
inline constexpr double longitude_latitude = 10000000.0;  // degrees
inline constexpr double decimal_seconds = 1000.0;
inline constexpr double unit = 1.0;              // counts, flags, markers, time fields
}  // namespace scale

// Every float-to-channel write goes through here: the fraction is dropped
// (truncation toward zero), NaN gives 0, and values beyond the 32-bit range
// saturate instead of wrapping.
inline std::int32_t to_channel(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);  // conversion truncates toward zero
}

// Physical value to channel value: value x scale, truncated.
inline std::int32_t to_fixed(double physical, double channel_scale) { return to_channel(physical * channel_scale); }

// Channel value back to the physical quantity, in double precision.
inline double from_fixed(std::int32_t value, double channel_scale) { return value / channel_scale; }

}  // namespace zark
