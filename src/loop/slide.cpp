/*
 * Runs the automatic slide of the 2D trace window. slide_click_function checks the start and width
 * boxes and places the window, and slide_step is called again and again while the slide runs,
 * moving the window on by the step box. move_window keeps the extreme globals and the three bar
 * controls in step with each other. The state lives in globals: slide_skyscraper (running),
 * slide_skyscraper_pause (tick count) and slide_skyscraper_pause_button (paused). Controls missing
 * from the store are skipped.
 */
#include "loop/slide.h"

#include <algorithm>
#include <climits>

#include "core/control_store.h"
#include "core/display_state.h"
#include "core/per_load_arrays.h"
#include "core/state.h"
#include "core/text_number.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark {
namespace {

// Bar controls take int, so a 64-bit point past the int range is pinned at its end instead of
// wrapping.
int bar(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

void put(ControlStore& c, std::string_view name, std::string text) {
    if (c.has(name)) c.set_text(name, std::move(text));
}

std::string text_of(const ControlStore& c, std::string_view name) { return c.has(name) ? c.text(name) : std::string(); }

// A box read by the slide step's rule: text that is not a whole number gives
// `fallback`, a value below `minimum` becomes `minimum`; the box shows the value used.
std::int64_t slide_box(ControlStore& c, std::string_view name, std::int64_t fallback, std::int64_t minimum) {
    const BoxInteger b = read_box_integer(text_of(c, name), fallback, minimum, INT64_MAX / 4);
    put(c, name, b.text);
    return b.value;
}

void zero_time_graphs() {
    PerLoadArena& arena = per_load_arena();
    if (!arena.ready()) return;
    for (const ArraySpec* id : {&vis_arrays::opengl_box3_XY_sliding_time_graph_array,
                                &vis_arrays::opengl_box3_XY_sliding_time_graph_array_full_norm})
        if (arena.exists(*id)) std::ranges::fill(arena.get<double>(*id), 0.0);
}

// Computing the centre as left + (right - left) / 2 keeps the sum from overflowing; for example,
// left 100 and right 301 give a centre of 250.
void move_window(ControlStore& c, std::int64_t left, std::int64_t right) {
    Left_extreme_value = left;
    Right_extreme_value = right;
    Centre_bar_value = bar(left + (right - left) / 2);
    if (c.has("Left_extreme")) c.set_value("Left_extreme", bar(left));
    if (c.has("Right_extreme")) c.set_value("Right_extreme", bar(right));
    if (c.has("Centre_bar")) c.set_value("Centre_bar", Centre_bar_value);
}

}  // namespace

void show_slide_buttons(ControlStore& c) {
    const bool on = slide_skyscraper != 0;
    put(c, "sky_scraper_slide", on ? "Stop slide" : "Slide");
    put(c, "slide_external_button", on ? "Stop" : "Slide");
    const bool paused = slide_skyscraper_pause_button != 0;
    put(c, "sky_scraper_slide_stop", paused ? "Unpause" : "Pause");
    put(c, "slide_pause_external_button", paused ? "Unpause" : "II");
}

bool slide_click_function(ControlStore& c) {
    if (slide_skyscraper) {
        slide_skyscraper = 0;
        show_slide_buttons(c);
        return true;
    }
    const auto start = parse_integer(text_of(c, "sky_scraper_calculate_start"));
    const auto width = parse_integer(text_of(c, "sky_scraper_calculate_width"));
    // The window must end before the last point. With target_events 1000, start 900 and width 99
    // gives 999, which is refused, while width 98 is taken.
    if (!start || !width || *start < 0 || *width < 1 || *start + *width > target_events - 1) return false;
    slide_skyscraper = 1;
    slide_skyscraper_pause = 0;
    // A new slide clears the sliding time graphs and their counter, so the previous run's trace is
    // not drawn on.
    zero_time_graphs();
    opengl_box3_XY_sliding_time_graph_array_ctr = 0;
    move_window(c, *start, *start + *width);
    show_slide_buttons(c);
    return true;
}

void skyscraper_slide_pause(ControlStore& c) {
    slide_skyscraper_pause_button = slide_skyscraper_pause_button ? 0 : 1;
    show_slide_buttons(c);
}

void sky_scraper_slide_limits_set_Click(ControlStore& c) {
    put(c, "sky_scraper_calculate_start",
        std::to_string(Left_extreme_value + std::min(values_slider_value, values2_slider_value)));
    put(c, "sky_scraper_calculate_stop",
        std::to_string(Left_extreme_value + std::max(values_slider_value, values2_slider_value)));
}

bool slide_step(ControlStore& c) {
    // The start and width boxes are only tidied here; the loop restart below reads them again.
    slide_box(c, "sky_scraper_calculate_start", 100, 1);
    // The INT64_MIN / 4 floor lets any stop through; end below clamps it to the split.
    const std::int64_t stop = slide_box(c, "sky_scraper_calculate_stop", 100, INT64_MIN / 4);
    slide_box(c, "sky_scraper_calculate_width", 100, 100);
    const std::int64_t step = slide_box(c, "sky_scraper_calculate_step", 100, 1);
    const std::int64_t pause = slide_box(c, "sky_scraper_calculate_pause", 100, 1);
    ++slide_skyscraper_pause;
    const std::int64_t last = std::max<std::int64_t>(target_events - 1, 0);
    const std::int64_t end = std::min(stop, last);
    bool moved = false;
    // With pause 3 the window moves on every third call. When the next step would not stay short
    // of the end, the slide stops instead, and the pause is cleared. With Loop ticked, the slide
    // restarts from the start box, which can still be refused.
    if (Right_extreme_value + step < end) {
        if (slide_skyscraper_pause >= pause) {
            slide_skyscraper_pause = 0;
            move_window(c, Left_extreme_value + step, Right_extreme_value + step);
            moved = true;
        }
    } else {
        slide_skyscraper = 0;
        slide_skyscraper_pause_button = 0;
        show_slide_buttons(c);
        if (c.has("slide_loop_cb") && c.checked("slide_loop_cb")) slide_click_function(c);
    }
    return moved;
}

}  // namespace zark
