// Headless input for the 3D view: synthetic moves, presses, releases, wheel
// steps and keys in window pixels, sent to the view's handlers, with spies
// in place of the frame, the builders and the peer link. Control positions
// come from the view's placement table, so a test names a control and the
// harness finds where it is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/control_store.h"
#include "view3d/control_places.h"
#include "view3d/input_event.h"
#include "view3d/input_keys.h"

namespace zark::test {

class InputHarness {
public:
    // A view of w × h pixels (h = 600 gives 200 pixels per view unit), the
    // instance system on, no instance, no hover flag, no traces.
    explicit InputHarness(int width = 900, int height = 600);
    ~InputHarness();
    InputHarness(const InputHarness&) = delete;
    InputHarness& operator=(const InputHarness&) = delete;

    ViewBox box() const;

    // Pointer events in pixels; the harness keeps the buttons held.
    void move(double px, double py, std::uint32_t mods = 0);
    void move_view(double xv, double yv, std::uint32_t mods = 0);
    void press(std::uint32_t button, double px, double py, std::uint32_t mods = 0);
    void release(std::uint32_t button, double px, double py, std::uint32_t mods = 0);
    // A whole click at a pixel: move there, press, release.
    void click(std::uint32_t button, double px, double py, std::uint32_t mods = 0);
    // Wheel steps and keys go to the handlers set here; each call counts.
    // on_wheel starts as the view's wheel handler with `scroll_lines` lines;
    // keys reach the window's key handler (panel1_KeyDown) unless a test sets
    // its own, and what each asked of the window is kept.
    std::function<void(const InputEvent&)> on_wheel, on_key;
    int scroll_lines = 3;
    void wheel(int notches, double px, double py, std::uint32_t mods = 0);
    // One wheel event of a raw delta (120 a click; fine wheels send less).
    void wheel_delta(int delta, double px, double py, std::uint32_t mods = 0);
    void key(int code, std::uint32_t mods = 0);

    // Where a named control is drawn now (pixels), and its centre.
    PixelRect rect_of(std::string_view control) const;
    PixelPoint centre_of(std::string_view control) const;
    // Pixel of a view-unit point, and of a trace-unit point.
    PixelPoint pixel_of_view(double xv, double yv) const;
    PixelPoint pixel_of_trace(double xt, double yt) const;

    // Adds a live instance of `type` centred at view (x, y) with scale s and
    // engages it when `engage`; returns its index.
    int add_instance(int type, double x, double y, float scale = 0.5f, bool engage = true);

    // What the handlers called.
    int frames = 0;
    std::vector<int> builds;       // instance indexes, in call order
    std::vector<int> transmits;    // modes
    std::vector<std::string> console;
    int wheel_events = 0, key_events = 0;
    std::vector<KeyDownOutcome> key_outcomes;

private:
    GivenControlsScope given_;  // the logic the handlers reach reads the window's store
    int width_, height_;
    std::uint32_t buttons_ = 0;
    PixelPoint pointer_{};
};

// A split of 1,000 points all in view, the 2D traces shown and nothing
// engaged; the destructor hides the traces and empties the view window.
struct TracesShown {
    TracesShown();
    ~TracesShown();
    TracesShown(const TracesShown&) = delete;
    TracesShown& operator=(const TracesShown&) = delete;
};

// Sets every hover flag of the placement tables to false and the globals the
// handlers read to their start values.
void reset_input_state();

}  // namespace zark::test
