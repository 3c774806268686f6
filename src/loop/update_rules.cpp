/*
 * Converts between the text boxes and slider positions of the interactive loop's settings and the
 * values they stand for. It also holds two vector helpers for the two-vector difference, and one
 * step that pushes the accelerometer offsets into the shared recording data. Each text reader
 * falls back to a default value when its text is unreadable or out of range, rather than reporting
 * an error.
 */
#include "loop/update_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "channels/dynamic_acceleration.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "core/text_number.h"
#include "import/state.h"
#include "orientation/compass_acceleration.h"
#include "orientation/heading.h"

namespace zark {

std::string resolution_text_for_position(int position) {
    switch (position) {
        case 1: return "0.1";
        case 2: return "0.2";
        case 3: return "0.5";
        // Positions from 4 up give whole numbers: 4 gives "1" and 10 gives "7".
        default: return std::to_string(position - 3);
    }
}

ResolutionSetting resolution_position_from_text(std::string_view text) {
    constexpr int kMaxPosition = 3000;
    const std::optional<double> v = parse_number(text);
    ResolutionSetting r;
    if (!v) return r;
    // The comparisons are exact, so only a number that parses to exactly these doubles picks the
    // three fractional positions.
    if (*v == 0.1) return {1, "0.1"};
    if (*v == 0.2) return {2, "0.2"};
    if (*v == 0.5) return {3, "0.5"};
    if (*v >= 1) {
        // E.g. "12.7" gives position 15, with the text formatted from 12.7 itself. "5000" is held
        // to 2997, giving position 3000 and text "2997". Values below 1 other than the three above
        // keep the default.
        const double used = std::min(*v, static_cast<double>(kMaxPosition - 3));
        r.position = static_cast<int>(used) + 3;
        r.text = format_shortest(used);
    }
    return r;
}

Transparency transparency_from_text(std::string_view text) {
    const BoxInteger b = read_box_integer(text, 0, 0, 60);
    Transparency t;
    t.value = static_cast<int>(b.value);
    t.text = b.text;
    // E.g. 25 gives opacity 0.75; the 0 to 60 range keeps opacity between 0.4 and 1.
    t.opacity = 1.0 - t.value / 100.0;
    return t;
}

double acc_offset_from_text(std::string_view text) {
    const std::optional<double> v = parse_number(text);
    // A value out of range is reset to 0, not held to the nearer end: 0.3 gives 0.
    if (!v || *v < -0.25 || *v > 0.25) return 0.0;
    return *v;
}

// Position 0 gives -0.25 g, 250 gives 0 and 500 gives 0.25 g.
double offset_g_from_position(int position) { return (position - 250) / 1000.0; }

std::array<double, 3> two_vec_direction(double a_degrees, double b_degrees) {
    const double a = a_degrees * std::numbers::pi / 180.0;
    const double b = b_degrees * std::numbers::pi / 180.0;
    // The result has unit length; e.g. a = 90 and b = 90 give about (0, 0, 1).
    return {std::cos(a), std::sin(a) * std::cos(b), std::sin(a) * std::sin(b)};
}

double angle_between_degrees(const std::array<double, 3>& p, const std::array<double, 3>& q) {
    const double lp = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    const double lq = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    if (lp == 0 || lq == 0) return 0.0;
    const double c = std::clamp((p[0] * q[0] + p[1] * q[1] + p[2] * q[2]) / (lp * lq), -1.0, 1.0);
    return std::acos(c) * 180.0 / std::numbers::pi;
}

Thickness line_thickness_from_text(std::string_view text) {
    const std::optional<std::int64_t> v = parse_integer(text);
    Thickness t;
    if (v && *v >= 1) {
        // Values above 1000 are held to 1000, and the text is rewritten from the value kept.
        t.value = static_cast<int>(std::min<std::int64_t>(*v, 1000));
        t.text = std::to_string(t.value);
    }
    return t;
}

bool acceleration_offsets_to_the_data() {
    const std::uint64_t before = graph_data.row_generation(ch::acc_x);
    recalc_vedba();
    // The row generation of acc_x tells whether recalc_vedba rewrote the working acceleration. The
    // compass steps are skipped, and false is returned, when it did not or when undersampled_raw
    // is set.
    if (graph_data.row_generation(ch::acc_x) == before || undersampled_raw) return false;
    // The smoothing runs before the heading calculation, which works from the smoothed
    // acceleration.
    smooth_acc_for_compass_heading();
    calculate_magnetic_heading();
    return true;
}

}  // namespace zark
