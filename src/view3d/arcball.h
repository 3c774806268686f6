// Rotation maths of the 3D view: a small three-vector, rotation matrices and
// quaternions in both directions, yaw/pitch/roll, interpolation towards set
// orientations, the relative rotation between two orientations with snapping
// to quarter turns, and the arcball that turns an instance with the mouse.
//
// Matrices are 16 floats; entry 4r + c holds row r, column c of the formulas
// below, which is the layout handed to the GL matrix multiplication as is.
// Quaternions are four floats x, y, z, w.
#pragma once

#include <array>

namespace zark {

struct Visualisation;

using Matrix16 = std::array<float, 16>;
using Quat4 = std::array<float, 4>;

inline constexpr Matrix16 kIdentity16{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A three-component float vector: − is the difference, * a float scales it,
// * a vec is the dot product and ^ the cross product.
struct vec {
    float x = 0, y = 0, z = 0;
    vec() = default;
    vec(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    vec operator-(const vec& b) const { return {x - b.x, y - b.y, z - b.z}; }
    vec operator*(float s) const { return {x * s, y * s, z * s}; }
    float operator*(const vec& b) const { return x * b.x + y * b.y + z * b.z; }
    vec operator^(const vec& b) const { return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x}; }
    float length() const;
    // The vector over its length; (0, 0, 0) when the length is 0.
    vec unit() const;
};

// ---- matrix and quaternion helpers ----
// Rotation of quaternion (x, y, z, w) into m's rotation entries; other entries untouched.
void quaternion(float* m, float x, float y, float z, float w);
// dst = a · b over the 3 × 3 rotation; other entries untouched.
void quatnext(float* dst, const float* a, const float* b);
// Copies the nine rotation entries.
void quatcopy(float* dst, const float* src);
// out = b · a; translation 0, entry 15 = 1.
void quat_multiply(const float* a, const float* b, float* out);
// Quaternion of rotation matrix m (largest-diagonal rule). A matrix holding
// NaN gives the identity quaternion rather than passing the NaN on.
void quat_get1x4(const float* m, float* q);
// Rotation matrix of q after normalising it; a zero quaternion gives the identity.
void quat_4x4_from_1x4(float* m, const float* q);
// Yaw, pitch, roll (radians) of q.
void quat_get_ypr(float& yaw, float& pitch, float& roll, const float* q);
void quat_1x4_from_yaw_pitch_roll(double yaw, double pitch, double roll, float* q);
// Spherical interpolation from a (t = 0) to b (t = 1); no shorter-arc flip.
void quat_slerp_1x4(const float* a, const float* b, float* out, float t);
void quat1x4(float* q, float x, float y, float z, float w);
// One step of a turn towards target q: current q = quaternion of m, out q =
// slerp(current, target, t), out matrix its rotation.
void quat_rotate_to_ortho_quat(const float* target_q, const float* m, float* current_q, float* out_m,
                               float* out_q, float t);
void quat_rotate_to_ortho(double yaw, double pitch, double roll, const float* m, float* current_q,
                          float* target_q, float* out_m, float* out_q, float t);
// Quaternion of a 3 × 3 matrix given row after row.
void dcm2quat(const float* d, float* q);
void _1x3_cross(const vec& a, const vec& b, vec& out);
// v over its length; a zero vector stays zero (it would divide by 0).
void _1x3_norm(vec& v);

// Relative rotation from A to B (q = qA* ⊗ qB) as a matrix, a quaternion and
// yaw, pitch, roll in degrees. With `snap`, each angle near a quarter turn
// snaps to it (see snap_quarter_turn), rot_corr_1x4 takes the snapped
// rotation, B becomes its matrix and, when given, `result` = quat_multiply(A, B)
// (B · A), which B then copies.
struct QuatDiffResult {
    Quat4 qa{}, qb{}, q{};
    float yaw = 0, pitch = 0, roll = 0;  // degrees
    bool yaw_snapped = false, pitch_snapped = false, roll_snapped = false;
};
QuatDiffResult quat_diff(bool snap, const float* A, float* B, float* out, float* result = nullptr);
// The difference matrix of a rotation-correction instance: the turn from its
// data rotation to its device rotation (the selected fly-wire's, when one is
// chosen, is turned in the device's place) becomes its correction rotation.
void rotation_correction_difference(Visualisation& v);
// Snapping of one angle in degrees: strictly within 10° of ±90, ±180, ±270
// gives that angle; beyond ±350 or strictly within 10° of 0 gives 0.
float snap_quarter_turn(float degrees, bool& snapped);

// ---- the arcball ----
// The point on the arcball for a pointer offset (dx right, dy up, pixels)
// from the ball's centre: inside the radius R, (dx/R, dy/R, √(1 − x² − y²)),
// outside (dx/r, dy/r, 0) with r the whole-pixel distance. Never NaN: the
// square root of a slightly negative rounding result is taken as 0, and a
// zero radius or distance gives the ball's pole (0, 0, 1).
vec arcball_vector(double dx, double dy, double radius);
// The step rotation from `start` to `curr` on the ball, written into `next`:
// quaternion(unit(start × curr) × √((1 − c)/2), √((1 + c)/2)), c = start · curr
// kept within −1 … 1.
void arcball_step(const vec& start, const vec& curr, float* next);

// Every instance slot's arcball matrices take ab_quat, its axis vectors (0, 0, 1),
// its scales 1, its menu dimensions (0.4, 0.8, 0.3) and its sphere intensity 70.
void initialise_ab_store();

// Auto-spin of an instance: its rotation takes one more step of `spin_step`
// radians about the view's vertical axis (as an arcball step would turn it)
// and `spin_angle` counts the turn, within one full turn. An instance being
// dragged keeps the rotation the drag gives it.
void advance_instance_spin(Visualisation& v);

}  // namespace zark
