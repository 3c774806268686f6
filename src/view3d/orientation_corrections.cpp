/*
 * Turns each (x, y, z) triple of a flat list by a single rotation. The rotation is built once from
 * yaw, pitch and roll through a quaternion that is converted into a 4 × 4 matrix.
 */
#include "view3d/orientation_corrections.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "view3d/arcball.h"

namespace zark {

namespace {

// Uses only the matrix's upper-left 3 × 3: m[0], m[4] and m[8] weigh x, y and z for the first
// output, so no translation is added.
void turn(const float* m, double x, double y, double z, double out[3]) {
    out[0] = m[0] * x + m[4] * y + m[8] * z;
    out[1] = m[1] * x + m[5] * y + m[9] * z;
    out[2] = m[2] * x + m[6] * y + m[10] * z;
}

}  // namespace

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
