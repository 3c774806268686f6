// Small rules of the interactive loop's reactions, kept apart so they can be
// checked on their own: the data-resolution text and track-bar positions, the
// window transparency box, the accelerometer offset boxes and sliders, and
// the two-vector difference.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zark {

// Text shown for a data-resolution position p: "0.1", "0.2", "0.5" for
// p = 1, 2, 3, otherwise p - 3.
std::string resolution_text_for_position(int position);

// "Set" on the save page: the resolution box read as a number. 0.1, 0.2 and
// 0.5 give the positions 1, 2 and 3; a value of 1 or more gives its whole part
// + 3 (at most 3,000); anything else counts as 1 (position 4). `text` is the
// box rewritten from the number used.
struct ResolutionSetting {
    int position = 4;
    std::string text = "1";
};
ResolutionSetting resolution_position_from_text(std::string_view text);

// The window transparency box: a whole number 0 to 60 (unreadable gives 0);
// the box is rewritten and the window's opacity becomes 1 - number / 100.
struct Transparency {
    int value = 0;
    std::string text = "0";
    double opacity = 1.0;
};
Transparency transparency_from_text(std::string_view text);

// An accelerometer offset box read as g: 0 when unreadable or outside
// -0.25 .. 0.25. The offset slider then takes offset x 1000 + 250
// (acc_offset_slider_position, settings/tdo_file.h).
double acc_offset_from_text(std::string_view text);
// The offset sliders moved: the working acceleration takes their offsets
// (VeDBA and the rest with it), and when it changed, so do its compass
// smoothing and the pitch, roll and heading computed from it. True when the
// working acceleration changed.
bool acceleration_offsets_to_the_data();
// The other way: (position - 250) / 1000 g.
double offset_g_from_position(int position);

// A vector (1, 0, 0) turned by a about Z and then by b about X (degrees):
// (cos a, sin a cos b, sin a sin b).
std::array<double, 3> two_vec_direction(double a_degrees, double b_degrees);
// Angle between two vectors in degrees; 0 when either has no length. The
// cosine is held to -1 .. 1 so rounding never leaves acos's domain.
double angle_between_degrees(const std::array<double, 3>& p, const std::array<double, 3>& q);

// Line thickness box: a whole number of at least 1; unreadable or below 1 gives 1.
struct Thickness {
    int value = 1;
    std::string text = "1";
};
Thickness line_thickness_from_text(std::string_view text);

}  // namespace zark
