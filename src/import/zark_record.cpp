/*
 * Turns the channel codes of a .zark file into where each record value goes. zark_code maps one
 * code to a channel, a multiplier, an extra channel, a copy and a burst plane, and
 * zark_codes_acceptable vets a file's code list before any record is read. decode_zark_record
 * applies zark_code to every value of one record and writes the matrix point and the burst planes.
 * zark_check_passes tests the first three stored points against the header's check value.
 */
#include "import/zark_record.h"

#include <algorithm>

#include "core/fixed_point.h"
#include "core/state.h"

namespace zark {

ZarkCode zark_code(int code) {
    ZarkCode z;
    // Codes 0 to 5 also write a second channel at a fixed offset, and 32 to 37 run onto 163 to
    // 168, so 34 goes to 165. Code 40 feeds both channel 9 and burst plane 0, while codes above 40
    // feed only plane code - 40, so 42 goes to plane 2.
    if (code >= 0 && code <= 2) z.channel = code, z.multiplier = 4096.0, z.also = code + 49;
    else if (code >= 3 && code <= 5) z.channel = code, z.multiplier = 4096.0, z.also = code + 131;
    else if (code == 6) z.channel = 6, z.multiplier = 100.0;
    else if (code == 7) z.channel = 7, z.multiplier = 100000.0;
    else if (code == 11) z.channel = 8, z.multiplier = 1.0;
    else if (code == 12) z.channel = 38, z.multiplier = 4096.0;
    else if (code == 15) z.channel = 69, z.multiplier = 4096.0, z.copy_from = 69, z.copy_to = 133;
    else if (code == 16) z.channel = 140, z.multiplier = 4096.0, z.copy_from = 140, z.copy_to = 67;
    else if (code == 17) z.channel = 61, z.multiplier = 4096.0, z.copy_from = 61, z.copy_to = 68;
    else if (code == 19) z.channel = 157, z.multiplier = 4096.0;
    else if (code == 20) z.channel = 161, z.multiplier = 1.0;
    else if (code >= 32 && code <= 37) z.channel = 163 + (code - 32), z.multiplier = 4096.0;
    else if (code == 38) z.channel = 39, z.multiplier = 4096.0;
    else if (code == 40) z.channel = 9, z.multiplier = 4096.0, z.burst_plane = 0;
    else if (code > 40) z.burst_plane = code - 40;
    return z;
}

bool zark_codes_acceptable(std::span<const std::int32_t> codes, int burst_planes, std::string& message) {
    if (codes.empty() || codes.size() > static_cast<std::size_t>(kZarkMaxChannels)) {
        message = "This file lists " + std::to_string(codes.size()) + " channels; a .zark file holds 1 to " +
                  std::to_string(kZarkMaxChannels) + ".";
        return false;
    }
    for (std::int32_t c : codes) {
        if (c < 0) {
            message = "This file lists an unknown channel code (" + std::to_string(c) + ").";
            return false;
        }
        const ZarkCode z = zark_code(c);
        // Only codes above 40 are checked against the plane count, so code 40 passes even with no
        // burst planes; a non-negative code with no entry is accepted and stores nothing.
        if (z.burst_plane >= std::max(0, burst_planes) && c > 40) {
            message = "This file lists burst channel code " + std::to_string(c) + " beyond its " +
                      std::to_string(std::max(0, burst_planes)) + " burst channels.";
            return false;
        }
    }
    return true;
}

void decode_zark_record(std::span<const std::int32_t> codes, std::span<const double> values, ChannelMatrix& m,
                        std::int64_t point, std::span<float> burst, int burst_planes, std::int64_t plane_points) {
    // Points outside the matrix, or a matrix narrower than kNumberOfChannels, store nothing; codes
    // or values beyond the shorter span are ignored.
    if (point < 0 || point >= m.points() || m.channels() < kNumberOfChannels) return;
    const std::size_t n = std::min(codes.size(), values.size());
    for (std::size_t i = 0; i < n; ++i) {
        const ZarkCode z = zark_code(codes[i]);
        const double v = values[i];
        if (z.channel >= 0) {
            const std::int32_t c = to_channel(v * z.multiplier);
            m.set(z.channel, point, c);
            if (z.also >= 0) m.set(z.also, point, c);
            // The copy runs after the set, and in each mapping copy_from is the channel just
            // written, so copy_to takes this record's value.
            if (z.copy_from >= 0) m.set(z.copy_to, point, m.at(z.copy_from, point));
        }
        if (z.burst_plane >= 0 && z.burst_plane < burst_planes && point < plane_points) {
            const std::size_t at = static_cast<std::size_t>(z.burst_plane) * static_cast<std::size_t>(plane_points) +
                                   static_cast<std::size_t>(point);
            if (at < burst.size()) burst[at] = static_cast<float>(v);
        }
    }
}

bool zark_check_passes(const ChannelMatrix& m, std::int32_t check_value) {
    if (m.points() < 3) return false;
    const std::int64_t v = std::int64_t(m.at(0, 2)) - m.at(0, 1) + m.at(0, 0);
    return (v & 3838) == check_value;
}

}  // namespace zark
