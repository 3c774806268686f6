// The GPS tools of the main window: "Linear interpolation / resample GPS
// coords" on the GPS page; "Apply GPS filter" ("Coord limits"); "Search" and
// "Clear marked GPS" ("Environ / Behav"); the elevation workflow ("Elevation"
// page, "Preload elevation data" on "Load a data file"); "Preload IMASEN
// file"; the tortuosity page's smoothing, maxima, "Graph GPS" and "Debug XYZ".
// Each runs through the UI port and the control store; the window shows the
// store afterwards.
#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;

// The buttons gps_tools_click runs.
std::span<const std::string_view> gps_tools_buttons();

// Runs one of those buttons; `console` receives the lines written to the
// console ("Debug XYZ", the elevation loader's progress). False for another button.
bool gps_tools_click(ControlStore& c, UiPort& ui, std::string_view button,
                     const std::function<void(std::string_view)>& console = {});

// A control of the pages changed (check box ticked, track bar moved): its
// reaction. False for a control without one.
bool gps_tools_changed(ControlStore& c, std::string_view control);

// The controls gps_tools_changed reacts to.
std::span<const std::string_view> gps_tools_changing_controls();

}  // namespace zark
