// Pressure and temperature formulas shared by the record decoders.
#pragma once

#include <cstdint>

namespace zark {

// BMP085-type sensor at oversampling 0, with the calibration of the header sector.
struct Bmp085Calibration {
    std::int32_t AC1 = 0, AC2 = 0, AC3 = 0;
    std::uint32_t AC4 = 0, AC5 = 0, AC6 = 0;
    std::int32_t B1 = 0, B2 = 0, MB = 0, MC = 0, MD = 0;
    bool valid = false;  // the calibration was read and is usable
};
// The calibration held in the import globals (valid when pressure_factory_values_good).
Bmp085Calibration bmp085_from_globals();

struct Bmp085Result {
    std::int32_t temperature_tenths = 0;  // 0.1 degC
    std::int64_t pressure_pa = 0;         // Pa; the raw word when the calibration is not usable
};
// Temperature from the uncompensated word UT and pressure from UP. Computed in
// 64 bits; a calibration that would divide by zero counts as not usable.
Bmp085Result bmp085_compensate(const Bmp085Calibration& cal, std::uint16_t ut, std::uint16_t up);

// Keller sensor: temperature word (big-endian, unsigned) to degC x 100, in whole numbers.
std::int32_t keller_temperature_centi(std::uint16_t word);
// Keller pressure bytes to the channel value: trunc(((b0 - 64) x 256 + b1) x range / 32.768) x 100.
std::int32_t keller_pressure_channel(std::uint8_t b0, std::uint8_t b1, int range_bar);

}  // namespace zark
