// A small loaded split for the trace-buffer tests: a channel matrix of
// `points` points, the trace buffers allocated and their group rows, labels
// and enables initialised as a load does. Restores the globals it touches.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "channels/state.h"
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

}  // namespace zark::tracetest
