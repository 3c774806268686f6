// Own .raw files of the plain layout with fly-wire channels ("RG"), as the
// program writes them when fly-wire data are loaded: "RG", the point count,
// the name's length and bytes, then each stored channel as one array of
// little-endian int32 values over all points.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace zark::test {

// Channel `c` at point `i` as stored.
using RawChannelValue = std::function<std::int32_t(int c, std::int64_t i)>;

// Writes the file; its channels are those the reader takes from an "RG" file.
void write_fly_wire_raw(const std::filesystem::path& path, std::string_view name, std::int64_t points,
                        const RawChannelValue& value);

// A recording at rest at `rate` points a second from 10:00:00 on 2 March
// 2017: acceleration (0, 0, 1 g), a level magnetometer, and fly-wire sensor
// channels 90 to 95 of their own pattern (`fly_wire_value`).
std::int32_t resting_raw_value(int c, std::int64_t i, int rate);
std::int32_t fly_wire_value(int c, std::int64_t i);

}  // namespace zark::test
