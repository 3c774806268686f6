// Temperature, pressure and light formulas of the sector layouts' sensors:
// the BMP280 and the 24-bit mini pressure sensor of the header calibration,
// the DPS310-type sensor, and the two-channel lux formula of the light sensor.
#pragma once

#include <cstdint>

namespace zark {

struct Bmp280Calibration {
    std::uint16_t T1 = 0;
    std::int16_t T2 = 0, T3 = 0;
    std::uint16_t P1 = 0;
    std::int16_t P2 = 0, P3 = 0, P4 = 0, P5 = 0, P6 = 0, P7 = 0, P8 = 0, P9 = 0;
};
Bmp280Calibration bmp280_from_globals();

struct TemperaturePressure {
    std::int32_t temperature = 0;  // channel 6: degC x 100
    std::int32_t pressure = 0;     // channel 7: Pa x 1000
};
// BMP280 from 20-bit raw temperature and pressure. A calibration with P1 = 0
// (nothing to divide by) gives pressure 0.
TemperaturePressure bmp280_compensate(const Bmp280Calibration& cal, std::int32_t adc_t, std::int32_t adc_p);
// The same with the raw values read from a 6-byte group: pressure in bytes
// 0-2, temperature in bytes 3-5, each big-endian and shifted right by 4.
TemperaturePressure bmp280_from_group(const Bmp280Calibration& cal, const std::uint8_t* group);

struct MiniCalibration {
    std::int64_t C1 = 0, C2 = 0, C3 = 0, C4 = 0, C5 = 0, C6 = 0;
};
MiniCalibration mini_from_globals();
// The 24-bit mini sensor in 64-bit integers: D2 raw temperature, D1 raw pressure.
// Channel 6 = TEMP (0.01 degC), channel 7 = P x 100.
TemperaturePressure mini_compensate(const MiniCalibration& cal, std::int64_t d1, std::int64_t d2);
// From a 6-byte group: D2 from bytes 0-2, D1 from bytes 3-5, big-endian.
TemperaturePressure mini_from_group(const MiniCalibration& cal, const std::uint8_t* group);

// Illuminance (lux) of the two-channel light sensor from its broadband (C0)
// and infrared (C1) counts; 0 when both are 0 or the ratio is above 1.30.
double two_channel_lux(double c0, double c1);

struct Dps310Coefficients {
    double c0 = 0, c1 = 0, c00 = 0, c10 = 0, c01 = 0, c11 = 0, c20 = 0, c21 = 0, c30 = 0;
};
// Two's-complement value of the low `bits` bits of `raw` (0xFFF over 12 bits is -1).
std::int32_t sign_extend(std::uint32_t raw, int bits);
// DPS310-type sensor from a 6-byte group (signed 24-bit big-endian pressure in
// bytes 0-2, temperature in 3-5). The pressure is kept inside the unsigned
// 32-bit range before it becomes a channel value (negative gives 0).
TemperaturePressure dps310_from_group(const Dps310Coefficients& c, const std::uint8_t* group);

}  // namespace zark
