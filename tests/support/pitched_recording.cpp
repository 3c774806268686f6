#include "support/pitched_recording.h"

#include <cmath>

namespace zark::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) { return d * kPi / 180.0; }

std::int16_t counts(double v, double per_unit) { return static_cast<std::int16_t>(std::lround(v * per_unit)); }

}  // namespace

PitchedPoint PitchedRecording::at(std::int64_t i) const {
    PitchedPoint p;
    const double t = static_cast<double>(i);
    p.heading = 60.0 + 100.0 * std::sin(2.0 * kPi * t / 4000.0);
    p.pitch = kPitch;
    p.roll = 35.0 * std::sin(2.0 * kPi * t / 1500.0);
    // Body readings: R = Rz(heading) Ry(pitch) Rx(roll) turns the body
    // (x forward, y right, z down) into north-east-down; the sensors read
    // R^T of gravity's reaction (0, 0, -1) and of the field
    // (cos dip, 0, sin dip). The sensor's y points left.
    const double cps = std::cos(rad(p.heading)), sps = std::sin(rad(p.heading));
    const double ct = std::cos(rad(p.pitch)), st = std::sin(rad(p.pitch));
    const double cf = std::cos(rad(p.roll)), sf = std::sin(rad(p.roll));
    const double R[3][3] = {{cps * ct, cps * st * sf - sps * cf, cps * st * cf + sps * sf},
                            {sps * ct, sps * st * sf + cps * cf, sps * st * cf - cps * sf},
                            {-st, ct * sf, ct * cf}};
    auto body = [&](double n, double e, double d) {
        std::array<double, 3> b{};
        for (int j = 0; j < 3; ++j) b[j] = R[0][j] * n + R[1][j] * e + R[2][j] * d;
        b[1] = -b[1];
        return b;
    };
    const auto g = body(0, 0, -1);
    const auto m = body(std::cos(rad(kDipDegrees)), 0, std::sin(rad(kDipDegrees)));
    if (i >= kSurgeFirst && i < kSurgeEnd) p.surge = (i % 2 == 0) ? kSurge : -kSurge;
    for (int k = 0; k < 3; ++k) {
        p.gravity[k] = g[k];
        p.acc[k] = counts(g[k] * (1.0 + p.surge), kAccCountsPerG);
        p.mag[k] = counts(m[k] * kFieldGauss, kMagCountsPerGauss);
    }
    p.pressure = static_cast<std::uint32_t>(std::lround(kPressureLevel + kPressureSwing * std::sin(2.0 * kPi * t / 700.0))) +
                 (i % kSpikeEvery >= 5 && i % kSpikeEvery <= 8 ? kPressureSpike : 0);
    p.t = steady_time(start_h, start_m, start_s, 1)(i);
    return p;
}

std::int64_t PitchedRecording::second_of_day(std::int64_t i) const {
    return (start_h * 3600 + start_m * 60 + start_s + i) % 86400;
}

void PitchedRecording::write(const std::filesystem::path& path) const {
    RecordFormat f;
    f.mag = true;
    f.tmp = true;
    f.prs = true;
    LoggerFile file;
    file.command_for(f);
    file.records(f, points, [this](std::int64_t i) {
        const PitchedPoint p = at(i);
        PointValues v;
        // Acceleration words: x, y, z (16 counts of the channel each); the
        // magnetometer words come as x, z, y.
        v.acc = p.acc;
        v.mag = {p.mag[0], p.mag[2], p.mag[1]};
        v.pressure = p.pressure;
        v.t = p.t;
        return v;
    });
    file.erased_sectors(1);
    file.write(path);
}

}  // namespace zark::test
