/*
 * Builds and combines the 3D view's rotations. Quaternions are kept as x, y, z, w in q[0..3] and
 * are converted to and from the 3 × 3 part of 16-float matrices, with rows or columns at stride 4,
 * to and from yaw, pitch and roll, and blended by slerp. The arcball maps a pointer offset onto a
 * sphere and turns two such vectors into a step rotation. quat_diff measures the turn between two
 * matrices, can snap it to quarter turns, and writes the shared rot_corr_1x4. initialise_ab_store
 * and advance_instance_spin act on the per-visualisation slots in myViz.
 */
#include "view3d/arcball.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "view3d/state.h"
#include "vis/state.h"

namespace zark {

float vec::length() const { return std::sqrt(x * x + y * y + z * z); }

// A zero, NaN or infinite length gives the zero vector rather than a division; for example, (3, 0,
// 4) has length 5 and gives (0.6, 0, 0.8).
vec vec::unit() const {
    const float l = length();
    if (!(l > 0) || !std::isfinite(l)) return {0, 0, 0};
    return {x / l, y / l, z / l};
}

// Fills only the nine rotation entries of a unit quaternion, without normalising it; entries 3, 7,
// 11 and 12 to 15 keep whatever the caller put there. For example, (0, 0, 0, 1) gives 1 on the
// diagonal and 0 elsewhere.
void quaternion(float* m, float x, float y, float z, float w) {
    m[0] = 1 - 2 * y * y - 2 * z * z;
    m[1] = 2 * x * y + 2 * z * w;
    m[2] = 2 * x * z - 2 * y * w;
    m[4] = 2 * x * y - 2 * z * w;
    m[5] = 1 - 2 * x * x - 2 * z * z;
    m[6] = 2 * y * z + 2 * x * w;
    m[8] = 2 * x * z + 2 * y * w;
    m[9] = 2 * y * z - 2 * x * w;
    m[10] = 1 - 2 * x * x - 2 * y * y;
}

// Multiplies only the 3 × 3 parts, as r[i][j] = Σ a[4i+k]·b[4k+j]; the other seven entries of dst
// are left as they were.
void quatnext(float* dst, const float* a, const float* b) {
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float s = 0;
            for (int k = 0; k < 3; ++k) s += a[4 * i + k] * b[4 * k + j];
            r[3 * i + j] = s;
        }
    // Written after the product, so dst may be a or b.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) dst[4 * i + j] = r[3 * i + j];
}

void quatcopy(float* dst, const float* src) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) dst[4 * i + j] = src[4 * i + j];
}

// Unlike quatnext, this resets the last row and column to those of the identity, so out is always
// a full 4 × 4 rotation.
void quat_multiply(const float* a, const float* b, float* out) {
    quatnext(out, b, a);  // the 3 × 3 part is b · a
    out[3] = out[7] = out[11] = out[12] = out[13] = out[14] = 0;
    out[15] = 1;
}

// The branch picks the largest of the four candidate values of t, so the final division never uses
// a small number. For the identity, m[10] ≥ 0 and t = 4, so r = (0, 0, 0, 4) and k = 0.25, which
// gives (0, 0, 0, 1). The result can come back with the opposite sign from the quaternion that
// built m.
void quat_get1x4(const float* m, float* q) {
    float t;
    float r[4];
    if (m[10] < 0) {
        if (m[0] > m[5]) {
            t = 1 + m[0] - m[5] - m[10];
            r[0] = t, r[1] = m[4] + m[1], r[2] = m[8] + m[2], r[3] = m[6] - m[9];
        } else {
            t = 1 - m[0] + m[5] - m[10];
            r[0] = m[4] + m[1], r[1] = t, r[2] = m[9] + m[6], r[3] = m[8] - m[2];
        }
    } else {
        if (m[0] < -m[5]) {
            t = 1 - m[0] - m[5] + m[10];
            r[0] = m[8] + m[2], r[1] = m[9] + m[6], r[2] = t, r[3] = m[1] - m[4];
        } else {
            t = 1 + m[0] + m[5] + m[10];
            r[0] = m[6] - m[9], r[1] = m[8] - m[2], r[2] = m[1] - m[4], r[3] = t;
        }
    }
    if (!(t > 0)) {
        // Only a matrix holding NaN gets here (t ≥ 1 otherwise).
        quat1x4(q, 0, 0, 0, 1);
        return;
    }
    const float k = 0.5f / std::sqrt(t);
    for (int i = 0; i < 4; ++i) q[i] = r[i] * k;
}

