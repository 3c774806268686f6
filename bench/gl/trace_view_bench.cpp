// Cost of the 2D traces of the 3D view on a 1,000,000-point split: the full
// refresh of every trace buffer, a window move, and one frame of traces for
// windows of 1,000 to 1,000,000 points (and a fixed window on splits of
// different lengths). The frame must grow with the window only up to the
// subsample cap and not at all with the split's length. Frames are given as
// ratios to a minimal glClear+swap frame on the same surface
// (x_clear_and_swap, see frame_pairs.h). The data are the bench's sine waves
// (tall pixel columns where a wave is dense) unless a benchmark says random
// walks (short columns that change from column to column); where a frame
// benchmark takes a second argument, it names the data: 0 sine waves, 1
// random walks.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "core/display_state.h"
#include "core/state.h"
#include "markers/state.h"
#include "view3d/state.h"
#include "frame_pairs.h"
#include "gl/osmesa_surface.h"
#include "platform/gl_surface.h"
#include "core/controls_record.h"
#include "view3d/gl/view_renderer.h"
#include "view3d/trace_buffers.h"
#include "markers/bookmarks.h"
#include "view3d/split_navigator.h"
#include "view3d/large_panels.h"
#include "view3d/overlay_tables.h"
#include "vis/state.h"

namespace {

constexpr int kWidth = 1111;
constexpr int kHeight = 500;
constexpr std::int64_t kSplit = 1000000;

// The offscreen surface of the gl test tier, at the view's default size.
class TraceSurface : public zark::gltest::OsMesaSurface {
public:
    TraceSurface() : OsMesaSurface(kWidth, kHeight) {}
};

std::vector<std::int32_t>& scheme() {
    static std::vector<std::int32_t> s = [] {
        std::vector<std::int32_t> v(5000);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int32_t>(60 + (i * 37) % 190);
        return v;
    }();
    return s;
}

enum DataKind { kSineWaves = 0, kRandomWalks = 1 };

// Loads a generated split of `points` points into the matrix and the trace
// buffers (once per length and kind), with the groups a load shows (0 to 4
// and the Marked Events strip).
void load_split(std::int64_t points, int kind = kSineWaves) {
    static std::int64_t loaded = 0;
    static int loaded_kind = -1;
    if (loaded == points && loaded_kind == kind) return;
    zark::target_events = points;
    zark::events_per_file = points;
    zark::graph_data.allocate(points);
    for (int c = 0; c < zark::kNumberOfChannels; ++c) {
        std::int32_t* row = zark::graph_data.row(c);
        if (kind == kRandomWalks) {
            std::mt19937 gen(static_cast<unsigned>(c + 1));
            std::uniform_int_distribution<int> step(-64, 64);
            std::int32_t v = 1000 * c;
            for (std::int64_t i = 0; i < points; ++i) row[i] = v += step(gen);
        } else {
            for (std::int64_t i = 0; i < points; ++i)
                row[i] = static_cast<std::int32_t>(4096.0 * std::sin(static_cast<double>(i) * (c + 1) * 0.001) +
                                                   1000 * c);
        }
    }
    // Marked Events 1 to 3 on a tenth of the points, in blocks of 500.
    std::int32_t* me = zark::graph_data.row(87);
    for (std::int64_t i = 0; i < points; ++i) me[i] = (i / 500) % 10 == 0 ? static_cast<std::int32_t>(1 + (i / 5000) % 3) : 0;
    zark::marked_events_colours_array[0] = {255, 0, 0};
    zark::marked_events_colours_array[1] = {0, 255, 0};
    zark::marked_events_colours_array[2] = {0, 0, 255};
    zark::which_3d_show_2d_trace = 1;
    zark::trace_sources.colour_scheme = scheme();
    zark::allocate_trace_buffers();
    zark::initialise_3d_2d_amp_offs_sliders();
    zark::create_3d_2d_smoothing_channels();
    zark::Left_extreme_value = 0;
    zark::Right_extreme_value = points - 1;
    zark::transfer_graph_data_to_double();
    loaded = points;
    loaded_kind = kind;
}

void set_window(std::int64_t points) {
    zark::Left_extreme_value = 0;
    zark::Right_extreme_value = points - 1;
    zark::values_slider_value = points / 3;
    zark::values2_slider_value = 2 * points / 3;
    zark::recalc_3d_accel_trace();
}

zark::FrameInputs inputs() {
    static zark::CONTROLS controls;
    zark::FrameInputs in;
    in.width = kWidth;
    in.height = kHeight;
    in.instance_system = true;
    in.controls = &controls;
    return in;
}

void BM_TraceFullRefresh1M(benchmark::State& state) {
    load_split(kSplit);
    set_window(kSplit);
    // The refresh marks the slots stale; the first frame fills the shown ones.
    for (auto _ : state) {
        zark::transfer_graph_data_to_double();
        for (std::size_t g = 0; g < zark::_3d_2d_channels_enabled.size(); ++g)
            if (zark::_3d_2d_channels_enabled[g])
                for (int slot : zark::trace_group_slots(static_cast<int>(g)))
                    benchmark::DoNotOptimize(zark::trace_slot_values(slot).size());
    }
    state.SetItemsProcessed(state.iterations() * kSplit);
}
BENCHMARK(BM_TraceFullRefresh1M)->Unit(benchmark::kMicrosecond);

// The window moved: the Marked Event strip and the ranges of the window.
void BM_TraceWindowMove(benchmark::State& state) {
    load_split(kSplit);
    const std::int64_t window = state.range(0);
    for (auto _ : state) set_window(window);
}
BENCHMARK(BM_TraceWindowMove)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

TraceSurface& surface() {
    static TraceSurface s;
    return s;
}

void draw_frames(benchmark::State& state, zark::COpenGL& view) {
    const zark::FrameInputs in = inputs();
    auto frame = [&] {
        view.Render_new_viz(in);
        view.SwapOpenGLBuffers();
    };
    for (auto _ : state) frame();
    zark::bench::put_frame_ratio(state, surface(), kWidth, kHeight, frame);
}

// Runs `body` with an offscreen view over a loaded split of `points`
// points; skips the benchmark where no offscreen context can be had.
template <typename Body>
void with_view_over_split(benchmark::State& state, std::int64_t points, int kind, Body body) {
    zark::COpenGL view(surface(), kWidth, kHeight);
    if (!view.usable()) {
        state.SkipWithError("no offscreen context");
        return;
    }
    load_split(points, kind);
    body(view);
}

// One frame of every fixed trace group over windows of growing length.
void BM_TraceFrame(benchmark::State& state) {
    with_view_over_split(state, kSplit, kSineWaves, [&](zark::COpenGL& view) {
        set_window(state.range(0));
        draw_frames(state, view);
    });
}
BENCHMARK(BM_TraceFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same frame over random walks.
void BM_TraceFrameRandomWalk(benchmark::State& state) {
    with_view_over_split(state, kSplit, kRandomWalks, [&](zark::COpenGL& view) {
        set_window(state.range(0));
        draw_frames(state, view);
    });
}
BENCHMARK(BM_TraceFrameRandomWalk)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// A frame whose window of `window` points (data `kind`) moves by one point
// back and forth, every frame: the window's strips and ranges follow it, and
// each shown trace's pixel columns are worked out again, from the extremes
// kept where a column's vertices stayed (nearly) the same points.
void moved_frames(benchmark::State& state, int kind, std::int64_t window) {
    with_view_over_split(state, kSplit, kind, [&](zark::COpenGL& view) {
        const zark::FrameInputs in = inputs();
        std::int64_t shift = 0;
        auto frame = [&] {
            shift ^= 1;
            zark::Left_extreme_value = shift;
            zark::Right_extreme_value = shift + window - 1;
            zark::recalc_3d_accel_trace();
            view.Render_new_viz(in);
            view.SwapOpenGLBuffers();
        };
        for (auto _ : state) frame();
        zark::bench::put_frame_ratio(state, surface(), kWidth, kHeight, frame);
        set_window(window);
    });
}

void BM_TraceFrameAfterWindowMove(benchmark::State& state) {
    moved_frames(state, static_cast<int>(state.range(1)), state.range(0));
}
BENCHMARK(BM_TraceFrameAfterWindowMove)
    ->Args({100000, kSineWaves})
    ->Args({999999, kRandomWalks})
    ->Unit(benchmark::kMicrosecond);

// The argument is the split's length: a window of all its points but one
// moves by one point every frame (sine waves).
void BM_TraceFrameMovedOnePoint(benchmark::State& state) {
    if (state.range(0) != kSplit) {
        state.SkipWithError("the bench's split holds 1,000,000 points");
        return;
    }
    moved_frames(state, kSineWaves, state.range(0) - 1);
}
BENCHMARK(BM_TraceFrameMovedOnePoint)->Arg(kSplit)->Unit(benchmark::kMicrosecond);

// The first frame after a load's full refresh: the shown slots are filled
// (or taken from their rows) and drawn.
void BM_TraceFirstFrameAfterRefresh(benchmark::State& state) {
    with_view_over_split(state, kSplit, kSineWaves, [&](zark::COpenGL& view) {
        set_window(kSplit);
        const zark::FrameInputs in = inputs();
        for (auto _ : state) {
            zark::transfer_graph_data_to_double();
            view.Render_new_viz(in);
            view.SwapOpenGLBuffers();
        }
    });
}
BENCHMARK(BM_TraceFirstFrameAfterRefresh)->Unit(benchmark::kMicrosecond);

// The same 10,000-point window on splits of 100,000 and 1,000,000 points.
void BM_TraceFrameSplitLength(benchmark::State& state) {
    with_view_over_split(state, state.range(0), kSineWaves, [&](zark::COpenGL& view) {
        set_window(10000);
        draw_frames(state, view);
    });
}
BENCHMARK(BM_TraceFrameSplitLength)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The in-view control layer over the traces: a frame of the 1,000,000-point
// split with 10,000 bookmarks (a band each, 50 points long, every 100 points)
// and the split navigator open, against the same frame with the navigator
// closed (x_layer_off, paired rounds in one run). The argument is the
// recording's length: the navigator's frame must not grow with it (its
// presence rows come from histograms filled on change, never per frame).
void BM_TraceFramePanelLayer(benchmark::State& state) {
    with_view_over_split(state, kSplit, kSineWaves, [&](zark::COpenGL& view) {
        set_window(kSplit);
        std::int32_t* numbers = zark::graph_data.row(56);
        zark::bookmark_table.clear();
        for (std::int64_t k = 0; k < 10000; ++k) {
            zark::bookmark_table.push_back(zark::Bookmark{k * 100, k * 100 + 49});
            for (std::int64_t i = k * 100; i < k * 100 + 50; ++i) numbers[i] = static_cast<std::int32_t>(k + 1);
        }
        zark::transfer_graph_data_to_double();
        zark::total_events = state.range(0);
        zark::initial_events_per_file = kSplit;
        zark::number_of_files = (state.range(0) + kSplit - 1) / kSplit;
        zark::current_split = 1;
        zark::which_3d_2d_graphs_split_navigate_split_hit_val_sel = 0;
        zark::hist_of_bookmarks(0, kSplit);
        const zark::FrameInputs in = inputs();
        auto frame_with = [&](bool open) {
            zark::_3d_2d_split_navigate_enabled = open;
            view.Render_new_viz(in);
            view.SwapOpenGLBuffers();
        };
        for (auto _ : state) frame_with(true);
        const auto t0 = std::chrono::steady_clock::now();
        frame_with(true);
        const int frames = std::clamp(static_cast<int>(0.02 / std::max(zark::bench::seconds_since(t0), 1e-6)), 3, 500);
        auto batch = [&](bool open) {
            const auto t = std::chrono::steady_clock::now();
            for (int k = 0; k < frames; ++k) frame_with(open);
            return zark::bench::seconds_since(t);
        };
        const zark::bench::PairedRatio p = zark::bench::paired_ratio(9, [&] { return batch(true); }, [&] { return batch(false); });
        state.counters["x_layer_off"] = p.median;
        state.counters["x_layer_off_low"] = p.low;
        state.counters["x_layer_off_high"] = p.high;
        state.counters["frame_us"] = p.work_s / frames * 1e6;
        state.counters["layer_off_us"] = p.base_s / frames * 1e6;
        zark::_3d_2d_split_navigate_enabled = false;
        zark::bookmark_table.clear();
        std::fill(numbers, numbers + kSplit, 0);
        zark::hist_of_bookmarks_split.fill(0);
        zark::transfer_graph_data_to_double();
        zark::total_events = 0;
        zark::number_of_files = 0;
        zark::current_split = 0;
    });
}
BENCHMARK(BM_TraceFramePanelLayer)->Arg(kSplit)->Arg(100 * kSplit)->Unit(benchmark::kMicrosecond);

// The large panels and the values overlay over the same frame: argument 0
// opens the input/output panel on "What to save" (its 61 items the most
// controls of any page), argument 1 shows the values overlay with every
// overlay row picked (about 450 texts), argument 2 with the rows a load
// picks (the two never show together); against the same frame with both
// closed (x_layer_off, paired rounds in one run). The second argument is the
// recording's length: the overlay's frame must not grow with it.
void BM_TraceFrameLargePanelOrOverlay(benchmark::State& state) {
    with_view_over_split(state, kSplit, kSineWaves, [&](zark::COpenGL& view) {
        set_window(kSplit);
        const std::int64_t total_was = zark::total_events;
        zark::total_events = state.range(1);
        zark::transfer_graph_data_to_double();
        zark::create_2d_in_3d_channel_labels();
        const std::size_t rows = zark::_3d_display_overlay_values_struct_values.size();
        zark::_3d_2d_overlay_display_select_list_selected.assign(rows, 1);
        zark::_3d_2d_overlay_display_select_list_selected[1] = 2;
        if (state.range(0) == 2) {
            zark::_3d_2d_overlay_display_select_list_selected.assign(rows, 0);
            zark::_3d_2d_overlay_display_select_list_selected[1] = 1;
            zark::_3d_2d_overlay_display_select_list_selected[3] = 1;
        }
        zark::_3d_2d_overlay_display_select_list_selected_integer.assign(rows, false);
        for (std::size_t n = 0; n < rows; ++n)
            zark::_3d_display_overlay_values_struct_variables_values[n].assign(24, 1.5);
        zark::_2d_graphs_controllable = 1;
        zark::controls.io_panel_page = {false, false, true};
        const bool overlay = state.range(0) >= 1;
        const zark::FrameInputs in = inputs();
        auto frame_with = [&](bool open) {
            zark::buttons.io_panel_open = open && !overlay;
            zark::_3d_2d_display_overlay_enabled = open && overlay;
            view.Render_new_viz(in);
            view.SwapOpenGLBuffers();
        };
        for (auto _ : state) frame_with(true);
        const auto t0 = std::chrono::steady_clock::now();
        frame_with(true);
        const int frames = std::clamp(static_cast<int>(0.02 / std::max(zark::bench::seconds_since(t0), 1e-6)), 3, 500);
        auto batch = [&](bool open) {
            const auto t = std::chrono::steady_clock::now();
            for (int k = 0; k < frames; ++k) frame_with(open);
            return zark::bench::seconds_since(t);
        };
        const zark::bench::PairedRatio p = zark::bench::paired_ratio(9, [&] { return batch(true); }, [&] { return batch(false); });
        state.counters["x_layer_off"] = p.median;
        state.counters["x_layer_off_low"] = p.low;
        state.counters["x_layer_off_high"] = p.high;
        state.counters["frame_us"] = p.work_s / frames * 1e6;
        state.counters["layer_off_us"] = p.base_s / frames * 1e6;
        zark::buttons.io_panel_open = false;
        zark::_3d_2d_display_overlay_enabled = true;
        zark::_2d_graphs_controllable = 0;
        zark::controls.io_panel_page = {true, false, false};
        zark::_3d_2d_overlay_display_select_list_selected.assign(rows, 0);
        zark::total_events = total_was;
    });
}
BENCHMARK(BM_TraceFrameLargePanelOrOverlay)
    ->Args({0, kSplit})
    ->Args({1, kSplit})
    ->Args({1, 100 * kSplit})
    ->Args({2, kSplit})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
