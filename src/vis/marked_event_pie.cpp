#include "vis/marked_event_pie.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "import/state.h"
#include "markers/marked_events.h"
#include "markers/split_window.h"
#include "vis/state.h"

namespace zark {

namespace {

constexpr int kValues = 10;

// Adds the counts of the values 0 … 9 of values[0, n) to `c`; other values
// are not counted. Marked Events come in runs: a block of 64 points that
// holds one value throughout (found by a pass the compiler vectorises) adds
// 64 at once; any other block is tallied point by point in four interleaved
// tallies, so that a run of one value does not wait on its own count.
template <typename T>
void tally_into(const T* values, std::int64_t n, std::array<std::int64_t, kValues>& c) {
    constexpr std::int64_t kBlock = 64;
    std::array<std::array<std::int64_t, kValues + 1>, 4> part{};
    const auto slot = [](T v) {
        const auto u = static_cast<std::uint32_t>(v);
        return u < kValues ? u : static_cast<std::uint32_t>(kValues);
    };
    auto point_by_point = [&](const T* p, std::int64_t len) {
        std::int64_t i = 0;
        for (; i + 4 <= len; i += 4) {
            ++part[0][slot(p[i])];
            ++part[1][slot(p[i + 1])];
            ++part[2][slot(p[i + 2])];
            ++part[3][slot(p[i + 3])];
        }
        for (const T* q = p + i; q < p + len; ++q) ++part[0][slot(*q)];
    };
    std::int64_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        const T* p = values + i;
        const T first = p[0];
        T differs = 0;
        for (std::int64_t k = 0; k < kBlock; ++k) differs |= static_cast<T>(p[k] ^ first);
        if (differs == 0) {
            part[0][slot(first)] += kBlock;
        } else {
            point_by_point(p, kBlock);
        }
    }
    point_by_point(values + i, n - i);
    for (const auto& p : part)
        for (int k = 0; k < kValues; ++k) c[static_cast<std::size_t>(k)] += p[static_cast<std::size_t>(k)];
}

void fill_shares(const std::array<std::int64_t, kValues>& counts, std::int64_t divisor, std::vector<std::int32_t>& n,
                 std::vector<float>& f, std::array<std::int32_t, kValues>& i) {
    n.assign(kValues, 0);
    f.assign(kValues, 0.0f);
    i.fill(0);
    const double d = static_cast<double>(std::max<std::int64_t>(divisor, 1));
    for (int k = 0; k < kValues; ++k) {
        n[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(counts[static_cast<std::size_t>(k)]);
        const double share = static_cast<double>(counts[static_cast<std::size_t>(k)]) / d;
        f[static_cast<std::size_t>(k)] = static_cast<float>(share);
        i[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(share * 10000.0);
    }
}

}  // namespace

void count_marked_event_pie(const std::int32_t* marked, std::int64_t split_points, std::int64_t left,
                            std::int64_t right) {
    const std::int64_t n = marked != nullptr ? std::max<std::int64_t>(split_points, 0) : 0;
    const std::int64_t from = std::clamp<std::int64_t>(left, 0, n);
    const std::int64_t to = std::clamp<std::int64_t>(right, from, n);
    // One pass over the split: the window, then the points either side of it.
    std::array<std::int64_t, kValues> window{};
    if (to > from) tally_into(marked + from, to - from, window);
    std::array<std::int64_t, kValues> split = window;
    if (from > 0) tally_into(marked, from, split);
    if (n > to) tally_into(marked + to, n - to, split);
    fill_shares(window, right - left, pie, pie_f, pie_i);
    fill_shares(split, n, piet, piet_f, piet_i);
}

void count_whole_recording_pie(const PagedBytes& global, std::int64_t total) {
    std::array<std::int64_t, kValues> counts{};
    const std::int64_t n = std::clamp<std::int64_t>(total, 0, global.size());
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::int64_t>(n, PagedBytes::kPagePoints)));
    for (std::int64_t from = 0; from < n; from += PagedBytes::kPagePoints) {
        const std::int64_t len = std::min<std::int64_t>(PagedBytes::kPagePoints, n - from);
        global.read(from, len, chunk.data());
        tally_into(chunk.data(), len, counts);
    }
    fill_shares(counts, total, piet_ad, piet_f_ad, piet_i_ad);
}

void create_marked_events_new_vis() {
    if (!render3d && !first_run) return;
    first_run = false;
    // The whole recording's tally is out of date once the split's Marked
    // Events may have changed: it is emptied until it is counted again.
    fill_shares({}, 1, piet_ad, piet_f_ad, piet_i_ad);
    pie_full_data_processed = 0;
    const std::int64_t points = std::min<std::int64_t>(target_events, graph_data.points());
    const std::int32_t* marked = graph_data.empty() ? nullptr : std::as_const(graph_data).row(ch::marked_events);
    count_marked_event_pie(marked, points, Left_extreme_value, Right_extreme_value);
    if (marked != nullptr && !marked_events_global.empty()) store_split_marked_events(loaded_split_window(current_split));
}

void update_full_data_marked_events_pie() {
    if (!graph_data.empty() && !marked_events_global.empty())
        store_split_marked_events(loaded_split_window(current_split));
    count_whole_recording_pie(marked_events_global, total_events);
    pie_full_data_processed = 1;
}

}  // namespace zark
