/*
 * Checks the geometry helpers against hand-worked tables and explicit matrix products.
 * fold_about_1g reflects values below 4096 to 8192 minus the value, while split_start places
 * half-overlapping splits in 64-bit arithmetic. The two rotation forms take the same three angles
 * but apply them in different axis orders, so they agree only when the Y angle acts alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry.h"

namespace zark {
namespace {

TEST(FoldAbout1g, Table) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {4096, 4096}, {5000, 5000}, {4095, 4097}, {0, 8192}, {-100, 8292}, {8192, 8192}, {2048, 6144}};
    for (auto [in, out] : cases) EXPECT_EQ(fold_about_1g(in), out) << in;
}

TEST(SplitStart, HalfOverlappingSplits) {
    const std::int64_t E = 1000;
    // Split v starts at (v - 1) * E / 2, so splits overlap by half their length; split 0 gives 0
    // rather than a negative start.
    const std::pair<std::int64_t, std::int64_t> cases[] = {{1, 0}, {2, 500}, {3, 1000}, {4, 1500}, {5, 2000}, {0, 0}};
    for (auto [v, start] : cases) EXPECT_EQ(split_start(v, E), start) << "split " << v;
    EXPECT_EQ(split_start(2, 1001), 500);
    // The halving truncates, so 3 * 1001 / 2 = 1501.
    EXPECT_EQ(split_start(4, 1001), 1501);
    // total_point adds the offset within a split to its start, giving 1000 + 10.
    EXPECT_EQ(total_point(3, E, 10), 1010);
    EXPECT_EQ(split_start(4001, 1'000'000), std::int64_t{2'000'000'000});
    EXPECT_EQ(split_start(5001, 1'000'000), std::int64_t{2'500'000'000});  // beyond 32 bits
}

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Compares each component to within 1e-12, which is tight enough to catch a wrong axis order but
// still tolerates rounding in sin and cos.
void expect_near(const Vec3d& got, const Vec3d& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-12) << what;
    EXPECT_NEAR(got.y, want.y, 1e-12) << what;
    EXPECT_NEAR(got.z, want.z, 1e-12) << what;
}

TEST(Rotations, SequentialFormTurnsAboutZThenYThenX) {
    expect_near(rotate_sequential({1, 0, 0}, 0, 0, 90 * kDeg), {0, 1, 0}, "Z by 90");
    expect_near(rotate_sequential({0, 1, 0}, 90 * kDeg, 0, 0), {0, 0, 1}, "X by 90");
    expect_near(rotate_sequential({1, 0, 0}, 0, 90 * kDeg, 0), {0, 0, -1}, "Y by 90");
    // Z first: (1,0,0) -> (0,1,0), then X: -> (0,0,1)
    expect_near(rotate_sequential({1, 0, 0}, 90 * kDeg, 0, 90 * kDeg), {0, 0, 1}, "Z then X");
}

// Standard right-handed rotation matrices, row-major.
using M3 = std::array<std::array<double, 3>, 3>;
M3 rx(double a) { return {{{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}}; }
M3 ry(double a) { return {{{std::cos(a), 0, std::sin(a)}, {0, 1, 0}, {-std::sin(a), 0, std::cos(a)}}}; }
M3 rz(double a) { return {{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}}; }
// r starts at zero through value-initialisation, so the k loop can simply accumulate.
M3 mul(const M3& p, const M3& q) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += p[i][k] * q[k][j];
    return r;
}
Vec3d mul(const M3& m, const Vec3d& v) {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

TEST(Rotations, BothFormsAgainstMatrixProducts) {
    const double angles[][3] = {{10, 20, 30}, {-45, 60, 170}, {90, 0, 90}, {0, -30, 0}, {123, -77, 5}};
    const Vec3d v{0.3, -1.2, 0.9};
    for (const auto& a : angles) {
        const double x = a[0] * kDeg, y = a[1] * kDeg, z = a[2] * kDeg;
        // The sequential form equals Rx Ry Rz applied to v, so the Z angle acts first. The
        // quaternion form uses the first angle about Z and the third about X, so the X turn acts
        // first.
        expect_near(rotate_sequential(v, x, y, z), mul(mul(mul(rx(x), ry(y)), rz(z)), v), "sequential = Rx Ry Rz");
        expect_near(rotate_quaternion(v, x, y, z), mul(mul(mul(rz(x), ry(y)), rx(z)), v), "quaternion = Rz Ry Rx");
    }
}

TEST(Rotations, FormsAgreeOnlyForAPureYRotation) {
    const Vec3d v{1, 2, 3};
    expect_near(rotate_quaternion(v, 0, 30 * kDeg, 0), rotate_sequential(v, 0, 30 * kDeg, 0), "Y alone");
    const Vec3d s = rotate_sequential({1, 0, 0}, 90 * kDeg, 0, 90 * kDeg);
    const Vec3d q = rotate_quaternion({1, 0, 0}, 90 * kDeg, 0, 90 * kDeg);
    // X by 90 leaves (1,0,0) alone, and Z by 90 then gives (0,1,0). The sequential form ends at
    // (0,0,1), so the z parts differ by 1.
    expect_near(q, {0, 1, 0}, "quaternion form turns X first");
    EXPECT_GT(std::abs(s.z - q.z), 0.5);
}

// The quaternion components must have a unit squared norm. In the 16-entry matrix, the last corner
// is 1 and entries 3 and 12 are 0.
TEST(Rotations, QuaternionIsUnitAndMatrixIsHomogeneous) {
    const auto r = quaternion_rotation(0.4, -1.1, 2.0);
    double n = 0;
    for (double c : r.q) n += c * c;
    EXPECT_NEAR(n, 1.0, 1e-12);
    EXPECT_EQ(r.m[15], 1.0);
    EXPECT_EQ(r.m[3], 0.0);
    EXPECT_EQ(r.m[12], 0.0);
}

}  // namespace
}  // namespace zark
