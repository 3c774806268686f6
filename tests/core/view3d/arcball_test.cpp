#include "view3d/arcball.h"
#include "view3d/state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "vis/state.h"

namespace zark {
namespace {

constexpr double kPi = std::numbers::pi;

// The image of v under m as the GL matrix multiplication applies it
// (column-major: component i = Σj m[4j + i] v[j]).
vec transform(const Matrix16& m, const vec& v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

void expect_vec_near(const vec& a, const vec& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

Matrix16 rotation_of(const Quat4& q) {
    Matrix16 m = kIdentity16;
    quat_4x4_from_1x4(m.data(), q.data());
    return m;
}

// Rotation angle (degrees) of the 3 × 3 part.
double angle_of(const float* m) {
    return std::acos(std::clamp((m[0] + m[5] + m[10] - 1.0) / 2.0, -1.0, 1.0)) * 180.0 / kPi;
}

bool all_finite(const float* m) {
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m[i])) return false;
    return true;
}

TEST(Vec, DotCrossLengthAndUnit) {
    const vec a{1, 2, 3}, b{4, 5, 6};
    EXPECT_FLOAT_EQ(a * b, 32);
    expect_vec_near(a ^ b, {-3, 6, -3});
    expect_vec_near(a - b, {-3, -3, -3});
    expect_vec_near(a * 2.0f, {2, 4, 6});
    EXPECT_FLOAT_EQ((vec{3, 4, 0}).length(), 5);
    expect_vec_near((vec{3, 4, 0}).unit(), {0.6f, 0.8f, 0});
    // The zero vector has no direction: unit() and _1x3_norm give zero, not NaN.
    expect_vec_near((vec{0, 0, 0}).unit(), {0, 0, 0});
    vec z{0, 0, 0};
    _1x3_norm(z);
    expect_vec_near(z, {0, 0, 0});
}

TEST(Quaternion, IdentityReadsBackAsIdentity) {
    Quat4 q{};
    quat_get1x4(kIdentity16.data(), q.data());
    EXPECT_FLOAT_EQ(q[0], 0);
    EXPECT_FLOAT_EQ(q[1], 0);
    EXPECT_FLOAT_EQ(q[2], 0);
    EXPECT_FLOAT_EQ(q[3], 1);
    float yaw = 1, pitch = 1, roll = 1;
    quat_get_ypr(yaw, pitch, roll, q.data());
    EXPECT_FLOAT_EQ(yaw, 0);
    EXPECT_FLOAT_EQ(pitch, 0);
    EXPECT_FLOAT_EQ(roll, 0);
    // A zero quaternion and a matrix with no rotation give the identity.
    Matrix16 m{};
    Quat4 zero{0, 0, 0, 0};
    quat_4x4_from_1x4(m.data(), zero.data());
    EXPECT_EQ(m, kIdentity16);
    Matrix16 broken = kIdentity16;
    broken[0] = broken[5] = broken[10] = std::nanf("");
    quat_get1x4(broken.data(), q.data());
    EXPECT_FLOAT_EQ(q[3], 1) << "a matrix holding NaN reads as no rotation, not as NaN";
    EXPECT_FLOAT_EQ(q[0], 0);
}

TEST(Quaternion, NinetyDegreeTurnsMoveTheAxes) {
    const float s = std::sqrt(0.5f);
    struct Case {
        Quat4 q;
        vec from, to;
    };
    // A quarter turn about z takes x to y; about x takes y to z; about y takes z to x.
    for (const Case& c : {Case{{0, 0, s, s}, {1, 0, 0}, {0, 1, 0}}, Case{{s, 0, 0, s}, {0, 1, 0}, {0, 0, 1}},
                          Case{{0, s, 0, s}, {0, 0, 1}, {1, 0, 0}}}) {
        Matrix16 m = kIdentity16;
        quaternion(m.data(), c.q[0], c.q[1], c.q[2], c.q[3]);
        expect_vec_near(transform(m, c.from), c.to);
        expect_vec_near(transform(rotation_of(c.q), c.from), c.to);
    }
    // Yaw of π/2 is the same quarter turn about z.
    Quat4 q{};
    quat_1x4_from_yaw_pitch_roll(kPi / 2, 0, 0, q.data());
    expect_vec_near(transform(rotation_of(q), {1, 0, 0}), {0, 1, 0});
    float yaw = 0, pitch = 0, roll = 0;
    quat_get_ypr(yaw, pitch, roll, q.data());
    EXPECT_NEAR(yaw, kPi / 2, 1e-6);
    EXPECT_NEAR(pitch, 0, 1e-6);
    EXPECT_NEAR(roll, 0, 1e-6);
}

TEST(Quaternion, MatrixRoundTripOfRandomRotations) {
    std::mt19937 rng(7);
    std::normal_distribution<float> n(0, 1);
    for (int i = 0; i < 1000; ++i) {
        Quat4 q{n(rng), n(rng), n(rng), n(rng)};
        const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        for (float& c : q) c /= len;
        const Matrix16 m = rotation_of(q);
        Quat4 back{};
        quat_get1x4(m.data(), back.data());
        const float sign = back[3] * q[3] + back[0] * q[0] + back[1] * q[1] + back[2] * q[2] < 0 ? -1.0f : 1.0f;
        for (int k = 0; k < 4; ++k) ASSERT_NEAR(back[k] * sign, q[k], 2e-5f) << "case " << i;
    }
}

TEST(Quaternion, YawPitchRollRoundTrip) {
    for (double yaw : {-170.0, -45.0, 0.0, 30.0, 120.0})
        for (double pitch : {-80.0, -10.0, 0.0, 45.0, 88.0})
            for (double roll : {-150.0, 0.0, 60.0}) {
                Quat4 q{};
                quat_1x4_from_yaw_pitch_roll(yaw * kPi / 180, pitch * kPi / 180, roll * kPi / 180, q.data());
                float y = 0, p = 0, r = 0;
                quat_get_ypr(y, p, r, q.data());
                EXPECT_NEAR(y * 180 / kPi, yaw, 1e-3);
                EXPECT_NEAR(p * 180 / kPi, pitch, 1e-3);
                EXPECT_NEAR(r * 180 / kPi, roll, 1e-3);
            }
}

TEST(Quaternion, MultiplyIsTheProductInReverseOrder) {
    const float s = std::sqrt(0.5f);
    const Matrix16 a = rotation_of({0, 0, s, s});  // quarter turn about z
    const Matrix16 b = rotation_of({s, 0, 0, s});  // quarter turn about x
    Matrix16 out{};
    quat_multiply(a.data(), b.data(), out.data());
    Matrix16 ba = kIdentity16, ab = kIdentity16;
    quatnext(ba.data(), b.data(), a.data());  // b · a
    quatnext(ab.data(), a.data(), b.data());  // a · b
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(out[i], ba[i], 1e-6) << i;
    EXPECT_GT(std::abs(out[1] - ab[1]) + std::abs(out[2] - ab[2]) + std::abs(out[6] - ab[6]), 0.5)
        << "the order matters for these two turns";
    EXPECT_FLOAT_EQ(out[15], 1);
    EXPECT_FLOAT_EQ(out[12], 0);
}

TEST(Quaternion, SlerpEndsAndMiddle) {
    const Quat4 a{0, 0, 0, 1};
    const float s = std::sqrt(0.5f);
    const Quat4 b{0, 0, s, s};  // 90° about z
    Quat4 out{};
    quat_slerp_1x4(a.data(), b.data(), out.data(), 0);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(out[k], a[k], 1e-6);
    quat_slerp_1x4(a.data(), b.data(), out.data(), 0.5f);
    EXPECT_NEAR(angle_of(rotation_of(out).data()), 45.0, 1e-3);
    // Equal quaternions (|d| ≥ 1) give a; nearly equal ones (s < 0.001) give b.
    quat_slerp_1x4(a.data(), a.data(), out.data(), 0.7f);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out[k], a[k]);
    const Quat4 near{0, 0, 0.0004f, std::sqrt(1 - 0.0004f * 0.0004f)};
    quat_slerp_1x4(a.data(), near.data(), out.data(), 0.3f);
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(out[k], near[k]);
}

TEST(Quaternion, SnappingToQuarterTurns) {
    struct Case {
        float in, out;
        bool snapped;
    };
    for (const Case& c : {Case{9.9f, 0, true}, Case{10, 10, false}, Case{-9.9f, 0, true}, Case{-10, -10, false},
                          Case{80, 80, false}, Case{80.1f, 90, true}, Case{99.9f, 90, true}, Case{100, 100, false},
                          Case{-95, -90, true}, Case{185, 180, true}, Case{-275, -270, true}, Case{350.5f, 0, true},
                          Case{-351, 0, true}, Case{45, 45, false}}) {
        bool snapped = !c.snapped;
        EXPECT_FLOAT_EQ(snap_quarter_turn(c.in, snapped), c.out) << c.in;
        EXPECT_EQ(snapped, c.snapped) << c.in;
    }
}

TEST(Quaternion, RelativeRotationSnapsAndRewritesB) {
    const Matrix16 a = kIdentity16;
    Quat4 q{};
    quat_1x4_from_yaw_pitch_roll(88 * kPi / 180, 0, 0, q.data());
    Matrix16 b = rotation_of(q);
    Matrix16 out{}, result{};
    QuatDiffResult plain = quat_diff(false, a.data(), b.data(), out.data());
    EXPECT_NEAR(plain.yaw, 88, 1e-3);
    EXPECT_FALSE(plain.yaw_snapped);
    const QuatDiffResult r = quat_diff(true, a.data(), b.data(), out.data(), result.data());
    EXPECT_FLOAT_EQ(r.yaw, 90);
    EXPECT_TRUE(r.yaw_snapped);
    EXPECT_TRUE(r.pitch_snapped);  // 0 is a snapped angle too
    // B is now exactly the quarter turn (times A, the identity).
    expect_vec_near(transform(b, {1, 0, 0}), {0, 1, 0});
    EXPECT_NEAR(rot_corr_1x4[2], std::sqrt(0.5f), 1e-6);
}

TEST(Arcball, HalfRadiusMoveTurnsThirtyDegreesAboutScreenY) {
    const double R = 100;
    const vec start = arcball_vector(0, 0, R);
    const vec curr = arcball_vector(R / 2, 0, R);
    Matrix16 next = kIdentity16;
    arcball_step(start, curr, next.data());
    EXPECT_NEAR(angle_of(next.data()), 30.0, 1e-3);
    // The y axis stays where it is; the pole moves towards +x.
    expect_vec_near(transform(next, {0, 1, 0}), {0, 1, 0});
    const vec pole = transform(next, {0, 0, 1});
    EXPECT_NEAR(pole.x, 0.5f, 1e-5);
    // Composition: the step applied after the press rotation.
    Matrix16 press = rotation_of({0, 0, std::sqrt(0.5f), std::sqrt(0.5f)});
    Matrix16 current = kIdentity16;
    quatnext(current.data(), press.data(), next.data());
    Matrix16 expected = kIdentity16;
    quat_multiply(next.data(), press.data(), expected.data());  // press · next
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_NEAR(current[i], expected[i], 1e-6);
}

TEST(Arcball, NearDegenerateDragsNeverGiveNaN) {
    // Inside the whole-pixel radius but beyond the true one: 1 − x² − y² < 0.
    const vec rim = arcball_vector(10.7, 0, 10.5);
    EXPECT_TRUE(std::isfinite(rim.z));
    EXPECT_FLOAT_EQ(rim.z, 0);
    // A zero radius and a zero offset give the pole.
    expect_vec_near(arcball_vector(0, 0, 0), {0, 0, 1});
    // Two unit vectors whose float dot product rounds past 1.
    const vec a = vec{0.6f, 0.8f, 0}.unit();
    ASSERT_GE(a * a, 1.0f - 1e-7f);
    for (const vec& b : {a, rim, vec{-0.6f, -0.8f, 0}, vec{1, 0, 1e-8f}.unit()}) {
        Matrix16 next = kIdentity16;
        arcball_step(a, b, next.data());
        EXPECT_TRUE(all_finite(next.data()));
    }
    Matrix16 same = kIdentity16;
    arcball_step(rim, rim, same.data());
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(same[i], kIdentity16[i], 1e-6);
}

TEST(Arcball, StoreInitialisesEverySlotOfTheLimit) {
    maxNumberOfVisualisations = 4;
    for (Visualisation& v : myViz) v = Visualisation{}, v.vis_scale = 0.3f, v.sphere_intensity = 5;
    ab_quat = rotation_of({0, 0, std::sqrt(0.5f), std::sqrt(0.5f)});
    initialise_ab_store();
    EXPECT_EQ(myViz[3].view_rotation, ab_quat);
    EXPECT_EQ(myViz[3].drag_rotation, ab_quat);
    EXPECT_FLOAT_EQ(myViz[3].vis_scale, 1);
    EXPECT_FLOAT_EQ(myViz[3].sphere_intensity, 70);
    EXPECT_FLOAT_EQ(which_3d_menu_dims[3][1], 0.8f);
    EXPECT_FLOAT_EQ(myViz[4].vis_scale, 0.3f) << "slots past the limit are left alone";
    ab_quat = kIdentity16;
    maxNumberOfVisualisations = 18;
    for (Visualisation& v : myViz) v = Visualisation{};
}

// Auto-spin turns an instance about the screen's vertical axis, whatever way
// it faces: after n steps every point is where the starting rotation puts it,
// turned by n × the step about y; the turned angle is counted within a turn.
TEST(Arcball, AutoSpinTurnsAboutTheScreenVertical) {
    struct Case {
        Quat4 start;
        double step;
        int steps;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{0, 0, 0, 1}, 0.005, 1},
        {{h, 0, 0, h}, 0.01, 100},          // lying on its side: its own axes are not the screen's
        {{0.2f, -0.5f, 0.3f, 0.787f}, -0.02, 400},  // backwards, past a whole turn
    };
    const vec probes[] = {{1, 0, 0}, {0, 1, 0}, {0.3f, -0.4f, 0.8f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Visualisation v;
        v.view_rotation = rotation_of(c.start);
        v.spin_step = c.step;
        for (int k = 0; k < c.steps; ++k) advance_instance_spin(v);
        const double turn = c.step * c.steps;
        const Matrix16 about_y = rotation_of(
            {0, static_cast<float>(std::sin(turn / 2)), 0, static_cast<float>(std::cos(turn / 2))});
        for (const vec& p : probes)
            expect_vec_near(transform(v.view_rotation, p), transform(about_y, transform(rotation_of(c.start), p)), 2e-4f);
        EXPECT_NEAR(v.spin_angle, std::fmod(turn, 2 * kPi), 1e-9);
        EXPECT_LT(std::abs(v.spin_angle), 2 * kPi);
    }
    // A drag in progress keeps its rotation.
    Visualisation dragged;
    dragged.dragging = true;
    dragged.view_rotation = rotation_of({h, 0, 0, h});
    const Matrix16 before = dragged.view_rotation;
    advance_instance_spin(dragged);
    EXPECT_EQ(dragged.view_rotation, before);
    EXPECT_EQ(dragged.spin_angle, 0);
}

}  // namespace
}  // namespace zark
