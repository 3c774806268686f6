// A small loaded split for the trace-buffer tests: a channel matrix of
// `points` points, the trace buffers allocated and their group rows, labels
// and enables initialised as a load does. Restores the globals it touches.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/state.h"
#include "display2d/state.h"
#include "import/state.h"
#include "markers/state.h"
#include "orientation/state.h"
#include "core/controls_record.h"
#include "view3d/state.h"
#include "view3d/trace_buffers.h"

namespace zark::tracetest {

class TraceSplit {
public:
    explicit TraceSplit(std::int64_t points, int bursts = 0) {
        saved_rows_ = _3d_2d_amp_offs_sliders;
        saved_enabled_ = _3d_2d_channels_enabled;
        saved_me_colours_ = marked_events_colours_array;
        target_events = points;
        events_per_file = points;
        num_burst_chans = bursts;
        graph_data.allocate(points);
        Left_extreme_value = 0;
        Right_extreme_value = points - 1;
        values_slider_value = 0;
        values2_slider_value = points - 1;
        which_3d_show_2d_trace = 1;
        enable_2d_trace_cb_val = true;
        which_3d_2d_graphs_subsample_enabled = true;
        magxoff = magyoff = magzoff = 0;
        for (std::size_t c = 0; c < marked_events_colours_array.size(); ++c)
            marked_events_colours_array[c] = {static_cast<int>(10 * c + 5), 100, static_cast<int>(250 - 10 * c)};
        allocate_trace_buffers();
        initialise_3d_2d_amp_offs_sliders();
        create_3d_2d_smoothing_channels();
    }
    ~TraceSplit() {
        graph_data.release();
        trace_slots.clear();
        for (auto* v : {&graph_data_d2, &graph_data_d2c, &graph_data_gps, &graph_data_gps_c, &graph_data_d4,
                        &graph_data_d4c, &graph_data_d5, &graph_data_d5c, &graph_data_d_horiz_line_fill,
                        &graph_data_d_horiz_line2_fill, &graph_data_d_horiz_line_crossover})
            TraceFloats().swap(*v);  // the next test starts with no memory held
        trace_buffer_stride = 0;
        target_events = 0;
        events_per_file = 1000000;
        num_burst_chans = 0;
        Left_extreme_value = Right_extreme_value = 0;
        values_slider_value = values2_slider_value = 0;
        which_3d_show_2d_trace = 0;
        trace_sources = TraceSources{};
        _3d_2d_amp_offs_sliders = saved_rows_;
        _3d_2d_channels_enabled = saved_enabled_;
        marked_events_colours_array = saved_me_colours_;
        horiz_white_line_controls = horiz_white_line1_f_show_controls{};
        horiz_white_line1_f = horiz_white_line2_f = 1.5;
        marked_event_controls.bookmarks_me_value_tb = "1";
        vecsum_force_power_cb_val = false;
        acc_vec_sum_consists_x_val = acc_vec_sum_consists_y_val = acc_vec_sum_consists_z_val = true;
    }
    TraceSplit(const TraceSplit&) = delete;
    TraceSplit& operator=(const TraceSplit&) = delete;