// Normalises first, so any length is accepted; a zero or non-finite norm gives the identity. It
// writes all 16 entries, and its 3 × 3 part equals quaternion()'s for a unit input.
void quat_4x4_from_1x4(float* m, const float* q_in) {
    const float n = std::sqrt(q_in[0] * q_in[0] + q_in[1] * q_in[1] + q_in[2] * q_in[2] + q_in[3] * q_in[3]);
    float x = 0, y = 0, z = 0, w = 1;
    if (n > 0 && std::isfinite(n)) x = q_in[0] / n, y = q_in[1] / n, z = q_in[2] / n, w = q_in[3] / n;
    m[0] = 2 * (x * x + w * w) - 1;
    m[4] = 2 * (x * y - z * w);
    m[8] = 2 * (x * z + y * w);
    m[1] = 2 * (x * y + z * w);
    m[5] = 2 * (y * y + w * w) - 1;
    m[9] = 2 * (y * z - x * w);
    m[2] = 2 * (x * z - y * w);
    m[6] = 2 * (y * z + x * w);
    m[10] = 2 * (z * z + w * w) - 1;
    m[3] = m[7] = m[11] = m[12] = m[13] = m[14] = 0;
    m[15] = 1;
}

// Angles come out in radians. When |s| reaches 1 through rounding, asin would return NaN, so pitch
// is pinned to ±π/2 instead.
void quat_get_ypr(float& yaw, float& pitch, float& roll, const float* q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    roll = std::atan2(2 * (x * w + y * z), 1 - 2 * (x * x + y * y));
    const float s = 2 * (w * y - x * z);
    pitch = std::abs(s) >= 1 ? std::copysign(std::numbers::pi_v<float> / 2, s) : std::asin(s);
    yaw = std::atan2(2 * (x * y + z * w), 1 - 2 * (y * y + z * z));
}

// Works in double with half angles and casts only at the end. For example, zero angles give (0, 0,
// 0, 1), and yaw = π gives (0, 0, 1, 0).
void quat_1x4_from_yaw_pitch_roll(double yaw, double pitch, double roll, float* q) {
    const double c1 = std::cos(yaw / 2), s1 = std::sin(yaw / 2);
    const double c2 = std::cos(pitch / 2), s2 = std::sin(pitch / 2);
    const double c3 = std::cos(roll / 2), s3 = std::sin(roll / 2);
    q[3] = static_cast<float>(c3 * c2 * c1 + s3 * s2 * s1);
    q[0] = static_cast<float>(s3 * c2 * c1 - c3 * s2 * s1);
    q[1] = static_cast<float>(c3 * s2 * c1 + s3 * c2 * s1);
    q[2] = static_cast<float>(c3 * c2 * s1 - s3 * s2 * c1);
}

// When |d| ≥ 1, including rounding past 1, a is copied unchanged. When sin θ is below 0.001, b is
// copied. Otherwise t = 0 yields a and t = 1 yields b, because fa = sin θ / s = 1 at t = 0.
void quat_slerp_1x4(const float* a, const float* b, float* out, float t) {
    const float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    if (std::abs(d) >= 1) {
        for (int i = 0; i < 4; ++i) out[i] = a[i];
        return;
    }
    const float theta = std::acos(d);
    const float s = std::sqrt(1 - d * d);
    if (std::abs(s) < 0.001f) {
        for (int i = 0; i < 4; ++i) out[i] = b[i];
        return;
    }
    const float fa = std::sin((1 - t) * theta) / s, fb = std::sin(t * theta) / s;
    for (int i = 0; i < 4; ++i) out[i] = a[i] * fa + b[i] * fb;
}

void quat1x4(float* q, float x, float y, float z, float w) {
    q[0] = x, q[1] = y, q[2] = z, q[3] = w;
}

// Overwrites current_q with the orientation read from m, then moves the fraction t toward
// target_q. Calling it again with the returned out_m keeps closing the gap.
void quat_rotate_to_ortho_quat(const float* target_q, const float* m, float* current_q, float* out_m,
                               float* out_q, float t) {
    quat_get1x4(m, current_q);
    quat_slerp_1x4(current_q, target_q, out_q, t);
    quat_4x4_from_1x4(out_m, out_q);
}

void quat_rotate_to_ortho(double yaw, double pitch, double roll, const float* m, float* current_q,
                          float* target_q, float* out_m, float* out_q, float t) {
    quat_1x4_from_yaw_pitch_roll(yaw, pitch, roll, target_q);
    quat_rotate_to_ortho_quat(target_q, m, current_q, out_m, out_q, t);
}

