// Bookmark table and marker channels at the default sizes: sorting and merging
// 1,000,000 bookmarks (O(B log B) and O(B)), and drawing the marker channels
// of a 1,000,000-point split (O(B + E) whatever the overlaps). Baselines in
// the same run: copying the table, and one plain fill of the three channels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/state.h"
#include "markers/bookmarks.h"
#include "markers/marker_channels.h"
#include "markers/state.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;
constexpr std::int64_t kBookmarks = 1'000'000;

zark::SplitWindow loaded_split() {
    static const bool ready = [] {
        zark::graph_data.allocate(kPoints);
        zark::target_events = kPoints;
        return true;
    }();
    (void)ready;
    // Split 3 of a 10,000,000-point recording: points 1,000,000 to 1,999,999.
    return zark::SplitWindow::for_split(3, kPoints, kPoints, 10 * kPoints);
}

// Bookmarks in random order: starts spread over `span` points, lengths up to
// `max_length`, four categories.
std::vector<zark::Bookmark> random_table(std::int64_t count, std::int64_t first, std::int64_t span,
                                         std::int64_t max_length, unsigned seed) {
    std::mt19937_64 gen(seed);
    std::uniform_int_distribution<std::int64_t> start(first, first + span - 1), length(0, max_length);
    std::uniform_int_distribution<int> category(0, 3);
    std::vector<zark::Bookmark> t(static_cast<std::size_t>(count));
    for (auto& b : t) {
        b.start = start(gen);
        b.stop = b.start + length(gen);
        b.category = category(gen);
    }
    return t;
}

const std::vector<zark::Bookmark>& unsorted_million() {
    static const auto t = random_table(kBookmarks, 0, 10 * kPoints, 20, 5);
    return t;
}

void BM_Baseline_CopyTable(benchmark::State& state) {
    const auto& src = unsorted_million();
    for (auto _ : state) {
        zark::bookmark_table = src;
        benchmark::DoNotOptimize(zark::bookmark_table.data());
    }
}
BENCHMARK(BM_Baseline_CopyTable)->Unit(benchmark::kMillisecond);

void BM_SortBookmarks(benchmark::State& state) {
    const zark::SplitWindow w = loaded_split();
    for (auto _ : state) {
        state.PauseTiming();
        zark::bookmark_table = unsorted_million();
        state.ResumeTiming();
        zark::clear_and_regenerate_channel78_with_sorted_bookmarks(w);
        benchmark::DoNotOptimize(zark::bookmark_table.data());
    }
}
BENCHMARK(BM_SortBookmarks)->Unit(benchmark::kMillisecond);

void BM_MergeBookmarks(benchmark::State& state) {
    const zark::SplitWindow w = loaded_split();
    std::size_t left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        zark::bookmark_table = unsorted_million();
        zark::bookmark_controls.bookmarks_merge_within_proximity_tb = "5";
        zark::bookmark_controls.bookmark_export_start = "1";
        zark::bookmark_controls.bookmark_export_stop = "2";
        state.ResumeTiming();
        zark::merge_bookmarks(w);
        left = zark::bookmark_table.size();
    }
    state.counters["bookmarks_left"] = static_cast<double>(left);
}
BENCHMARK(BM_MergeBookmarks)->Unit(benchmark::kMillisecond);

void BM_Baseline_FillThreeChannels(benchmark::State& state) {
    const zark::SplitWindow w = loaded_split();
    for (auto _ : state) {
        zark::zero_channel(zark::ch::bookmark_number, w);
        zark::zero_channel(zark::ch::bookmark_colour, w);
        zark::zero_channel(zark::ch::bookmark_category, w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_FillThreeChannels)->Unit(benchmark::kMillisecond);

// Marker channels of the loaded split with B bookmarks inside it; the longest
// bookmarks are state.range(1) points, so with many of them every point is
// covered by hundreds of bookmarks.
void BM_MarkerFill(benchmark::State& state) {
    const zark::SplitWindow w = loaded_split();
    zark::bookmark_table = random_table(state.range(0), w.first_point - 1000, kPoints, state.range(1), 9);
    std::stable_sort(zark::bookmark_table.begin(), zark::bookmark_table.end(),
                     [](const zark::Bookmark& a, const zark::Bookmark& b) { return a.start < b.start; });
    zark::bookmark_categ_2d_enabled.fill(1);
    for (auto _ : state) {
        zark::fill_bookmarker_channel_with_markers(3, w);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MarkerFill)
    ->Args({1'000, 100})
    ->Args({1'000'000, 20})
    ->Args({1'000'000, 1'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
