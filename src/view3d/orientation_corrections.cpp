#include "view3d/orientation_corrections.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/channel_matrix.h"
#include "view3d/arcball.h"

namespace zark {

namespace {

constexpr int kMarkedEventChannel = 87;
constexpr int kAcc[3] = {49, 50, 51}, kAccCopy[3] = {0, 1, 2};
constexpr int kMag[3] = {134, 135, 136}, kMagCopy[3] = {3, 4, 5};

void turn(const float* m, double x, double y, double z, double out[3]) {
    out[0] = m[0] * x + m[4] * y + m[8] * z;
    out[1] = m[1] * x + m[5] * y + m[9] * z;
    out[2] = m[2] * x + m[6] * y + m[10] * z;
}

}  // namespace

CorrectionOutcome apply_orientation_correction_to_value(const CorrectionTarget& t, int value, int index,
                                                        const std::array<double, 3>& angles_degrees) {
    CorrectionOutcome out;
    if (t.split == nullptr || t.marked_events_whole == nullptr || index < 0) return out;
    PagedBytes& marks = *t.marked_events_whole;
    const std::int64_t total = std::min({marks.size(), static_cast<std::int64_t>(t.rotation_whole.size()),
                                         static_cast<std::int64_t>(t.rotation_value_whole.size())});
    const std::int64_t split_points = std::min(t.split_points, t.split->points());
    // The split's Marked Events go back into the recording's array first.
    for (std::int64_t i = 0; i < split_points; ++i) {
        const std::int64_t k = t.split_first + i;
        if (k < 0 || k >= total) continue;
        marks.set(k, static_cast<std::uint8_t>(std::clamp(t.split->at(kMarkedEventChannel, i), 0, 255)));
    }
    for (std::int64_t k = 0; k < total; ++k)
        if (marks.get(k) == value && t.rotation_whole[static_cast<std::size_t>(k)] > 0)
            out.conflict_at = k;
    if (out.conflict_at >= 0) {
        out.message = "At least one conflict of rotation at (total) event number " + std::to_string(out.conflict_at) +
                      " - rotation already set for this event. No rotations applied at this time";
        return out;
    }
    out.applied = true;
    const float mark = static_cast<float>(index + 1) + 0.5f;
    for (std::int64_t k = 0; k < total; ++k)
        if (marks.get(k) == value) t.rotation_whole[static_cast<std::size_t>(k)] = mark;

    const double rad = std::numbers::pi / 180.0;
    float q[4], m[16];
    quat_1x4_from_yaw_pitch_roll(angles_degrees[0] * rad, angles_degrees[1] * rad, angles_degrees[2] * rad, q);
    quat_4x4_from_1x4(m, q);
    for (std::int64_t i = 0; i < split_points; ++i) {
        const std::int64_t k = t.split_first + i;
        if (k < 0 || k >= total) continue;
        float& r = t.rotation_whole[static_cast<std::size_t>(k)];
        if (r == std::trunc(r)) continue;
        t.rotation_value_whole[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(value);
        double a[3], g[3];
        turn(m, t.split->at(kAcc[0], i) / 4096.0, t.split->at(kAcc[1], i) / 4096.0, t.split->at(kAcc[2], i) / 4096.0, a);
        turn(m, (t.split->at(kMag[0], i) - t.mag_offset[0]) / 4096.0, (t.split->at(kMag[1], i) - t.mag_offset[1]) / 4096.0,
             (t.split->at(kMag[2], i) - t.mag_offset[2]) / 4096.0, g);
        for (int c = 0; c < 3; ++c) {
            const auto acc = static_cast<std::int32_t>(a[c] * 4096.0);
            const auto mag = static_cast<std::int32_t>(g[c] * 4096.0) + t.mag_offset[c];
            t.split->set(kAcc[c], i, acc);
            t.split->set(kAccCopy[c], i, acc);
            t.split->set(kMag[c], i, mag);
            t.split->set(kMagCopy[c], i, mag);
        }
        r = std::trunc(r);
        ++out.rotated;
    }
    for (std::int64_t k = 0; k < total; ++k) {
        float& r = t.rotation_whole[static_cast<std::size_t>(k)];
        r = std::trunc(r);
    }
    return out;
}

bool remove_orientation_corrections(std::span<float> rotation_whole, int index) {
    bool any = false;
    const float number = static_cast<float>(index + 1);
    for (float& r : rotation_whole) {
        if (index < 0 || r == number) r = 0;
        any = any || r != 0;
    }
    return any;
}

std::vector<float> rotate_flywire_vectors(std::span<const float> source, const std::array<double, 3>& angles_degrees) {
    std::vector<float> out(source.size(), 0.0f);
    const double rad = std::numbers::pi / 180.0;
    float q[4], m[16];
    quat_1x4_from_yaw_pitch_roll(angles_degrees[0] * rad, angles_degrees[1] * rad, angles_degrees[2] * rad, q);
    quat_4x4_from_1x4(m, q);
    for (std::size_t i = 0; i + 2 < source.size(); i += 3) {
        double r[3];
        turn(m, source[i], source[i + 1], source[i + 2], r);
        for (std::size_t c = 0; c < 3; ++c) out[i + c] = static_cast<float>(r[c]);
    }
    return out;
}

}  // namespace zark