// Here d is a 9-float array with stride 3, so its diagonal is d[0], d[4] and d[8]. The max(0, …)
// guards against rounding, and f = 0 stops a division by zero. For example, the 3 × 3 identity has
// trace 3, so s = 2 and the result is (0, 0, 0, 1).
void dcm2quat(const float* d, float* q) {
    float x = 0, y = 0, z = 0, w = 0;
    const float trace = d[0] + d[4] + d[8];
    if (trace > 0) {
        const float s = std::sqrt(trace + 1);
        w = s / 2;
        x = (d[5] - d[7]) / (2 * s);
        y = (d[6] - d[2]) / (2 * s);
        z = (d[1] - d[3]) / (2 * s);
    } else if (d[4] > d[0] && d[4] > d[8]) {
        const float s = std::sqrt(std::max(0.0f, d[4] - d[0] - d[8] + 1));
        const float f = s == 0 ? 0 : 0.5f / s;
        y = s / 2;
        w = (d[6] - d[2]) * f;
        x = (d[3] + d[1]) * f;
        z = (d[7] + d[5]) * f;
    } else if (d[8] > d[0]) {
        const float s = std::sqrt(std::max(0.0f, d[8] - d[0] - d[4] + 1));
        const float f = s == 0 ? 0 : 0.5f / s;
        z = s / 2;
        w = (d[1] - d[3]) * f;
        x = (d[6] + d[2]) * f;
        y = (d[7] + d[5]) * f;
    } else {
        const float s = std::sqrt(std::max(0.0f, d[0] - d[4] - d[8] + 1));
        const float f = s == 0 ? 0 : 0.5f / s;
        x = s / 2;
        w = (d[5] - d[7]) * f;
        y = (d[3] + d[1]) * f;
        z = (d[6] + d[2]) * f;
    }
    quat1x4(q, x, y, z, w);
}

void _1x3_cross(const vec& a, const vec& b, vec& out) { out = a ^ b; }

// A zero or non-finite vector becomes the zero vector, as in unit().
void _1x3_norm(vec& v) { v = v.unit(); }

// Works in degrees. Values strictly within 10 of ±90, ±180 or ±270 snap to that angle, and values
// within 10 of 0 or beyond ±350 snap to 0. For example, 87 gives 90, −175 gives −180, 355 gives 0,
// and 45 stays 45 with snapped false; exactly 80 does not snap.
float snap_quarter_turn(float a, bool& snapped) {
    snapped = true;
    for (float target : {90.0f, 180.0f, 270.0f}) {
        if (a > target - 10 && a < target + 10) return target;
        if (a > -target - 10 && a < -target + 10) return -target;
    }
    if (a > 350 || a < -350 || (a > -10 && a < 10)) return 0;
    snapped = false;
    return a;
}

// Gives the turn from A's orientation to B's as conj(qA)⊗qB, in degrees, and writes its matrix
// into out's 3 × 3 part only; when A equals B every angle is 0. With snap set, B is overwritten
// with the snapped turn even when result is null; when result is given, result = quat_multiply(A,
// that turn) and is copied back into B.
QuatDiffResult quat_diff(bool snap, const float* A, float* B, float* out, float* result) {
    QuatDiffResult r;
    quat_get1x4(A, r.qa.data());
    quat_get1x4(B, r.qb.data());
    // q = conj(qA) ⊗ qB (Hamilton product).
    const float ax = -r.qa[0], ay = -r.qa[1], az = -r.qa[2], aw = r.qa[3];
    const float bx = r.qb[0], by = r.qb[1], bz = r.qb[2], bw = r.qb[3];
    float x = aw * bx + ax * bw + ay * bz - az * by;
    float y = aw * by - ax * bz + ay * bw + az * bx;
    float z = aw * bz + ax * by - ay * bx + az * bw;
    float w = aw * bw - ax * bx - ay * by - az * bz;
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n > 0 && std::isfinite(n)) x /= n, y /= n, z /= n, w /= n;
    else x = y = z = 0, w = 1;
    quat1x4(r.q.data(), x, y, z, w);
    quaternion(out, x, y, z, w);
    constexpr float kDeg = 180.0f / std::numbers::pi_v<float>;
    r.roll = std::atan2(2 * (y * z + x * w), 1 - 2 * (x * x + y * y)) * kDeg;
    const float s = 2 * (y * w - z * x);
    r.pitch = (std::abs(s) >= 1 ? std::copysign(90.0f, s) : std::asin(s) * kDeg);
    r.yaw = std::atan2(2 * (z * w + x * y), 1 - 2 * (y * y + z * z)) * kDeg;
    if (!snap) return r;
    r.yaw = snap_quarter_turn(r.yaw, r.yaw_snapped);
    r.pitch = snap_quarter_turn(r.pitch, r.pitch_snapped);
    r.roll = snap_quarter_turn(r.roll, r.roll_snapped);
    constexpr double kRad = std::numbers::pi / 180.0;
    // Stores the snapped turn in the shared rot_corr_1x4, so other readers see the latest
    // correction.
    quat_1x4_from_yaw_pitch_roll(r.yaw * kRad, r.pitch * kRad, r.roll * kRad, rot_corr_1x4.data());
    quat_4x4_from_1x4(B, rot_corr_1x4.data());
    if (result) {
        quat_multiply(A, B, result);
        for (int i = 0; i < 16; ++i) B[i] = result[i];
    }
    return r;
}

