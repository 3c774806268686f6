/*
 * Turns text-box contents and mode numbers into the values the 3D view's frame uses, with no GL:
 * timer interval, view sides, auto-spin frame count, text and clear colours, and scene depth. Text
 * that fails to parse or falls out of range falls back to a fixed default.
 */
#include "view3d/frame_rules.h"

#include <algorithm>

#include "core/text_number.h"

namespace zark {

std::int32_t opengl_timer_interval(std::string_view text) {
    const auto v = parse_integer(text);
    // "3" or "1001" gives 50, while "1000" is kept.
    if (!v || *v < 5 || *v > 1000) return 50;
    return static_cast<std::int32_t>(*v);
}

namespace {
ViewSide read_side(std::string_view text, std::int32_t fallback) {
    // The range is 1 to kMaxViewSide, and the returned text is what the box shows afterwards.
    const BoxInteger r = read_box_integer(text, fallback, 1, kMaxViewSide);
    return {static_cast<std::int32_t>(r.value), r.text};
}
}  // namespace

ViewSide read_view_width(std::string_view text) { return read_side(text, kDefaultViewWidth); }
ViewSide read_view_height(std::string_view text) { return read_side(text, kDefaultViewHeight); }

std::int32_t autorotate_max_frames(std::string_view text) {
    const auto v = parse_integer(text);
    // The upper bound keeps the cast to int32 from overflowing.
    if (!v || *v < 1 || *v > 2147483647) return 10000;
    return static_cast<std::int32_t>(*v);
}

Rgb view_text_colour(std::int32_t choice) {
    switch (choice) {
        case 1: return {0.3f, 0.6f, 0.7f};
        case 2: return {0.9f, 0.9f, 0.1f};
        case 3: return {0.3f, 0.6f, 0.9f};
        case 4: return {0.7f, 0.7f, 0.7f};
        case 5: return {0.0f, 0.0f, 0.0f};
        default: return {0.8f, 0.5f, 0.3f};
    }
}

std::optional<Rgba> view_background(std::int32_t mode, const Rgb& text, float intensity) {
    switch (mode) {
        case 0: return Rgba{0, 0, 0, 0.5f};
        case 1:
        case 2: {
            const float k = intensity * 0.5f;
            return Rgba{text.r * k, text.g * k, text.b * k, 0.5f};
        }
        case 3: return Rgba{1, 1, 1, 1};
        default: return std::nullopt;
    }
}

double scene_plane_depth(bool perspective, std::int32_t perspective_far) {
    if (!perspective) return -6.0;
    // Integer division before negation: a far plane of 13 gives (11) / 2 = 5, so −5.0, and a far
    // plane of 2 gives 0.
    return -static_cast<double>((perspective_far - 2) / 2);
}

}  // namespace zark
