// Sonifying a 1,000,000-point selection into its sample file, against a plain
// write of the same number of bytes through the same temporary-and-rename
// writer in the same run (goal: within 3x). The samples are made a chunk at a
// time, so memory holds the selection's values and one chunk, whatever the
// number of samples.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

#include "audio/sonify.h"
#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "paired.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

void BM_Sonify_MillionPointsVsPlainWrite(benchmark::State& state) {
    zark::graph_data.allocate(kPoints);
    std::mt19937 gen(5);
    std::uniform_int_distribution<std::int32_t> value(-8192, 8192);
    std::int32_t* row = zark::graph_data.row(zark::ch::acc_x);
    for (std::int64_t i = 0; i < kPoints; ++i) row[i] = value(gen);
    const auto dir = std::filesystem::temp_directory_path() / ("zark_sonify_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::int64_t samples = 0;
    {
        zark::SonifyPlan plan;
        std::string why;
        zark::plan_sonification(zark::graph_data, 4, 0, kPoints, {100, 100, 1}, 40, plan, why);
        samples = plan.total_samples;
    }
    zark::bench::PairedRatio ratio;
    for (auto _ : state) {
        ratio = zark::bench::paired_ratio(
            5,
            [&] {
                const auto t0 = std::chrono::steady_clock::now();
                zark::SonifyPlan plan;
                std::string why;
                zark::plan_sonification(zark::graph_data, 4, 0, kPoints, {100, 100, 1}, 40, plan, why);
                zark::write_sonify_file(dir / "sonified.raw", plan, why);
                return zark::bench::seconds_since(t0);
            },
            [&] {
                std::vector<std::uint8_t> chunk(1 << 17, 0x5a);
                const auto t0 = std::chrono::steady_clock::now();
                zark::AtomicFile file(dir / "plain.raw");
                for (std::int64_t left = 2 * samples; left > 0; left -= std::int64_t(chunk.size()))
                    file.write({chunk.data(), static_cast<std::size_t>(std::min<std::int64_t>(left, chunk.size()))});
                file.commit();
                return zark::bench::seconds_since(t0);
            });
    }
    zark::bench::put_ratio(state, "sonify_vs_plain_write", ratio);
    state.counters["samples"] = static_cast<double>(samples);
    std::filesystem::remove_all(dir);
    zark::graph_data.release();
}
BENCHMARK(BM_Sonify_MillionPointsVsPlainWrite)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
