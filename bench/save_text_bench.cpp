// The text save of a 1,000,000-point split with every column, against a
// minimal writer of the same number of values in the same run (goal: within
// 2x). Both write to a stream that only counts bytes, so the figures
// measure formatting, not the disk; the counter file_MB is the size of the file written.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <vector>

#include "core/state.h"
#include "export/save_columns.h"
#include "export/text_writer.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;

void fill_split() {
    static const bool ready = [] {
        zark::graph_data.allocate(kPoints);
        zark::target_events = kPoints;
        std::mt19937 gen(11);
        std::uniform_int_distribution<std::int32_t> value(-40000, 40000);
        for (int c = 0; c < zark::kNumberOfChannels; ++c) {
            std::int32_t* row = zark::graph_data.row(c);
            for (std::int64_t i = 0; i < kPoints; ++i) row[i] = value(gen);
        }
        // Time channels hold times.
        for (std::int64_t i = 0; i < kPoints; ++i) {
            zark::graph_data.set(10, i, static_cast<std::int32_t>((i / 800) % 60));
            zark::graph_data.set(11, i, static_cast<std::int32_t>((i / 48000) % 60));
            zark::graph_data.set(12, i, 9);
            zark::graph_data.set(17, i, 14);
            zark::graph_data.set(58, i, 3);
            zark::graph_data.set(59, i, 2024);
            zark::graph_data.set(40, i, static_cast<std::int32_t>((i % 800) * 1000 / 800));
        }
        return true;
    }();
    (void)ready;
}

// A stream that discards what is written and counts its bytes.
std::FILE* counting_sink(std::int64_t& bytes) {
    cookie_io_functions_t io{};
    io.write = [](void* cookie, const char*, std::size_t n) -> ssize_t {
        *static_cast<std::int64_t*>(cookie) += static_cast<std::int64_t>(n);
        return static_cast<ssize_t>(n);
    };
    std::FILE* f = ::fopencookie(&bytes, "w", io);
    std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

zark::SavePlan every_column() {
    zark::SaveChoice all{};
    all.fill(true);
    zark::SaveColumnContext ctx;
    ctx.gps = true;
    ctx.new_flywire_2 = true;
    ctx.populate_behaviour = true;
    return zark::build_save_plan(all, ctx);
}

void BM_SaveText_EveryColumn(benchmark::State& state) {
    fill_split();
    const zark::SavePlan plan = every_column();
    zark::SaveRowSources src;
    src.matrix = &zark::graph_data;
    zark::SaveRowRules rules;
    rules.first = 0;
    rules.end = kPoints;
    std::int64_t bytes = 0;
    std::FILE* sink = counting_sink(bytes);
    for (auto _ : state) {
        zark::SaveNumberStream stream;
        const auto r = zark::write_save_text(sink, plan, src, rules, stream);
        benchmark::DoNotOptimize(r.rows);
    }
    std::fclose(sink);
    state.counters["file_MB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1e6;
    state.counters["columns"] = static_cast<double>(plan.cells.size());
}
BENCHMARK(BM_SaveText_EveryColumn)->Unit(benchmark::kMillisecond)->Iterations(2);

// The baseline: the same number of values per row, each a channel divided by
// a scale written with six decimals, a tab after each, one write per 1 MiB.
void BM_Baseline_MinimalWriter(benchmark::State& state) {
    fill_split();
    const zark::SavePlan plan = every_column();
    std::vector<const std::int32_t*> rows;
    for (const auto& c : plan.cells) rows.push_back(zark::graph_data.row(c.channel));
    std::vector<char> buf(1 << 20);
    std::int64_t bytes = 0;
    std::FILE* sink = counting_sink(bytes);
    for (auto _ : state) {
        std::size_t pos = 0;
        for (std::int64_t i = 0; i < kPoints; ++i) {
            if (pos + 64 * rows.size() > buf.size()) {
                std::fwrite(buf.data(), 1, pos, sink);
                pos = 0;
            }
            for (const std::int32_t* row : rows) {
                auto r = std::to_chars(buf.data() + pos, buf.data() + buf.size(), row[i] / 4096.0,
                                       std::chars_format::fixed, 6);
                pos = static_cast<std::size_t>(r.ptr - buf.data());
                buf[pos++] = '\t';
            }
            buf[pos++] = '\n';
        }
        std::fwrite(buf.data(), 1, pos, sink);
    }
    std::fclose(sink);
    state.counters["columns"] = static_cast<double>(rows.size());
    state.counters["file_MB"] = static_cast<double>(bytes) / static_cast<double>(state.iterations()) / 1e6;
}
BENCHMARK(BM_Baseline_MinimalWriter)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
