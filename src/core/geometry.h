// Small shared numeric rules: the value folded about 1 g, where a split starts,
// and the two ways three stored angles rotate a vector.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zark {

// A channel value folded about 1 g (4096): v itself when v >= 4096, else 8192 - v.
constexpr std::int32_t fold_about_1g(std::int32_t v) { return v >= 4096 ? v : 8192 - v; }

// Splits listed one by one instead of the regular half-overlapping ones: a
// recording loaded by days holds one split per day, each of its own length.
// Split v (counted from 1) is day (v - 1) div 2 of the list, so that the
// batch run's splits 1, 3, 5, ... are the days in turn (an even split repeats
// the day before it).
struct ListedSplit {
    std::int64_t first_point = 0;  // whole-recording data point of the split's offset 0
    std::int64_t points = 0;       // data points the split holds
};
// Installs the list (an empty list: back to the regular splits).
void set_listed_splits(std::vector<ListedSplit> splits);
void clear_listed_splits();
// The list in force; empty while the splits are the regular ones.
const std::vector<ListedSplit>& listed_splits();
// The listed split v, or nullptr while the splits are the regular ones (v
// below 1 counts as 1, v past the list as its last day).
const ListedSplit* listed_split(std::int64_t v);

// First data point of split v (counted from 1) with split length E: splits
// overlap by half, so split v starts at ((v - 1) div 2) x E, plus E / 2 when
// v is even. A split number below 1 counts as 1. While splits are listed, the
// listed split's own first point.
std::int64_t split_start(std::int64_t v, std::int64_t split_length);
// Whole-recording data point of offset `point` in split v.
inline std::int64_t total_point(std::int64_t v, std::int64_t split_length, std::int64_t point) {
    return split_start(v, split_length) + point;
}

struct Vec3d {
    double x = 0, y = 0, z = 0;
};

// Sequential form Rx(a) . Ry(b) . Rz(c): turns first about Z by c, then about
// Y by b, then about X by a. Angles in radians.
Vec3d rotate_sequential(const Vec3d& v, double a, double b, double c);

// Quaternion form of the same three angles, which equals Rz(a) . Ry(b) . Rx(c).
// The unit quaternion is (q0, q1, q2, w); the matrix is 4x4 column-major,
// m[4 * column + row].
struct QuaternionRotation {
    std::array<double, 4> q{};   // q0, q1, q2, w
    std::array<double, 16> m{};
};
QuaternionRotation quaternion_rotation(double a, double b, double c);
Vec3d apply(const QuaternionRotation& r, const Vec3d& v);
Vec3d rotate_quaternion(const Vec3d& v, double a, double b, double c);

constexpr double degrees_to_radians(double d) { return d * 3.14159265358979323846 / 180.0; }

}  // namespace zark