    // Fills channel c with f(i) for every point.
    template <class F> void fill(int channel, F f) {
        for (std::int64_t i = 0; i < graph_data.points(); ++i) graph_data.set(channel, i, static_cast<std::int32_t>(f(i)));
    }

private:
    std::array<std::array<float, 32>, 34> saved_rows_{};
    std::array<bool, 5000> saved_enabled_{};
    std::array<std::array<std::int32_t, 3>, 20> saved_me_colours_{};
};

// Vertices (x, y) and RGBA colours of a marker strip, two vertices an entry.
struct StripEntries {
    std::vector<float> xy, rgba;
    std::int64_t entries() const { return static_cast<std::int64_t>(xy.size() / 4); }
    bool operator==(const StripEntries&) const = default;
};

// The Marked Event strip as it is held now (graph_data_d2c_count entries).
inline StripEntries held_marked_event_strip() {
    const auto n = static_cast<std::size_t>(std::max(0, graph_data_d2c_count));
    StripEntries s;
    s.xy.assign(graph_data_d2.begin(), graph_data_d2.begin() + static_cast<std::ptrdiff_t>(n * 4));
    s.rgba.assign(graph_data_d2c.begin(), graph_data_d2c.begin() + static_cast<std::ptrdiff_t>(n * 8));
    return s;
}

// The plain reference of the Marked Event strip of the window: one entry for
// every point of the window clipped to the held points, point after point,
// at the point's x with the strip's heights; a point whose value has a
// Marked Event colour (1 to 20) gets it at alpha 0.6, every other point is
// transparent black.
inline StripEntries every_point_marked_event_strip() {
    StripEntries s;
    const std::int64_t held = std::min({trace_buffer_stride, target_events, graph_data.points()});
    const std::int64_t left = std::max<std::int64_t>(0, Left_extreme_value);
    const std::int64_t right = std::min<std::int64_t>(held - 1, Right_extreme_value);
    const float low = static_cast<float>(_3d_marked_events_end1), high = static_cast<float>(_3d_marked_events_end2);
    for (std::int64_t i = left; i <= right; ++i) {
        const float x = trace_x(i, Left_extreme_value, Right_extreme_value);
        s.xy.insert(s.xy.end(), {x, low, x, high});
        const std::int32_t v = graph_data.at(ch::marked_events, i);
        std::array<float, 4> c{0, 0, 0, 0};
        if (v >= 1 && v <= static_cast<std::int32_t>(marked_events_colours_array.size())) {
            const auto& t = marked_events_colours_array[static_cast<std::size_t>(v - 1)];
            c = {static_cast<float>(t[0]) / 255.0f, static_cast<float>(t[1]) / 255.0f, static_cast<float>(t[2]) / 255.0f,
                 0.6f};
        }
        for (int vertex = 0; vertex < 2; ++vertex) s.rgba.insert(s.rgba.end(), c.begin(), c.end());
    }
    return s;
}

// The entries of `s` that are not fully transparent, in order.
inline StripEntries visible_entries(const StripEntries& s) {
    StripEntries out;
    for (std::int64_t e = 0; e < s.entries(); ++e) {
        const auto at = static_cast<std::size_t>(e);
        if (s.rgba[at * 8 + 3] <= 0.0f && s.rgba[at * 8 + 7] <= 0.0f) continue;
        out.xy.insert(out.xy.end(), s.xy.begin() + static_cast<std::ptrdiff_t>(at * 4),
                      s.xy.begin() + static_cast<std::ptrdiff_t>(at * 4 + 4));
        out.rgba.insert(out.rgba.end(), s.rgba.begin() + static_cast<std::ptrdiff_t>(at * 8),
                        s.rgba.begin() + static_cast<std::ptrdiff_t>(at * 8 + 8));
    }
    return out;
}

// The held Marked Event strip's entry drawn at point i of the window (the
// entry at the point's x), or -1 where the strip holds none.
inline std::int64_t marked_event_entry_at(std::int64_t i) {
    const float x = trace_x(i, Left_extreme_value, Right_extreme_value);
    for (std::int64_t k = 0; k < graph_data_d2c_count; ++k)
        if (graph_data_d2[static_cast<std::size_t>(k * 4)] == x) return k;
    return -1;
}

// Alpha of the held Marked Event strip at point i of the window: 0 where it
// holds no entry (nothing is drawn there).
inline float marked_event_alpha_at(std::int64_t i) {
    const std::int64_t k = marked_event_entry_at(i);
    return k < 0 ? 0.0f : graph_data_d2c[static_cast<std::size_t>(k * 8 + 3)];
}

}  // namespace zark::tracetest
