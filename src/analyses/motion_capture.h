// The motion-capture viewer: frames of 37 markers (x, y, z floats each) shown
// as a full trace and a windowed trace in the image window "vicon", a linear
// synchronisation of frames with logger data points, and the clicks on the
// picture (codes 700 to 707).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zark {
class ChannelMatrix;
class ImageWindows;
}  // namespace zark

namespace zark::vicon {

inline constexpr int kMarkers = 37;
inline constexpr const char* kWindowName = "vicon";
inline constexpr int kBandHeight = 20;  // the window band at the bottom of the picture
extern const std::array<std::string_view, kMarkers> kMarkerNames;

// The marker's name for the marker bar's value 1 to 37; empty outside.
std::string_view marker_name(int value);

// ---- the synchronisation ----
struct Sync {
    std::int64_t logger_start = 0, logger_stop = 0, logger_diff = 0;  // vicon_vl_*_tb (data points)
    std::int64_t frame_start = 0, frame_stop = 0, frame_diff = 0;     // vicon_vicon_event_*_tb (frames)
    double ratio = 1;                                                 // vicon_vl_sync_ratio
};
// The logger "Set" buttons (a white-line position) and the motion-capture
// "Set" buttons (the frame under a cursor): each stores its value, the
// difference, and the ratio logger difference / frame difference when its own
// difference is above 0 and the other above 3, else 0.
void set_logger_start(Sync& s, std::int64_t point);
void set_logger_stop(Sync& s, std::int64_t point);
void set_frame_start(Sync& s, std::int64_t frame);
void set_frame_stop(Sync& s, std::int64_t frame);
// The ratio box's text.
std::string ratio_text(const Sync& s);
// The logger data point of frame f: start + logger diff x (f - frame start) / frame diff;
// the logger start when the frame difference is 0.
std::int64_t frame_to_point(const Sync& s, std::int64_t frame);

// ---- the viewer's state ----
struct Viewer {
    std::vector<float> data;        // vicon_data: frames x 37 x (x, y, z)
    std::int64_t frames = 0;        // vics
    std::int64_t window_start = 0;  // vicon_left_extreme_val
    std::int64_t window = 0;        // vicon_window: window length in frames
    std::int64_t frame = 0;         // vicon_frame
    int marker = 1;                 // vicon_point_loop, 1 to 37
    int trace_scale = 1;            // vicon_trace_scale, 1 to 100
    int whiteline_left = 0, whiteline_right = 0;  // pixels
    int full_offset = 0, sub_offset = 0;          // vicon_full_vertical_offset, vicon_sub_vertical_offset
    std::int64_t cursor1 = 0, cursor2 = 0;        // vicon_values_slider_value, vicon_values2_slider_value
    int width = 800, height = 400;                // vicon_image_width_tb_val x vicon_image_height_tb_val
    bool axes[3] = {true, true, true};            // vicon_trace_x, _y, _z
    bool logger_axes[3] = {true, true, true};     // vicon_vl_trace_x_cb ...
    std::array<std::uint8_t, 3> logger_colour{255, 255, 255};  // red, green, blue
    bool link = false;                            // "Link datasets"
    std::array<float, 6> ranges{};                // full-trace ranges: x max, x min, y max, y min, z max, z min
    int logger_scale = 1;                         // the 2D traces' scale of channels 14 to 16

    float at(std::int64_t f, int m, int axis) const {
        return data[(std::size_t(f) * kMarkers + std::size_t(m)) * 3 + std::size_t(axis)];
    }
    // Holds window, start and frame within the frames: the window never
    // passes the last frame and the frame stays within the window.
    void keep_in_range();
};

// The indicator panel over the frame window: x, y, width, height.
std::array<int, 4> indicator_rect(const Viewer& v);

// A click on the picture as its code (700 to 707). Returns the console line
// (the mapped logger position "RE: " for 700) or empty.
std::string handle_click(Viewer& v, const Sync& s, int code, int x, int y);

// Paints the traces into a BGR picture of v.width x v.height (rows top first)
// and shows it in the window "vicon". `split` gives the logger trace when linked.
std::vector<std::uint8_t> paint_trace(const Viewer& v, const Sync& s, const ChannelMatrix* split);
bool display_vicon_trace(ImageWindows& windows, const Viewer& v, const Sync& s, const ChannelMatrix* split);

}  // namespace zark::vicon
