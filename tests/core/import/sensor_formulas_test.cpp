// Known answers of the sensor formulas of the sector layouts.
#include <gtest/gtest.h>

#include <cmath>

#include "import/sensor_formulas.h"

namespace zark {
namespace {

Bmp280Calibration datasheet_bmp280() {
    Bmp280Calibration c;
    c.T1 = 27504, c.T2 = 26435, c.T3 = -1000;
    c.P1 = 36477, c.P2 = -10685, c.P3 = 3024, c.P4 = 2855, c.P5 = 140, c.P6 = -7, c.P7 = 15500, c.P8 = -14600,
    c.P9 = 6000;
    return c;
}

TEST(SensorFormulas, Bmp280DatasheetVector) {
    const auto r = bmp280_compensate(datasheet_bmp280(), 519888, 415148);
    EXPECT_EQ(r.temperature, 2508);  // 25.08 degC
    // The truncations of the formula give 100653.86 Pa (the datasheet's own
    // floating-point form gives 100653.27).
    EXPECT_NEAR(r.pressure / 1000.0, 100653.86, 0.01);
    // The same from a 6-byte group: pressure in bytes 0-2, temperature in 3-5, each << 4.
    const std::uint32_t p = 415148u << 4, t = 519888u << 4;
    const std::uint8_t g[6] = {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p),
                               std::uint8_t(t >> 16), std::uint8_t(t >> 8), std::uint8_t(t)};
    const auto q = bmp280_from_group(datasheet_bmp280(), g);
    EXPECT_EQ(q.temperature, r.temperature);
    EXPECT_EQ(q.pressure, r.pressure);
}

TEST(SensorFormulas, Bmp280WithoutCalibrationGivesPressureZero) {
    Bmp280Calibration c = datasheet_bmp280();
    c.P1 = 0;  // an empty header: nothing to divide by
    EXPECT_EQ(bmp280_compensate(c, 519888, 415148).pressure, 0);
    EXPECT_EQ(bmp280_compensate(Bmp280Calibration{}, 0, 0).pressure, 0);
    EXPECT_EQ(bmp280_compensate(Bmp280Calibration{}, 0xFFFFF, 0xFFFFF).pressure, 0);
}

TEST(SensorFormulas, MiniSetWithItsFinalDivisionBy8192) {
    const MiniCalibration c{40127, 36924, 23317, 23282, 33464, 28312};
    const auto r = mini_compensate(c, 9085466, 8569150);
    EXPECT_EQ(r.temperature, 2007);
    EXPECT_EQ(r.pressure, 40003600);
    // From a group: D2 in bytes 0-2, D1 in bytes 3-5.
    const std::uint8_t g[6] = {0x82, 0xC1, 0x3E, 0x8A, 0xA2, 0x1A};
    const auto q = mini_from_group(c, g);
    EXPECT_EQ(q.temperature, 2007);
    EXPECT_EQ(q.pressure, 40003600);
}

TEST(SensorFormulas, SignExtension) {
    struct Case {
        std::uint32_t raw;
        int bits;
        std::int32_t value;
    };
    const Case cases[] = {{0xFFF, 12, -1},       {0x800, 12, -2048},     {0x7FF, 12, 2047}, {0x000, 12, 0},
                          {0xFFFFF, 20, -1},     {0x80000, 20, -524288}, {0xFFFFFF, 24, -1}, {0x7FFFFF, 24, 8388607},
                          {0x1FFF, 12, -1}};  // bits above the field are ignored
    for (const auto& c : cases) EXPECT_EQ(sign_extend(c.raw, c.bits), c.value) << std::hex << c.raw;
}

TEST(SensorFormulas, Dps310KeepsPressureInsideTheUnsignedRange) {
    Dps310Coefficients c;
    c.c0 = 40, c.c1 = -3, c.c00 = 80000, c.c10 = -50000;
    // P_s = 0x100000 / 3670016 (raw 1048576), T_s = -1 / 3670016 (raw 0xFFFFFF).
    const std::uint8_t g[6] = {0x10, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
    const auto r = dps310_from_group(c, g);
    const double ps = 1048576.0 / 3670016.0, ts = -1.0 / 3670016.0;
    EXPECT_EQ(r.temperature, static_cast<std::int32_t>(std::trunc((20.0 - 3.0 * ts) * 10.0) * 10.0));
    EXPECT_EQ(r.pressure, static_cast<std::int32_t>(std::trunc(80000.0 + ps * -50000.0) * 1000.0));
    // A negative result gives 0 instead of wrapping to about 4.29e9.
    c.c00 = -10;
    EXPECT_EQ(dps310_from_group(c, g).pressure, 0);
}

TEST(SensorFormulas, TwoChannelLuxBranches) {
    const double c0 = 1000;
    struct Case {
        double c1;
        double lux;
    };
    const Case cases[] = {
        {0, 31.5},                                        // r = 0
        {520, 31.5 - 59.3 * std::pow(0.52, 1.4)},         // r = 0.52: first branch
        {600, 22.9 - 0.0291 * 600},                       // second
        {650, 22.9 - 0.0291 * 650},                       // r = 0.65: second branch
        {700, 15.7 - 0.018 * 700},                        // third
        {800, 15.7 - 0.018 * 800},                        // r = 0.80: third branch
        {1000, 3.38 - 0.0026 * 1000},                     // fourth
        {1300, 3.38 - 0.0026 * 1300},                     // r = 1.30: fourth branch
        {1301, 0.0},                                      // above 1.30
    };
    for (const auto& c : cases) EXPECT_NEAR(two_channel_lux(c0, c.c1), c.lux, 1e-9) << "C1 " << c.c1;
    EXPECT_EQ(two_channel_lux(0, 0), 0.0);
    EXPECT_EQ(two_channel_lux(0, 50), 0.0);  // no broadband counts
}

}  // namespace
}  // namespace zark