// r[2] is reset to the identity first because quat_diff writes only its rotation entries. Without
// snapping, r[0] and r[1] are left unchanged.
void rotation_correction_difference(Visualisation& v) {
    auto& r = v.rot_corr_rotations;
    // The turn fills the 3 x 3 part; the rest is that of a rotation.
    r[2] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    quat_diff(false, r[0].data(), r[1].data(), r[2].data());
}

// The floored distance r decides the case. Inside the radius the point lies on the unit sphere;
// for example, radius 100 and (60, 0) give (0.6, 0, 0.8). Outside it lands on the rim with z = 0,
// so (300, 400) gives (0.6, 0.8, 0). A floored distance of 0 with no positive radius gives (0, 0,
// 1).
vec arcball_vector(double dx, double dy, double radius) {
    const double r = std::floor(std::sqrt(dx * dx + dy * dy));
    if (radius > 0 && r < radius) {
        const double x = dx / radius, y = dy / radius;
        // 1 − x² − y² can round slightly below 0 at the rim.
        const double zz = std::max(0.0, 1.0 - x * x - y * y);
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(std::sqrt(zz))};
    }
    if (!(r > 0)) return {0, 0, 1};
    return {static_cast<float>(dx / r), static_cast<float>(dy / r), 0};
}

// Since sqrt((1 − c)/2) and sqrt((1 + c)/2) are the sine and cosine of half the angle between the
// vectors, the result turns by that angle. Identical vectors give a zero axis and so the identity
// rotation. Only next's 3 × 3 part is written.
void arcball_step(const vec& start, const vec& curr, float* next) {
    // The dot product of two unit vectors can round just past ±1.
    const float c = std::clamp(start * curr, -1.0f, 1.0f);
    const vec v = (start ^ curr).unit() * std::sqrt((1 - c) / 2);
    quaternion(next, v.x, v.y, v.z, std::sqrt((1 + c) / 2));
}

void initialise_ab_store() {
    // Clamping keeps the indexing of myViz and which_3d_menu_dims in bounds; a negative count
    // resets no slot.
    const int slots = std::clamp(maxNumberOfVisualisations, 0, kMaxVisualisations);
    for (int i = 0; i < slots; ++i) {
        Visualisation& v = myViz[static_cast<std::size_t>(i)];
        v.view_rotation = ab_quat;
        v.drag_rotation = ab_quat;
        v.ab_step = ab_quat;
        v.axis_vector_1 = {0, 0, 1};
        v.axis_vector_2 = {0, 0, 1};
        v.vis_scale = 1;
        v.sphere_scale = 1;
        which_3d_menu_dims[static_cast<std::size_t>(i)] = {0.4f, 0.8f, 0.3f};
        v.sphere_intensity = 70;
    }
}

// Does nothing while dragging. Otherwise it turns view_rotation about the y axis by spin_step
// radians. Starting step from kIdentity16 and turned from view_rotation keeps their entries
// outside the 3 × 3 part defined.
void advance_instance_spin(Visualisation& v) {
    if (v.dragging) return;
    const float half = static_cast<float>(v.spin_step) / 2.0f;
    Matrix16 step = kIdentity16;
    quaternion(step.data(), 0.0f, std::sin(half), 0.0f, std::cos(half));
    Matrix16 turned = v.view_rotation;
    quatnext(turned.data(), v.view_rotation.data(), step.data());
    v.view_rotation = turned;
    // fmod keeps the sign, so the angle stays within (−2π, 2π); for example, 6.2 + 0.1 wraps to
    // about 0.017.
    v.spin_angle = std::fmod(v.spin_angle + v.spin_step, 2.0 * std::numbers::pi);
}

}  // namespace zark
