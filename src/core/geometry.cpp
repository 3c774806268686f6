/*
 * Keeps one process-wide list of listed splits and maps split numbers to first data points,
 * falling back to regular half-overlapping splits while the list is empty. Also builds the
 * sequential and quaternion rotations from three angles. A pointer returned by listed_split points
 * into the list, so the next set or clear invalidates it.
 */
#include "core/geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zark {

namespace {
std::vector<ListedSplit>& listed() {
    static std::vector<ListedSplit> splits;
    return splits;
}
}  // namespace

void set_listed_splits(std::vector<ListedSplit> splits) { listed() = std::move(splits); }
void clear_listed_splits() { listed().clear(); }
const std::vector<ListedSplit>& listed_splits() { return listed(); }

const ListedSplit* listed_split(std::int64_t v) {
    const std::vector<ListedSplit>& l = listed();
    if (l.empty()) return nullptr;
    // Two split numbers share each day. For example, v = 1 or 2 gives day 0, and v = 3 or 4 gives
    // day 1. A day past the end clamps to the last entry.
    const std::int64_t day = (std::max<std::int64_t>(v, 1) - 1) / 2;
    return &l[static_cast<std::size_t>(std::min<std::int64_t>(day, static_cast<std::int64_t>(l.size()) - 1))];
}

std::int64_t split_start(std::int64_t v, std::int64_t split_length) {
    if (const ListedSplit* s = listed_split(v)) return s->first_point;
    if (v < 1) v = 1;
    // With E = 1000, v = 1, 2, 3, 4 start at 0, 500, 1000, 1500. With odd E, the half is rounded
    // down: E = 1001 puts v = 2 at 500.
    return ((v - 1) / 2) * split_length + ((v % 2 == 0) ? split_length / 2 : 0);
}

Vec3d rotate_sequential(const Vec3d& v, double a, double b, double c) {
    const double x1 = v.x * std::cos(c) - v.y * std::sin(c);
    const double y1 = v.x * std::sin(c) + v.y * std::cos(c);
    const double z1 = v.z * std::cos(b) - x1 * std::sin(b);
    const double x2 = v.z * std::sin(b) + x1 * std::cos(b);
    const double y2 = y1 * std::cos(a) - z1 * std::sin(a);
    const double z2 = y1 * std::sin(a) + z1 * std::cos(a);
    return {x2, y2, z2};
}

QuaternionRotation quaternion_rotation(double a, double b, double c) {
    const double cr = std::cos(a / 2), sr = std::sin(a / 2);
    const double cp = std::cos(b / 2), sp = std::sin(b / 2);
    const double cy = std::cos(c / 2), sy = std::sin(c / 2);
    double q0 = sy * cp * cr - cy * sp * sr;
    double q1 = cy * sp * cr + sy * cp * sr;
    double q2 = sr * cy * cp - cr * sy * sp;
    double w = cr * cy * cp + sr * sy * sp;
    const double n = std::sqrt(q0 * q0 + q1 * q1 + q2 * q2 + w * w);
    // Renormalises away rounding drift. A NaN norm fails the test, so the components are left as
    // they are.
    if (n > 0) {
        q0 /= n;
        q1 /= n;
        q2 /= n;
        w /= n;
    }
    QuaternionRotation r;
    r.q = {q0, q1, q2, w};
    auto& m = r.m;
    m[0] = 2 * (q0 * q0 + w * w) - 1;
    m[1] = 2 * (q2 * w + q1 * q0);
    m[2] = 2 * (q2 * q0 - q1 * w);
    m[4] = 2 * (q1 * q0 - q2 * w);
    m[5] = 2 * (q1 * q1 + w * w) - 1;
    m[6] = 2 * (q0 * w + q2 * q1);
    m[8] = 2 * (q1 * w + q2 * q0);
    m[9] = 2 * (q2 * q1 - q0 * w);
    m[10] = 2 * (q2 * q2 + w * w) - 1;
    // Elements 3, 7, 11, 12, 13 and 14 stay zero from the value-initialised array. The matrix
    // therefore rotates without translating.
    m[15] = 1;
    return r;
}

Vec3d apply(const QuaternionRotation& r, const Vec3d& v) {
    const auto& m = r.m;
    // Only the upper 3x3 is used. Output row r sums m[4 * column + r] times each input component.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Vec3d rotate_quaternion(const Vec3d& v, double a, double b, double c) { return apply(quaternion_rotation(a, b, c), v); }

}  // namespace zark
