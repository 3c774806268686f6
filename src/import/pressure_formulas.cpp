/*
 * Turns raw sensor words into pressure and temperature values. bmp085_from_globals copies the
 * pressure calibration from the import globals and decides whether it is usable. bmp085_compensate
 * then applies the fixed-point steps of the BMP085 at oversampling 0 to UT and UP. The two Keller
 * functions scale their words with no calibration.
 */
#include "import/pressure_formulas.h"

#include "import/state.h"

namespace zark {

Bmp085Calibration bmp085_from_globals() {
    Bmp085Calibration c;
    c.AC1 = pressure_AC1, c.AC2 = pressure_AC2, c.AC3 = pressure_AC3;
    c.AC4 = pressure_AC4, c.AC5 = pressure_AC5, c.AC6 = pressure_AC6;
    c.B1 = pressure_B1, c.B2 = pressure_B2, c.MB = pressure_MB, c.MC = pressure_MC, c.MD = pressure_MD;
    // Even with the flag set, a calibration whose AC1 to AC4 are all zero counts as not read.
    c.valid = pressure_factory_values_good && (c.AC1 || c.AC2 || c.AC3 || c.AC4);
    return c;
}

Bmp085Result bmp085_compensate(const Bmp085Calibration& cal, std::uint16_t ut, std::uint16_t up) {
    Bmp085Result r;
    // The raw UP word is stored before any check, so each early return gives the uncompensated
    // pressure and a temperature of 0.
    r.pressure_pa = up;
    if (!cal.valid) return r;
    const std::int64_t x1t = ((static_cast<std::int64_t>(ut) - cal.AC6) * cal.AC5) >> 15;
    const std::int64_t den = cal.MD + x1t;
    if (den == 0) return r;
    const std::int64_t x2t = (static_cast<std::int64_t>(cal.MC) * 2048) / den;
    const std::int64_t b5 = x1t + x2t;
    const std::int64_t b6 = b5 - 4000;
    const std::int64_t b3 = (((cal.B2 * b6 * b6) >> 23) + ((cal.AC2 * b6) >> 11) + std::int64_t(cal.AC1) * 4 + 2) >> 2;
    const std::int64_t x1 = (cal.AC3 * b6) >> 13;
    const std::int64_t x2 = (cal.B1 * b6 * b6) >> 28;
    const std::int64_t x3 = (x1 + x2 + 2) >> 2;
    const std::uint32_t b4 = static_cast<std::uint32_t>((cal.AC4 * static_cast<std::uint64_t>(static_cast<std::uint32_t>(x3 + 32768))) >> 15);
    if (b4 == 0) return r;
    // The subtraction wraps in 32 bits when UP is below b3, and the product wraps as well.
    const std::uint32_t b7 = static_cast<std::uint32_t>(static_cast<std::uint32_t>(up) - static_cast<std::uint32_t>(b3)) * 50000u;
    // Below 2^31 the value is doubled before the division, which keeps the low bit. Above it the
    // division comes first, so the remainder is lost.
    std::int64_t p = b7 < 0x80000000u ? (static_cast<std::int64_t>(b7) * 2) / b4 : (static_cast<std::int64_t>(b7 / b4)) * 2;
    const std::int64_t p8 = p >> 8;
    const std::int64_t y1 = (p8 * p8 * 3038) >> 16;
    const std::int64_t y2 = (-7357 * p) >> 16;
    p = p + ((y1 + y2 + 3791) >> 4);
    // Adding 8 before the shift by 4 rounds b5 / 16 to the nearest tenth of a degree.
    r.temperature_tenths = static_cast<std::int32_t>((b5 + 8) >> 4);
    r.pressure_pa = p;
    return r;
}

// word / 16 drops the low four bits. For example, 16384 gives (1024 - 24) x 5 - 5000 = 0, which is
// 0.00 degC, and 16 gives -5115, which is -51.15 degC.
std::int32_t keller_temperature_centi(std::uint16_t word) { return (static_cast<std::int32_t>(word / 16) - 24) * 5 - 5000; }

std::int32_t keller_pressure_channel(std::uint8_t b0, std::uint8_t b1, int range_bar) {
    // b0 carries an offset of 64. With a 10 bar range, b0 = 96 and b1 = 0 give 8192 counts, then
    // 8192 x 10 x 1000 / 32768 = 2500, and the channel value is 250000. Negative counts round
    // toward zero.
    const std::int64_t counts = (static_cast<std::int64_t>(b0) - 64) * 256 + b1;
    // counts x range / 32.768 = counts x range x 1000 / 32768, truncated toward zero.
    const std::int64_t v = counts * range_bar * 1000 / 32768;
    return static_cast<std::int32_t>(v * 100);
}

}  // namespace zark
