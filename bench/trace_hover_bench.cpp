// One pointer movement over the 2D traces in the 3D view with the hover
// tests of the traces running: the bookmark under the pointer among B
// bookmarks of a 1,000,000-point split, and the audio-trigger marks among T
// triggers with the pointer on their row, the audio panel open. The pointer
// sweeps the strip, so on average half the table lies before it: both
// lookups are linear in the worst case. Baseline in the same run: the same
// movements with the traces hidden, where only the view's own hover tests run.
//
// BM_MoveOverBookmarks isolates the bookmark under the pointer (no audio
// triggers): its counter "x_1000_bookmarks" is the time of a movement over B
// bookmarks divided by that over 1,000, the median of paired rounds; the lookup
// must keep it within 2 at 100,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "audio/state.h"
#include "core/display_state.h"
#include "core/state.h"
#include "import/state.h"
#include "markers/bookmark_lookup.h"
#include "markers/state.h"
#include "view3d/input_event.h"
#include "core/controls_record.h"
#include "view3d/input_hover.h"
#include "view3d/input_reset.h"
#include "view3d/input_services.h"
#include "view3d/state.h"
#include "vis/state.h"
#include "paired.h"

namespace {

constexpr std::int64_t kPoints = 1'000'000;
constexpr int kWidth = 1200, kHeight = 800;

void set_up(std::int64_t bookmarks, std::int64_t triggers, bool traces) {
    using namespace zark;
    static const bool ready = [] {
        graph_data.allocate(kPoints);
        return true;
    }();
    (void)ready;
    // Nothing left open or hovered by an earlier benchmark: no panel, no
    // split navigator and no trace control keeps the pointer from the traces.
    reset_input_globals();
    reset_input_services();
    input_services().console = [](std::string_view) {};
    buttons = BUTTONS{};
    reset_controls_record(controls);
    _3d_2d_split_navigate_enabled = false;
    which_3d_show_date_time_controls = 0;
    which_3d_2d_graphs_controls_locked = 0;
    opengl_new_system_enable = true;
    opengl_3d_width_val = kWidth;
    opengl_3d_height_val = kHeight;
    target_events = kPoints;
    initial_events_per_file = kPoints;
    current_split = 3;  // points 1,000,000 to 1,999,999 of the recording
    Left_extreme_value = 0;
    Right_extreme_value = kPoints - 1;
    which_3d_show_2d_trace = traces ? 1 : 0;
    which_3d_engaged = 0;
    myVizCreated = 0;
    bookmark_categ_2d_enabled.fill(1);
    // Short bookmarks spread evenly over the split, in ascending order.
    bookmark_table.assign(static_cast<std::size_t>(bookmarks), Bookmark{});
    const std::int64_t step = bookmarks > 0 ? kPoints / bookmarks : 1;
    for (std::int64_t k = 0; k < bookmarks; ++k) {
        Bookmark& b = bookmark_table[static_cast<std::size_t>(k)];
        b.start = kPoints + k * step;
        b.stop = b.start + step / 2;
        b.category = static_cast<std::int32_t>(k % 4);
    }
    bookmark_table_changed();
    bookmark_index = static_cast<int>(bookmarks);
    audio_triggers_present = true;
    audio_triggers_list.resize(static_cast<std::size_t>(triggers));
    for (std::size_t i = 0; i < audio_triggers_list.size(); ++i)
        audio_triggers_list[i] = static_cast<int>(static_cast<std::int64_t>(i) * kPoints / triggers);
    audio_variables.waveform_shown = true;
    // The trigger marks' row at the pointer's height, so every move scans them.
    _3d_2d_amp_offs_sliders[33][0] = 0;
    _3d_2d_amp_offs_sliders[33][2] = 0.5f;
}

void sweep(benchmark::State& state) {
    zark::InputEvent ev;
    ev.y = kHeight / 2.0;  // trace y 0
    int i = 0;
    for (auto _ : state) {
        // Across the strip (trace x −1.16 … 1.375: pixels 136 … 1150).
        ev.x = 150 + (i++ % 1000) * 0.98;
        zark::panel1_MouseMove(ev);
        benchmark::DoNotOptimize(zark::bookmark_2d_indicator_value);
    }
    state.SetItemsProcessed(state.iterations());
    if (zark::which_3d_show_2d_trace != 0 && zark::bookmark_2d_indicator != 1)
        state.SkipWithError("the bookmark indicator did not run");
}

using Clock = std::chrono::steady_clock;

// Seconds per movement of the fastest of `sweeps` sweeps of 1,000 movements.
double seconds_per_move(std::int64_t bookmarks, int sweeps) {
    set_up(bookmarks, 0, true);
    zark::InputEvent ev;
    ev.y = kHeight / 2.0;
    double best = 1e9;
    for (int r = 0; r < sweeps; ++r) {
        const auto t0 = Clock::now();
        for (int i = 0; i < 1000; ++i) {
            ev.x = 150 + i * 0.98;
            zark::panel1_MouseMove(ev);
            benchmark::DoNotOptimize(zark::bookmark_2d_indicator_value);
        }
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / 1000);
    }
    return best;
}

void BM_Baseline_MoveTracesHidden(benchmark::State& state) {
    set_up(state.range(0), state.range(1), false);
    sweep(state);
}
BENCHMARK(BM_Baseline_MoveTracesHidden)->Args({10'000, 1'000})->Unit(benchmark::kMicrosecond);

void BM_MoveOverTraces(benchmark::State& state) {
    set_up(state.range(0), state.range(1), true);
    sweep(state);
    zark::bookmark_table.clear();
    zark::bookmark_index = 0;
    zark::audio_triggers_list.clear();
    zark::audio_triggers_present = false;
    zark::which_3d_show_2d_trace = 0;
}
// Arguments: bookmarks, audio triggers.
void BM_MoveOverBookmarks(benchmark::State& state) {
    // Paired rounds against 1,000 bookmarks, alternating which goes first.
    const auto p = zark::bench::paired_ratio(
        9, [&] { return seconds_per_move(state.range(0), 5); }, [] { return seconds_per_move(1'000, 5); });
    set_up(state.range(0), 0, true);
    sweep(state);
    zark::bench::put_ratio(state, "x_1000_bookmarks", p);
    zark::bookmark_table.clear();
    zark::bookmark_index = 0;
    zark::audio_triggers_present = false;
    zark::which_3d_show_2d_trace = 0;
}
// Argument: bookmarks.
BENCHMARK(BM_MoveOverBookmarks)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_MoveOverTraces)
    ->Args({1'000, 0})
    ->Args({1'000, 1'000})
    ->Args({10'000, 1'000})
    ->Args({100'000, 1'000})
    ->Args({10'000, 10'000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
