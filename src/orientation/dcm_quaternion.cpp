/*
 * Converts a row-major direction-cosine matrix into a quaternion, and a quaternion into yaw, pitch
 * and roll. The heading code chains the two: it builds the matrix, calls dcm2quat and passes the
 * result to quat_get_ypr.
 */
#include "orientation/dcm_quaternion.h"

#include <cmath>

namespace zark {

std::array<float, 4> dcm2quat(const std::array<float, 9>& d) {
    float x, y, z, w;
    const float trace = d[0] + d[4] + d[8];
    // A positive trace uses w as the root; otherwise the root is taken for the largest diagonal
    // term, which keeps s away from zero. For example, the identity matrix has trace 3, so s = 2,
    // w = 1 and x = y = z = 0.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f);
        w = s / 2.0f;
        x = (d[5] - d[7]) / (2.0f * s);
        y = (d[6] - d[2]) / (2.0f * s);
        z = (d[1] - d[3]) / (2.0f * s);
    } else if (d[4] > d[0] && d[4] > d[8]) {
        const float s = std::sqrt(d[4] - d[0] - d[8] + 1.0f);
        // When s is exactly 0, the other three components come out as 0 instead of being divided
        // by zero.
        const float f = s != 0.0f ? 0.5f / s : 0.0f;
        y = s / 2.0f;
        w = (d[6] - d[2]) * f;
        x = (d[3] + d[1]) * f;
        z = (d[7] + d[5]) * f;
    } else if (d[8] > d[0]) {
        const float s = std::sqrt(d[8] - d[0] - d[4] + 1.0f);
        const float f = s != 0.0f ? 0.5f / s : 0.0f;
        z = s / 2.0f;
        w = (d[1] - d[3]) * f;
        x = (d[6] + d[2]) * f;
        y = (d[7] + d[5]) * f;
    } else {
        const float s = std::sqrt(d[0] - d[4] - d[8] + 1.0f);
        const float f = s != 0.0f ? 0.5f / s : 0.0f;
        x = s / 2.0f;
        w = (d[5] - d[7]) * f;
        y = (d[3] + d[1]) * f;
        z = (d[6] + d[2]) * f;
    }
    return {x, y, z, w};
}

Ypr quat_get_ypr(const std::array<float, 4>& q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    Ypr r;
    r.roll = std::atan2(2.0f * (x * w + y * z), 1.0f - 2.0f * (x * x + y * y));
    const float sp = 2.0f * (w * y - x * z);
    r.pitch = std::fabs(sp) >= 1.0f ? std::copysign(1.57079633f, sp) : std::asin(sp);
    r.yaw = std::atan2(2.0f * (x * y + z * w), 1.0f - 2.0f * (y * y + z * z));
    return r;
}

}  // namespace zark
