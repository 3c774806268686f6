// Single-precision vector helpers, and the conversions of a direction-cosine
// matrix to a quaternion and of a quaternion to yaw, pitch and roll that the
// heading uses.
#pragma once

#include <array>
#include <cmath>

namespace zark {

struct Vec3f {
    float x = 0, y = 0, z = 0;
};

inline Vec3f cross(const Vec3f& a, const Vec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Scales v to length 1; returns false (v unchanged) for a zero or non-finite vector.
inline bool normalise(Vec3f& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(len > 0.0f) || !std::isfinite(len)) return false;
    v = {v.x / len, v.y / len, v.z / len};
    return true;
}

// Quaternion (x, y, z, w) of a row-major 3x3 direction-cosine matrix d.
std::array<float, 4> dcm2quat(const std::array<float, 9>& d);

// Yaw, pitch and roll in radians of a quaternion (x, y, z, w):
// roll = atan2(2(xw + yz), 1 - 2(x^2 + y^2)), pitch = asin(2(wy - xz)) (held to
// +-pi/2 when the argument reaches +-1), yaw = atan2(2(xy + zw), 1 - 2(y^2 + z^2)).
struct Ypr {
    float yaw = 0, pitch = 0, roll = 0;
};
Ypr quat_get_ypr(const std::array<float, 4>& q);

}  // namespace zark
