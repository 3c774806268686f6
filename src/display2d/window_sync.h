// The visible window of the split as three track bars ("Left_extreme",
// "Right_extreme", "Centre_bar") kept consistent with each other and with the
// window globals, and the window's read-outs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zark {

class ControlStore;

// What a window change asks of the rest of the program beside the bars.
struct WindowSyncHooks {
    std::function<void()> frame;  // draw a frame of the 3D view
    // The window's ends to the view-sync follower (`transmit_data`, while "ZARK Server" is ticked).
    std::function<void()> transmit_view_limits;
    // The window's points on the data pipe (`transmit_data_actual`, with "Live" ticked).
    std::function<void()> transmit_data;
};

// Which bar moved since the last synchronisation, in the order the rules test
// them: the left end, the right end, then the centre (a program that sets a
// whole window moves the ends and the centre together; the ends rule).
enum class MovedBar { none, centre, left, right };

// The window synchronisation: applies the centre, left and right rules to the
// bar that moved, writes Left_extreme_value, Right_extreme_value,
// Centre_bar_value and target_range, and shows the window's read-outs. Only
// when a bar moved: the GPS range boxes follow the window ("Link extremes?"),
// every live instance is rebuilt over the new window and a frame is drawn.
// Returns the bar that moved.
MovedBar update_slider_bar_checkboxes(ControlStore& c, const WindowSyncHooks& hooks = {});

// The window globals moved by another path (the 3D view's drags and clicks,
// the slide): the bars follow them without counting as a move of their own,
// and the window's read-outs are shown.
void slider_bars_follow_window(ControlStore& c);

// The same for the main window's store, when the program has one.
void window_bars_follow_view();

// The window becomes the whole split.
void reset_slider_bars(ControlStore& c);

// "H:M:S" of a data point's time of day, without leading zeros.
std::string window_time_text(std::int64_t i);

}  // namespace zark
