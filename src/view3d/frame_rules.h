// The rules of the 3D view's frame that need no GL: the refresh-timer
// interval, the view size typed into its boxes, the text colour, the
// background of each mode and the depth of the scene plane.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zark {

struct Rgb {
    float r = 0, g = 0, b = 0;
};
struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// Refresh-timer interval from the "opengl_polling_interval" box: a whole
// number of milliseconds from 5 to 1000 is taken as it is, anything else
// gives 50.
std::int32_t opengl_timer_interval(std::string_view text);
inline constexpr std::int32_t kTimerIntervalAtOpen = 30;
inline constexpr std::int32_t kTimerIntervalClosed = 20;

// View size typed into "3D window width" and "3D window height": text that is
// not a whole number gives 1111 or 500; a size below 1 pixel becomes 1 (a
// height of 0 would make the aspect ratio infinite) and a size above
// kMaxViewSide is cut to it. `text` is what the box shows afterwards.
inline constexpr std::int32_t kDefaultViewWidth = 1111;
inline constexpr std::int32_t kDefaultViewHeight = 500;
inline constexpr std::int32_t kMaxViewSide = 16384;
struct ViewSide {
    std::int32_t value = 0;
    std::string text;
};
ViewSide read_view_width(std::string_view text);
ViewSide read_view_height(std::string_view text);

// Number of frames after which auto-spin stops, from
// "opengl_autorotate_max_frames" (default "10000"); text that is not a
// positive whole number gives 10000.
std::int32_t autorotate_max_frames(std::string_view text);

// Text colour of the view for `which_3d_text_colour_switch` (0 to 5; any
// other value gives the colour of 0).
Rgb view_text_colour(std::int32_t choice);

// Clear colour of the view for background mode `which_3d_bkgd_enabled`:
// 0 black (alpha 0.5), 1 or 2 the text colour × intensity × 0.5 (alpha 0.5),
// 3 white; any other mode leaves the clear colour as it was (no value).
std::optional<Rgba> view_background(std::int32_t mode, const Rgb& text_colour, float intensity);

// Depth of the scene plane: −(far − 2) / 2 (integer division) with
// perspective on, −6 otherwise.
double scene_plane_depth(bool perspective, std::int32_t perspective_far);

}  // namespace zark
