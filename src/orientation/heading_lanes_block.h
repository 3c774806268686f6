// The arithmetic of the heading's row loop, included by the translation units
// that build it for each vector width. Everything here has internal linkage,
// so each unit keeps its own copy compiled for its own instruction set.
#pragma once

#include "orientation/heading_lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace zark {
namespace {

constexpr float kDegreesPerRadianF = 57.2957795f;

inline std::int32_t bits_of(float f) { return std::bit_cast<std::int32_t>(f); }
inline float float_of(std::int32_t i) { return std::bit_cast<float>(i); }

// c ? a : b by masking the bits, so that no chain of choices becomes a
// many-way join that the vectoriser turns down.
inline float pick(bool c, float a, float b) {
    const std::int32_t mask = -static_cast<std::int32_t>(c);
    return float_of((bits_of(a) & mask) | (bits_of(b) & ~mask));
}

// Arctangent of a non-negative x by the library's method: reduce x to a small
// t around one of four break points (atan 0.5, atan 1, atan 1.5, pi/2), sum an
// odd polynomial in t, add the break point's angle held as a high and a low
// part. Every range is computed and the one x falls in is selected.
inline float atan_non_negative(float x) {
    constexpr float hi0 = 4.6364760399e-01f, hi1 = 7.8539812565e-01f, hi2 = 9.8279368877e-01f,
                    hi3 = 1.5707962513e+00f;
    constexpr float lo0 = 5.0121582440e-09f, lo1 = 3.7748947079e-08f, lo2 = 3.4473217170e-08f,
                    lo3 = 7.5497894159e-08f;
    constexpr float c0 = 3.3333334327e-01f, c1 = -2.0000000298e-01f, c2 = 1.4285714924e-01f,
                    c3 = -1.1111110449e-01f, c4 = 9.0908870101e-02f, c5 = -7.6918758452e-02f,
                    c6 = 6.6610731184e-02f, c7 = -5.8335702866e-02f, c8 = 4.9768779427e-02f,
                    c9 = -3.6531571299e-02f, c10 = 1.6285819933e-02f;
    const bool below_0_4375 = x < 0.4375f;
    const bool below_0_6875 = x < 0.6875f;
    const bool below_1_1875 = x < 1.1875f;
    const bool below_2_4375 = x < 2.4375f;
    // Selections are made one condition at a time, from the last range
    // down, so that each is a plain two-way select; the range's quotient is
    // then formed with a single division.
    float num = -1.0f, den = x, hi = hi3, lo = lo3;
    num = below_2_4375 ? x - 1.5f : num;
    den = below_2_4375 ? 1.0f + 1.5f * x : den;
    hi = below_2_4375 ? hi2 : hi;
    lo = below_2_4375 ? lo2 : lo;
    num = below_1_1875 ? x - 1.0f : num;
    den = below_1_1875 ? x + 1.0f : den;
    hi = below_1_1875 ? hi1 : hi;
    lo = below_1_1875 ? lo1 : lo;
    num = below_0_6875 ? 2.0f * x - 1.0f : num;
    den = below_0_6875 ? 2.0f + x : den;
    hi = below_0_6875 ? hi0 : hi;
    lo = below_0_6875 ? lo0 : lo;
    float t = num / den;
    t = below_0_4375 ? x : t;
    const float z = t * t;
    const float w = z * z;
    const float s1 = z * (c0 + w * (c2 + w * (c4 + w * (c6 + w * (c8 + w * c10)))));
    const float s2 = w * (c1 + w * (c3 + w * (c5 + w * (c7 + w * c9))));
    const float small = t - t * (s1 + s2);
    const float reduced = hi - ((t * (s1 + s2) - lo) - t);
    float r = below_0_4375 ? small : reduced;
    r = x < 0x1p-29f ? x : r;
    constexpr float huge = hi3 + lo3;
    return x >= 0x1p25f ? huge : r;
}

inline float atan2_inline(float y, float x) {
    constexpr float pi_o_2 = 1.5707963705e+00f, pi = 3.1415927410e+00f, pi_lo = -8.7422776573e-08f;
    const std::int32_t hx = bits_of(x), hy = bits_of(y);
    const std::int32_t ix = hx & 0x7fffffff, iy = hy & 0x7fffffff;
    const bool y_negative = hy < 0, x_negative = hx < 0;
    // Exponent difference: beyond 2^60 either way the quotient is not formed.
    const std::int32_t k = (iy - ix) >> 23;
    const float general = atan_non_negative(std::fabs(y / x));
    float z = pick(x_negative && k < -60, 0.0f, general);
    z = pick(k > 60, pi_o_2 + 0.5f * pi_lo, z);
    const float right = pick(y_negative, -z, z);
    const float left = pick(y_negative, (z - pi_lo) - pi, pi - (z - pi_lo));
    const float result = pick(x_negative, left, right);
    // y = 0: +-0 to the right, +-pi to the left; x = 0: +-pi/2.
    const float on_x_axis = pick(x_negative, pick(y_negative, -pi, pi), y);
    const float on_y_axis = pick(y_negative, -pi_o_2, pi_o_2);
    const float off_x_axis = pick(ix == 0, on_y_axis, result);
    return pick(iy == 0, on_x_axis, off_x_axis);
}

inline float asin_inline(float x) {
    constexpr float pio2_hi = 1.57079637050628662109375f, pio2_lo = -4.37113900018624283e-8f,
                    pio4_hi = 0.785398185253143310546875f;
    constexpr float p0 = 1.666675248e-1f, p1 = 7.495297643e-2f, p2 = 4.547037598e-2f, p3 = 2.417951451e-2f,
                    p4 = 4.216630880e-2f;
    const std::int32_t hx = bits_of(x), ix = hx & 0x7fffffff;
    // |x| < 0.5: x + x^3 p(x^2).
    const float x2 = x * x;
    const float inner = x + x * (x2 * (p0 + x2 * (p1 + x2 * (p2 + x2 * (p3 + x2 * p4)))));
    // 0.5 <= |x| < 1: from the square root of (1 - |x|) / 2.
    const float t = (1.0f - std::fabs(x)) * 0.5f;
    const float p = t * (p0 + t * (p1 + t * (p2 + t * (p3 + t * p4))));
    const float s = std::sqrt(t);
    const float near_one = pio2_hi - (2.0f * (s + s * p) - pio2_lo);
    const float w = float_of(bits_of(s) & static_cast<std::int32_t>(0xfffff000));
    const float c = (t - w * w) / (s + w);
    const float q = pio4_hi - 2.0f * w;
    const float middle = pio4_hi - ((2.0f * s * p - (pio2_lo - 2.0f * c)) - q);
    // At |x| = 1 this gives +-(pio2_hi + pio2_lo), the library's value there;
    // beyond 1 the square root makes it NaN.
    const float outer_abs = pick(ix >= 0x3F79999A, near_one, middle);
    const float outer = pick(hx > 0, outer_abs, -outer_abs);
    const float below_half = pick(ix < 0x32000000, x, inner);
    return pick(ix < 0x3f000000, below_half, outer);
}

// A channel value of v: truncated toward zero, NaN as 0, saturated at the
// 32-bit range (the same as to_channel, without branches).
inline std::int32_t channel_lanes(double v) {
    v = v == v ? v : 0.0;
    v = v < 2147483647.0 ? v : 2147483647.0;
    v = v > -2147483648.0 ? v : -2147483648.0;
    return static_cast<std::int32_t>(v);
}

struct Unit {
    float x, y, z;
    bool ok;
};

// v scaled to length 1; ok is false for a zero or non-finite length.
inline Unit unit(float x, float y, float z) {
    const float len = std::sqrt(x * x + y * y + z * z);
    const bool ok = len > 0.0f && len <= std::numeric_limits<float>::max();
    return {x / len, y / len, z / len, ok};
}

// The single-precision part of a block: heading channel values, pitch and
// roll in degrees and the validity of each point (1 or 0, as a float so that
// every array of the loop has the same width).
void hpr_float_loop(const QuaternionRows& rows, std::int64_t begin, std::int64_t end, std::int32_t* heading,
                    float* pitch_degrees, float* roll_degrees, float* valid, float* quaternion) {
    const std::int32_t* __restrict m1 = rows.mag[0];
    const std::int32_t* __restrict m2 = rows.mag[1];
    const std::int32_t* __restrict m3 = rows.mag[2];
    const std::int32_t* __restrict ap = rows.pitch_acc;
    const std::int32_t* __restrict ar = rows.roll_acc;
    const std::int32_t* __restrict at = rows.third_acc;
    const std::int32_t* __restrict sum = rows.heave ? rows.acc_sum : rows.third_acc;
    const float s1 = rows.mag_sign[0], s2 = rows.mag_sign[1], s3 = rows.mag_sign[2];
    const float sp = rows.pitch_sign, sr = rows.roll_sign, st = rows.third_sign;
    const bool heave = rows.heave;
    const float low = rows.heave_low, high = rows.heave_high;
    std::int32_t* __restrict h_out = heading;
    float* __restrict p_out = pitch_degrees;
    float* __restrict r_out = roll_degrees;
    float* __restrict ok_out = valid;
    // The quaternion of each point between the two stages (four rows of end - begin).
    float* __restrict q_x = quaternion;
    float* __restrict q_y = q_x + (end - begin);
    float* __restrict q_z = q_y + (end - begin);
    float* __restrict q_w = q_z + (end - begin);

    for (std::int64_t i = begin; i < end; ++i) {
        const float ax = ap[i] / 4096.0f, ay = ar[i] / 4096.0f;
        float az = at[i] / 4096.0f;
        // Heave reduction: rebuild the third axis from the other two, keeping its sign.
        const float total = sum[i] / 4096.0f;
        const float q = ax * ax + ay * ay;
        const bool rebuild = heave && (total < low || total > high) && q < 1.0f;
        az = rebuild ? std::copysign(std::sqrt(1.0f - q), az) : az;

        const Unit g0 = unit(ax * sp, ay * sr, az * st);
        const Unit m = unit(m1[i] / 4096.0f * s1, m2[i] / 4096.0f * s2, m3[i] / 4096.0f * s3);
        const float gx = -g0.x, gy = -g0.y, gz = -g0.z;
        const Unit e = unit(gy * m.z - gz * m.y, gz * m.x - gx * m.z, gx * m.y - gy * m.x);
        const Unit n = unit(e.y * gz - e.z * gy, e.z * gx - e.x * gz, e.x * gy - e.y * gx);

        // Direction-cosine matrix (rows north, east, down) to a quaternion:
        // the largest of w, y, z, x decides which formula keeps precision.
        const float d0 = n.x, d1 = e.x, d2 = gx, d3 = n.y, d4 = e.y, d5 = gy, d6 = n.z, d7 = e.z, d8 = gz;
        const float trace = d0 + d4 + d8;
        const bool by_w = trace > 0;
        const bool by_y = d4 > d0 && d4 > d8;
        const bool by_z = d8 > d0;
        float radicand = d0 - d4 - d8 + 1.0f;
        radicand = by_z ? d8 - d0 - d4 + 1.0f : radicand;
        radicand = by_y ? d4 - d0 - d8 + 1.0f : radicand;
        radicand = by_w ? trace + 1.0f : radicand;
        const float s = std::sqrt(radicand);
        const float half = s / 2.0f;
        const float f = s != 0.0f ? 0.5f / s : 0.0f;
        const float a = d5 - d7, b = d6 - d2, c = d1 - d3, dd = d3 + d1, ee = d6 + d2, ff = d7 + d5;
        const float a2s = a / (2.0f * s), b2s = b / (2.0f * s), c2s = c / (2.0f * s);
        const float af = a * f, bf = b * f, cf = c * f, ddf = dd * f, eef = ee * f, fff = ff * f;
        float qx = half, qy = ddf, qz = eef, qw = af;  // by x
        qx = by_z ? eef : qx;
        qy = by_z ? fff : qy;
        qz = by_z ? half : qz;
        qw = by_z ? cf : qw;
        qx = by_y ? ddf : qx;
        qy = by_y ? half : qy;
        qz = by_y ? fff : qz;
        qw = by_y ? bf : qw;
        qx = by_w ? a2s : qx;
        qy = by_w ? b2s : qy;
        qz = by_w ? c2s : qz;
        qw = by_w ? half : qw;

        q_x[i - begin] = qx;
        q_y[i - begin] = qy;
        q_z[i - begin] = qz;
        q_w[i - begin] = qw;
        ok_out[i - begin] = pick(g0.ok && m.ok && e.ok && n.ok, 1.0f, 0.0f);
    }

    // Then each point's quaternion to its yaw, pitch and roll. Apart, each
    // loop's chain of dependent divisions and square roots is short enough
    // for the processor to overlap several blocks of lanes.
    const std::int64_t len = end - begin;
    for (std::int64_t j = 0; j < len; ++j) {
        const float qx = q_x[j], qy = q_y[j], qz = q_z[j], qw = q_w[j];
        const float roll_rad = atan2_inline(2.0f * (qx * qw + qy * qz), 1.0f - 2.0f * (qx * qx + qy * qy));
        const float sine_pitch = 2.0f * (qw * qy - qx * qz);
        const float pitch_rad =
            pick(std::fabs(sine_pitch) >= 1.0f, std::copysign(1.57079633f, sine_pitch), asin_inline(sine_pitch));
        const float yaw = atan2_inline(2.0f * (qx * qy + qz * qw), 1.0f - 2.0f * (qy * qy + qz * qz));

        float hd = 360.0f - (yaw * kDegreesPerRadianF + 180.0f);
        hd = hd < 0 ? -hd : hd;
        hd = hd >= 360.0f ? hd - 360.0f : hd;
        hd = hd >= 0.0f && hd < 360.0f ? hd : 0.0f;
        h_out[j] = static_cast<std::int32_t>(hd * 4096.0f);
        p_out[j] = pitch_rad * kDegreesPerRadianF;
        r_out[j] = roll_rad / -0.017453292519943295f;
    }
}

// Channel values of points [begin, end), a block at a time, as
// quaternion_hpr_lanes describes.
void hpr_rows(const QuaternionRows& rows, std::int64_t begin, std::int64_t end, double pitch_offset,
              double roll_offset, std::int32_t* heading, std::int32_t* pitch, std::int32_t* roll, std::uint8_t* ok) {
    // Blocks small enough for the intermediate rows to stay in the cache.
    constexpr std::int64_t kBlock = 1024;
    float pitch_degrees[kBlock], roll_degrees[kBlock], valid[kBlock], quaternion[4 * kBlock];
    std::int32_t heading_values[kBlock];
    for (std::int64_t b = begin; b < end; b += kBlock) {
        const std::int64_t e = std::min(b + kBlock, end);
        hpr_float_loop(rows, b, e, heading_values, pitch_degrees, roll_degrees, valid, quaternion);
        if (heading) std::copy(heading_values, heading_values + (e - b), heading + b);
        // The offsets are added in double precision, as channel values always are.
        const std::int64_t len = e - b;
        for (std::int64_t j = 0; j < len; ++j) {
            pitch[b + j] = channel_lanes((static_cast<double>(pitch_degrees[j]) + pitch_offset) * 500.0);
            roll[b + j] = channel_lanes((static_cast<double>(roll_degrees[j]) + roll_offset) * 500.0);
        }
        for (std::int64_t j = 0; j < len; ++j) ok[b - begin + j] = static_cast<std::uint8_t>(valid[j] != 0.0f);
    }
}

}  // namespace

// hpr_rows built for processors with 256-bit vector registers
// (heading_lanes_wide.cpp); call only when the processor has them.
void hpr_rows_wide(const QuaternionRows& rows, std::int64_t begin, std::int64_t end, double pitch_offset,
                   double roll_offset, std::int32_t* heading, std::int32_t* pitch, std::int32_t* roll,
                   std::uint8_t* ok);

}  // namespace zark
