// What a trace's values cost the reduction of a 1,000,000-point window to
// pixel columns, by the form the slot gives them in: floats it holds (the
// baseline), or worked out from the channel row with a division, with a
// product (a power-of-two divisor) or as a fraction of a turn. The same row
// and window in every case; the subsample step of the view's cap (31) and no
// subsampling (1).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "view3d/trace_buffers.h"
#include "view3d/trace_columns.h"

namespace {

using namespace zark;

constexpr std::int64_t kPoints = 1000000;
constexpr double kColumns = 1111.0;

const std::vector<std::int32_t>& row() {
    static const std::vector<std::int32_t> r = [] {
        std::vector<std::int32_t> v(kPoints);
        for (std::int64_t i = 0; i < kPoints; ++i)
            v[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(4096.0 * std::sin(static_cast<double>(i) * 0.001) +
                                                                        static_cast<double>((i * 7919) % 801) - 400.0);
        return v;
    }();
    return r;
}

template <class Values>
void reduce(benchmark::State& state, const Values& values) {
    const std::int64_t step = state.range(0);
    const std::int64_t count = (kPoints - 1) / step + 1;
    ColumnValues columns;
    for (auto _ : state) {
        reduce_to_columns(
            count, [&](std::int64_t k) { return static_cast<double>(k * step) * (kColumns / kPoints); },
            [&](std::int64_t k) { return value_or_zero(values, k * step); }, columns);
        benchmark::DoNotOptimize(columns.lo.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_TraceColumns_HeldFloats(benchmark::State& state) {
    std::vector<float> held(kPoints);
    for (std::int64_t i = 0; i < kPoints; ++i) held[static_cast<std::size_t>(i)] = static_cast<float>(row()[static_cast<std::size_t>(i)]) / 1000.0f;
    reduce(state, HeldTraceValues{held.data(), kPoints});
}
void BM_TraceColumns_RowDivided(benchmark::State& state) {
    reduce(state, RowTraceValues<RowScaling::divide>{row().data(), kPoints, 0, 1000.0f});
}
void BM_TraceColumns_RowMultiplied(benchmark::State& state) {
    reduce(state, RowTraceValues<RowScaling::multiply>{row().data(), kPoints, 0, 1.0f / 4096.0f});
}
void BM_TraceColumns_RowTurn(benchmark::State& state) {
    reduce(state, RowTraceValues<RowScaling::turn>{row().data(), kPoints, 0, 500.0f});
}

BENCHMARK(BM_TraceColumns_HeldFloats)->Arg(31)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceColumns_RowDivided)->Arg(31)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceColumns_RowMultiplied)->Arg(31)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TraceColumns_RowTurn)->Arg(31)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
