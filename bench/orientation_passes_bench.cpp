// The orientation passes of a split change over 1,000,000 points of a
// turning animal: circular smoothing of roll (degrees x 500, few distinct
// counts) and of heading (degrees x 4096), and the heading change points
// (alone, after the Kalman-filtered heading of their row, and of a new row).
// The baseline is one plain pass over the same heading row, so the figures
// read as multiples of a read of the row.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <numeric>
#include <random>
#include <vector>

#include "channels/turning_points.h"
#include "orientation/angle_smoothing.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

struct Rows {
    std::vector<std::int32_t> heading, roll;
};

// Heading wandering across 0/360, roll swinging across +-180, with noise.
const Rows& rows() {
    static const Rows r = [] {
        Rows r;
        r.heading.resize(kPoints);
        r.roll.resize(kPoints);
        std::mt19937 gen(11);
        std::normal_distribution<double> noise(0.0, 3.0);
        for (std::int64_t i = 0; i < kPoints; ++i) {
            const double t = static_cast<double>(i);
            const auto u = static_cast<std::size_t>(i);
            r.heading[u] = static_cast<std::int32_t>(std::fmod(720.0 + 300.0 * std::sin(t / 5000.0) + noise(gen), 360.0) * 4096.0);
            r.roll[u] = static_cast<std::int32_t>(std::remainder(160.0 + 40.0 * std::sin(t / 90.0) + noise(gen), 360.0) * 500.0);
        }
        return r;
    }();
    return r;
}

void BM_Baseline_PlainPassOverTheHeadingRow(benchmark::State& state) {
    const auto& h = rows().heading;
    for (auto _ : state) {
        std::int64_t sum = std::accumulate(h.begin(), h.end(), std::int64_t{0});
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Baseline_PlainPassOverTheHeadingRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CircularRollSmoothing(benchmark::State& state) {
    std::vector<std::int32_t> dest(kPoints);
    for (auto _ : state) {
        zark::smooth_angles_circular(rows().roll.data(), kPoints, 7, 1, 500.0, std::numbers::pi / (180.0 * 500.0),
                                     zark::AngleRange::minus_180_to_180, dest.data());
        benchmark::DoNotOptimize(dest.data());
    }
}
BENCHMARK(BM_CircularRollSmoothing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CircularHeadingSmoothingOfATurningAnimal(benchmark::State& state) {
    std::vector<std::int32_t> dest(kPoints);
    for (auto _ : state) {
        zark::smooth_angles_circular(rows().heading.data(), kPoints, 7, 1, 4096.0,
                                     std::numbers::pi / (180.0 * 4096.0), zark::AngleRange::zero_to_360, dest.data());
        benchmark::DoNotOptimize(dest.data());
    }
}
BENCHMARK(BM_CircularHeadingSmoothingOfATurningAnimal)->Unit(benchmark::kMillisecond)->UseRealTime();

zark::CircularAngleRow roll_row(std::vector<std::int32_t>& dest) {
    return {rows().roll.data(), kPoints, 7, 1, 500.0, std::numbers::pi / (180.0 * 500.0),
            zark::AngleRange::minus_180_to_180, dest.data()};
}
zark::CircularAngleRow heading_row(std::vector<std::int32_t>& dest) {
    return {rows().heading.data(), kPoints, 7, 1, 4096.0, std::numbers::pi / (180.0 * 4096.0),
            zark::AngleRange::zero_to_360, dest.data()};
}

// Roll, then heading, each on its own: the reference for the pair below.
void BM_RollThenHeadingSmoothing(benchmark::State& state) {
    std::vector<std::int32_t> roll(kPoints), heading(kPoints);
    for (auto _ : state) {
        for (const auto& r : {roll_row(roll), heading_row(heading)})
            zark::smooth_angles_circular(r.src, r.n, r.width, r.passes, r.scale, r.to_radians, r.range, r.dest);
        benchmark::DoNotOptimize(heading.data());
    }
}
BENCHMARK(BM_RollThenHeadingSmoothing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RollAndHeadingSmoothedTogether(benchmark::State& state) {
    std::vector<std::int32_t> roll(kPoints), heading(kPoints);
    for (auto _ : state) {
        zark::smooth_two_angle_rows_circular(roll_row(roll), heading_row(heading));
        benchmark::DoNotOptimize(heading.data());
    }
}
BENCHMARK(BM_RollAndHeadingSmoothedTogether)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeadingChangePoints(benchmark::State& state) {
    std::vector<float> dispersion(kPoints), angle(kPoints);
    const auto detected = std::make_unique<bool[]>(kPoints);
    for (auto _ : state) {
        const auto r = zark::calculate_heading_change_points(rows().heading, 40, 30.0, dispersion,
                                                             {detected.get(), static_cast<std::size_t>(kPoints)}, angle);
        benchmark::DoNotOptimize(r.average);
    }
}
BENCHMARK(BM_HeadingChangePoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// As a split change runs them: the Kalman-filtered heading (which fills the
// running sums of the unit vectors as it goes), then the change points of
// the same row.
void BM_KalmanHeadingThenChangePoints(benchmark::State& state) {
    std::vector<float> dispersion(kPoints), angle(kPoints);
    std::vector<std::int32_t> kalman(kPoints);
    const auto detected = std::make_unique<bool[]>(kPoints);
    for (auto _ : state) {
        zark::kalman_heading(rows().heading.data(), kPoints, kalman.data());
        const auto r = zark::calculate_heading_change_points(rows().heading, 40, 30.0, dispersion,
                                                             {detected.get(), static_cast<std::size_t>(kPoints)}, angle);
        benchmark::DoNotOptimize(r.average);
    }
}
BENCHMARK(BM_KalmanHeadingThenChangePoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// The change points of a row nothing has read before: each iteration takes
// the other of two rows, so the unit vectors and their running sums are
// worked out again.
void BM_HeadingChangePointsOfAnotherRow(benchmark::State& state) {
    std::vector<float> dispersion(kPoints), angle(kPoints);
    const auto detected = std::make_unique<bool[]>(kPoints);
    std::vector<std::int32_t> turned = rows().heading;
    for (auto& h : turned) h = 360 * 4096 - 1 - h;
    bool other = false;
    for (auto _ : state) {
        other = !other;
        const auto r = zark::calculate_heading_change_points(other ? turned : rows().heading, 40, 30.0, dispersion,
                                                             {detected.get(), static_cast<std::size_t>(kPoints)}, angle);
        benchmark::DoNotOptimize(r.average);
    }
}
BENCHMARK(BM_HeadingChangePointsOfAnotherRow)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
