// The raster trace renderers: the loaded split's window [L, R] painted as line
// traces into trace images 1 and 2 and the fly-wire image, with the grids, the
// time bars, the whole-split strip and the zoom panel around them. The
// renderers only paint: the images are cleared by the 2D redraw before they
// run, and only the fly-wire image is ever shown (in the window "Fly_wire").
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <opencv2/core.hpp>

namespace zark {

class ControlStore;

// The images, 8-bit BGR, `image_height` rows by `image_width` columns; the
// overlay copy of image 1 and the 500 x 500 zoom panel beside them.
struct TraceImages {
    cv::Mat image1, image2, flywire, overlay1, zoom_panel;
};
TraceImages& trace_images();
// Made zeroed at a split load (sizes below 1 become 1).
void make_trace_images(int width, int height);
// Cleared to black (or to white with a white background and `black` false).
void clear_trace_images(bool black, bool white_background);

// What the renderers read at the start of a call: the trace switches, image
// selectors, amplitudes and offsets by their control names, and a few values
// the loop keeps. A name never set reads as its default (defaults below).
struct TraceSettings {
    std::unordered_map<std::string, int> values;
    int thickness = 1;                 // thickness_value
    bool white_background = false;
    bool fly_wire_loaded = false;
    // Some visualisation instance marks the behavioural cascade; the engaged
    // instance's cascade state mask (0: it marks none).
    bool cascade_marks = false;
    std::uint64_t cascade_mask = 0;
    std::int64_t left_white_line = 0;  // values_slider, from L
    std::int64_t right_white_line = 0; // values2_slider, from L
    // Dense windows: the segments of a thin trace that fall in one pixel
    // column are drawn as one vertical line (the same pixels, far fewer calls).
    bool reduce_dense_columns = true;

    int get(std::string_view name) const;
    bool on(std::string_view name) const { return get(name) != 0; }
    void set(std::string_view name, int value) { values[std::string(name)] = value; }
};
// The settings the no-argument renderers use.
TraceSettings& trace_settings();
// Default of a setting not given: track-bar scales 50, image-1 selectors and
// "Display 2D traces" ticked, "pam_amplitude_scale_tb" 100, "diff_amp_mag" 1,
// the offsets' track-bar maxima 1000; everything else 0.
int trace_setting_default(std::string_view name);
// Reads every setting the renderers use from the controls the store holds
// (check boxes and track bars by value, the text boxes by their number).
void read_trace_settings(const ControlStore& controls, TraceSettings& s);

// Where messages to the user go ("Not enough data to show averaging display").
void set_trace_message_sink(std::function<void(const std::string&)> sink);

// The renderers over the current window (Left_extreme_value,
// Right_extreme_value, target_events, graph_data).
void display_raw_data();
void display_undersampled_data();
void display_averaging_data();
void display_raw_data(TraceImages& images, const TraceSettings& s);
void display_undersampled_data(TraceImages& images, TraceSettings& s);
void display_averaging_data(TraceImages& images, TraceSettings& s);

// Grids of image 1 (and the fly-wire image), of image 2 (and the fly-wire image).
void draw_gridlines(TraceImages& images, const TraceSettings& s);
void draw_gridlines2(TraceImages& images, const TraceSettings& s);
// Grey level of grid line k of `range` (0 .. range - 1) for brightness `level`
// and fade `grad` of `grad_max`.
int grid_grey(int k, int range, int level, int grad, int grad_max);
void draw_top_and_bottom_time_bars(TraceImages& images, const TraceSettings& s);
void display_full_acc(TraceImages& images, const TraceSettings& s);
// The zoom panel's range: first point and width in data points.
struct ZoomRange {
    std::int64_t first = 0;
    std::int64_t width = 0;
};
ZoomRange zoom_panel_range(TraceSettings& s);
void display_zoom_panel(TraceImages& images, TraceSettings& s);

// The whole 2D redraw as the loop runs it: the renderer the switches choose,
// then the time bars and the strip; with `full` false (a white-line move) only
// the overlay copy is made again. Then the overlay copy and the zoom panel.
void draw_2d_traces(TraceImages& images, TraceSettings& s, bool full);

// Times the averaging message was shown since start-up.
int averaging_messages_shown();

}  // namespace zark
