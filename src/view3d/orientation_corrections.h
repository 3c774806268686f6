// Orientation corrections applied to the data of one Marked Event value: the
// points of the whole recording with that value are marked with the chosen
// definition, and the loaded split's acceleration and magnetometry at those
// points are turned by the definition's rotation.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/paged_bytes.h"

namespace zark {

class ChannelMatrix;

struct CorrectionTarget {
    PagedBytes* marked_events_whole = nullptr;    // Marked Event per point of the recording
    std::span<float> rotation_whole;              // definition number per point (0 none)
    std::span<std::uint8_t> rotation_value_whole; // Marked Event value each rotated point had
    ChannelMatrix* split = nullptr;               // the loaded split's channels
    std::int64_t split_first = 0;                 // its first point in the recording
    std::int64_t split_points = 0;                // its length
    std::int32_t mag_offset[3] = {0, 0, 0};       // magxoff, magyoff, magzoff
};

struct CorrectionOutcome {
    bool applied = false;
    std::int64_t conflict_at = -1;  // last point already rotated (when refused)
    std::int64_t rotated = 0;       // points of the split turned
    std::string message;            // shown when refused
};

// Applies stored definition `index` (from 0; angles in degrees: yaw, pitch,
// roll) to the points of Marked Event value `value`. The split's Marked Events
// (channel 87) are first written into the whole-recording array. Refused, with
// the message, when a point of that value is already rotated.
CorrectionOutcome apply_orientation_correction_to_value(const CorrectionTarget& t, int value, int index,
                                                        const std::array<double, 3>& angles_degrees);

// Removes definition `index` (from 0) from the marks of the recording, or
// every mark when `index` is negative; returns whether any mark remains.
bool remove_orientation_corrections(std::span<float> rotation_whole, int index);

// The fly-wire vectors (x, y, z per data point) turned by yaw, pitch and
// roll in degrees, into a list of the same length as `source` (a trailing
// partial vector stays zero).
std::vector<float> rotate_flywire_vectors(std::span<const float> source, const std::array<double, 3>& angles_degrees);

}  // namespace zark
