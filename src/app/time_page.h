// The "Time and date" page: the recording's start date boxes, the time offset
// boxes and the three buttons that apply them ("Set time and date for data set
// from data point at left-click white line", "Set time to 00:00:00 from left
// white line", "Set start date on Vantalog data"). Each button rewrites the
// whole-recording date and time table and the time channels of the loaded
// split; the window shows the store afterwards.
#pragma once

#include <span>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;

// The buttons time_page_click runs, in table order.
std::span<const std::string_view> time_page_buttons();

// Runs one of those buttons on the loaded recording; `recording_open` tells
// whether one is loaded (else the user is told to load one). False for
// another button.
bool time_page_click(ControlStore& c, UiPort& ui, std::string_view button, bool recording_open);

// Shows in the store which offset controls can still be used: an offset is
// applied once per load, so its boxes and buttons stay greyed afterwards.
void show_time_page_state(ControlStore& c);

}  // namespace zark
