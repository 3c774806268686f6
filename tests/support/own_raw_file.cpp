/*
 * Writes "RG" raw files and gives channel values for them. The point count and the name length are
 * little-endian int32 values after "RG", then the name bytes, then all points of each channel from
 * raw_channels_of('G') in turn. resting_raw_value and fly_wire_value supply the values by channel
 * and point.
 */
#include "support/own_raw_file.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "import/raw_reader.h"

namespace zark::test {
namespace {

void put32(std::vector<char>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    // Writes the value as four bytes, lowest first.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xff));
}

}  // namespace

void write_fly_wire_raw(const std::filesystem::path& path, std::string_view name, std::int64_t points,
                        const RawChannelValue& value) {
    std::vector<char> out = {'R', 'G'};
    put32(out, static_cast<std::int32_t>(points));
    put32(out, static_cast<std::int32_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    for (const int c : raw_channels_of('G'))
        for (std::int64_t i = 0; i < points; ++i) put32(out, value(c, i));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::int32_t fly_wire_value(int c, std::int64_t i) {
    // Each sensor axis its own slow ramp about a level of its own (counts, 4096 = 1 g).
    const int k = c - 90;
    // For example, c = 92 gives k = 2, so the value is -600 + (5i) % 1500. Each channel ramps from
    // -2000 + 700k up to 1499 above that level and then restarts.
    return static_cast<std::int32_t>(-2000 + 700 * k + (i * (k + 3)) % 1500);
}

std::int32_t resting_raw_value(int c, std::int64_t i, int rate) {
    // s counts whole seconds since the first point. Channels 10-12 give seconds, minutes and hours
    // from 10:00, and the hours do not wrap.
    const std::int64_t s = i / rate;
    switch (c) {
        case 0: return 0;
        case 1: return 0;
        case 2: return 4096;
        case 3: return 1200;
        case 4: return -300;
        case 5: return 2000;
        case 10: return static_cast<std::int32_t>(s % 60);
        case 11: return static_cast<std::int32_t>(s / 60 % 60);
        case 12: return static_cast<std::int32_t>(10 + s / 3600);
        case 17: return 2;
        case 58: return 3;
        case 59: return 2017;
        default: break;
    }
    if (c >= 90 && c <= 95) return fly_wire_value(c, i);
    return 0;
}

}  // namespace zark::test
