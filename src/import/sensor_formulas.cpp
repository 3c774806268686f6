/*
 * Converts raw sensor readings into channel values: BMP280 and mini-sensor compensation, a
 * DPS310-type polynomial, and a two-channel lux formula. Each *_from_group function reads two
 * big-endian 24-bit values from a 6-byte group and passes them to the matching compensation. The
 * *_from_globals functions copy calibration out of the import globals, so those globals must
 * already be filled when they are called. Results go through to_channel, with temperature in
 * hundredths of a degree.
 */
#include "import/sensor_formulas.h"

#include <cmath>

#include "core/fixed_point.h"
#include "import/state.h"

namespace zark {

namespace {
// Three bytes, most significant first, give an unsigned 24-bit value: {0x12, 0x34, 0x56} gives
// 0x123456.
inline std::int32_t u24be(const std::uint8_t* p) { return (p[0] << 16) | (p[1] << 8) | p[2]; }
// Integer part of a double (toward zero), kept as double.
inline double ip(double v) { return std::trunc(v); }
}  // namespace

Bmp280Calibration bmp280_from_globals() {
    Bmp280Calibration c;
    c.T1 = dig_T1, c.T2 = dig_T2, c.T3 = dig_T3;
    c.P1 = dig_P1, c.P2 = dig_P2, c.P3 = dig_P3, c.P4 = dig_P4, c.P5 = dig_P5;
    c.P6 = dig_P6, c.P7 = dig_P7, c.P8 = dig_P8, c.P9 = dig_P9;
    return c;
}

// Floating-point compensation with each intermediate truncated by ip(). t_fine feeds both the
// temperature and the pressure. For example, t_fine 128000 gives 128000 / 5120 = 25 degC, stored
// as 2500.
TemperaturePressure bmp280_compensate(const Bmp280Calibration& c, std::int32_t adc_t, std::int32_t adc_p) {
    TemperaturePressure r;
    const double t1 = ip((adc_t / 16384.0 - c.T1 / 1024.0) * c.T2);
    const double d = adc_t / 131072.0 - c.T1 / 8192.0;
    const double t2 = ip(d * d * c.T3);
    const double t_fine = t1 + t2;
    r.temperature = to_channel(t_fine / 5120.0 * 100.0);
    // The pressure terms are built around t_fine / 2 less 64000, so t_fine 128000 gives q = 0.
    const double q = ip(t_fine / 2.0 - 64000.0);
    double w = ip(q * q * c.P6 / 32768.0);
    w = ip(w + c.P5 * q * 2.0);
    w = ip(w / 4.0 + c.P4 * 65536.0);
    double u = ip((c.P3 * q * q / 524288.0 + c.P2 * q) / 524288.0);
    u = ip((1.0 + u / 32768.0) * c.P1);
    // P1 = 0 makes u zero. Returning here keeps the temperature already set and avoids the
    // division below.
    if (u == 0.0) return r;  // no usable calibration: pressure 0
    double p = ((1048576.0 - adc_p) - w / 4096.0) * 6250.0 / u;
    // The P9 and P8 corrections are truncated separately, then summed with P7 and divided by 16.
    p = p + (ip(c.P9 * p * p / 2147483648.0) + ip(c.P8 * p / 32768.0) + c.P7) / 16.0;
    r.pressure = to_channel(p * 1000.0);
    return r;
}

TemperaturePressure bmp280_from_group(const Bmp280Calibration& cal, const std::uint8_t* g) {
    // Dropping the low 4 bits of each 24-bit value leaves the 20-bit raw reading.
    return bmp280_compensate(cal, u24be(g + 3) >> 4, u24be(g) >> 4);
}

MiniCalibration mini_from_globals() {
    MiniCalibration c;
    c.C1 = mini_pressure_C1, c.C2 = mini_pressure_C2, c.C3 = mini_pressure_C3;
    c.C4 = mini_pressure_C4, c.C5 = mini_pressure_C5, c.C6 = mini_pressure_C6;
    return c;
}

// Integer arithmetic whose divisions truncate toward zero. For example, d2 = C5 * 256 gives dT =
// 0, so temp = 2000 (20.00 degC), off = C2 * 65536 and sens = C1 * 32768.
TemperaturePressure mini_compensate(const MiniCalibration& c, std::int64_t d1, std::int64_t d2) {
    TemperaturePressure r;
    const std::int64_t dT = d2 - c.C5 * 256;
    const std::int64_t temp = 2000 + dT * c.C6 / 8388608;
    const std::int64_t off = c.C2 * 65536 + c.C4 * dT / 128;
    const std::int64_t sens = c.C1 * 32768 + c.C3 * dT / 256;
    const std::int64_t p = (d1 * sens / 2097152 - off) / 8192;
    r.temperature = to_channel(static_cast<double>(temp));
    r.pressure = to_channel(static_cast<double>(p) * 100.0);
    return r;
}

TemperaturePressure mini_from_group(const MiniCalibration& cal, const std::uint8_t* g) {
    // Unlike the BMP280, neither value is shifted, so all 24 bits are used.
    return mini_compensate(cal, u24be(g + 3), u24be(g));
}

// Chooses a formula by the ratio c1 / c0. For example, c0 = 100 and c1 = 50 give r = 0.5, the
// first branch, and 3.15 - 5.93 * 0.379 is about 0.90 lux.
double two_channel_lux(double c0, double c1) {
    if (c0 == 0.0 && c1 == 0.0) return 0.0;
    // Returning here keeps c1 / c0 from dividing by zero when only c0 is zero.
    if (c0 == 0.0) return 0.0;  // ratio without bound: the top branch, 0
    const double r = c1 / c0;
    if (r <= 0.52) return 0.0315 * c0 - 0.0593 * c0 * std::pow(r, 1.4);
    if (r <= 0.65) return 0.0229 * c0 - 0.0291 * c1;
    if (r <= 0.80) return 0.0157 * c0 - 0.018 * c1;
    if (r <= 1.30) return 0.00338 * c0 - 0.0026 * c1;
    return 0.0;
}

// Widths outside 1 to 31 return raw reinterpreted unchanged. Over 12 bits, 0x800 gives 2048 - 4096
// = -2048.
std::int32_t sign_extend(std::uint32_t raw, int bits) {
    if (bits <= 0 || bits >= 32) return static_cast<std::int32_t>(raw);
    const std::uint32_t mask = (1u << bits) - 1u;
    raw &= mask;
    // The 64-bit subtraction keeps 1 << bits and the difference from overflowing 32 bits.
    if (raw & (1u << (bits - 1))) return static_cast<std::int32_t>(static_cast<std::int64_t>(raw) - (std::int64_t{1} << bits));
    return static_cast<std::int32_t>(raw);
}

TemperaturePressure dps310_from_group(const Dps310Coefficients& c, const std::uint8_t* g) {
    TemperaturePressure r;
    const double ps = sign_extend(static_cast<std::uint32_t>(u24be(g)), 24) / 3670016.0;
    const double ts = sign_extend(static_cast<std::uint32_t>(u24be(g + 3)), 24) / 3670016.0;
    const double t = c.c0 * 0.5 + c.c1 * ts;
    // Truncating to tenths and multiplying by 10 stores hundredths whose last digit is 0: 25.37
    // degC becomes 253, then 2530.
    r.temperature = to_channel(std::trunc(t * 10.0) * 10.0);
    double p = c.c00 + ps * (c.c10 + ps * (c.c20 + ps * c.c30)) + ts * c.c01 + ts * ps * (c.c11 + ps * c.c21);
    // The negated comparison is also true for NaN, so a NaN pressure becomes 0.
    if (!(p >= 0.0)) p = 0.0;
    if (p > 4294967295.0) p = 4294967295.0;
    r.pressure = to_channel(std::trunc(p) * 1000.0);
    return r;
}

}  // namespace zark
