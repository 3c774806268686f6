// Re-applying stored rotations to a 1,000,000-point split, as every split load
// does while rotations are applied: every point under one definition (one
// rotation pass), and the points spread over 3,333 definitions (the table
// full). The goal is the second within 2x of the first. The baseline builds
// the quaternion and its matrix again for every point.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/channel_catalogue.h"
#include "core/channel_matrix.h"
#include "orientation/rotation_correction.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

// One split matrix, its per-point rotation marks and values, and the definition table, shared by
// all three benchmarks through split().
struct Split {
    zark::ChannelMatrix data;
    // Marks hold a 1-based definition number per point, stored as float; the baseline subtracts 1
    // before indexing.
    std::vector<float> marks = std::vector<float>(kPoints);
    std::vector<std::uint8_t> values = std::vector<std::uint8_t>(kPoints);
    std::vector<float> definitions;
    zark::PagedBytes marked_events = zark::PagedBytes(kPoints);
    Split() {
        data.allocate(kPoints);
        for (std::int64_t i = 0; i < kPoints; ++i)
            for (int k = 0; k < 3; ++k) {
                // Acceleration values fall in -4096..4095 and magnetometer values in -2000..1999,
                // repeating with the index.
                data.set(zark::ch::acc_decoded_x + k, i, static_cast<std::int32_t>((i * (k + 3)) % 8192 - 4096));
                data.set(zark::ch::mag_decoded_x + k, i, static_cast<std::int32_t>((i * (k + 7)) % 4000 - 2000));
            }
        // The table holds three floats per definition, each in 0..359, for kMaxRotationDefinitions
        // entries.
        for (int n = 0; n < zark::kMaxRotationDefinitions; ++n)
            for (int k = 0; k < 3; ++k) definitions.push_back(static_cast<float>((n * (k + 1) * 7) % 360));
    }
    // The target holds pointers into this Split's members, so it is valid only while the Split
    // lives; split() keeps it alive for the process.
    zark::CorrectionTarget target() {
        zark::CorrectionTarget t;
        t.marked_events_whole = &marked_events;
        t.rotation_whole = marks;
        t.rotation_value_whole = values;
        t.split = &data;
        t.split_points = kPoints;
        t.mag_offset[0] = 120, t.mag_offset[1] = -40, t.mag_offset[2] = 15;
        return t;
    }
};

Split& split() {
    // A function-local static builds the million-point split once, on the first benchmark that
    // asks for it.
    static Split s;
    return s;
}

void BM_ReapplyOneDefinition(benchmark::State& state) {
    Split& s = split();
    // Since marks are shared, each benchmark refills them before timing; here every point uses
    // definition 1.
    std::fill(s.marks.begin(), s.marks.end(), 1.0f);
    const zark::CorrectionTarget t = s.target();
    for (auto _ : state) benchmark::DoNotOptimize(zark::reapply_rotation_marks(t, s.definitions));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReapplyOneDefinition)->Unit(benchmark::kMillisecond);

void BM_Reapply3333Definitions(benchmark::State& state) {
    Split& s = split();
    // Marks cycle through 1..kMaxRotationDefinitions: point 0 gets 1, and point
    // kMaxRotationDefinitions gets 1 again.
    for (std::int64_t i = 0; i < kPoints; ++i)
        s.marks[static_cast<std::size_t>(i)] = static_cast<float>(i % zark::kMaxRotationDefinitions + 1);
    const zark::CorrectionTarget t = s.target();
    for (auto _ : state) benchmark::DoNotOptimize(zark::reapply_rotation_marks(t, s.definitions));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Reapply3333Definitions)->Unit(benchmark::kMillisecond);

void BM_Baseline_MatrixPerPoint(benchmark::State& state) {
    Split& s = split();
    for (std::int64_t i = 0; i < kPoints; ++i)
        s.marks[static_cast<std::size_t>(i)] = static_cast<float>(i % zark::kMaxRotationDefinitions + 1);
    const std::array<std::int32_t, 3> off{120, -40, 15};
    for (auto _ : state) {
        for (std::int64_t i = 0; i < kPoints; ++i) {
            // The float mark becomes an index, and n - 1 selects the definition's three values at
            // 3 * (n - 1).
            const auto n = static_cast<std::size_t>(s.marks[static_cast<std::size_t>(i)]);
            // The rotation is rebuilt for every point, the per-point cost the stored-definition
            // path is measured against.
            const zark::Rotation3 m = zark::quaternion_form(
                {s.definitions[3 * (n - 1)], s.definitions[3 * (n - 1) + 1], s.definitions[3 * (n - 1) + 2]});
            zark::rotate_split_point(s.data, i, m, off, true);
        }
        // Passing the row pointer to DoNotOptimize keeps the rotation loop from being optimised
        // away.
        benchmark::DoNotOptimize(s.data.row(0));
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Baseline_MatrixPerPoint)->Unit(benchmark::kMillisecond);

}  // namespace
