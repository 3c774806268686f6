// The GPS buttons of the main window: "Preload GPS data file" on the start
// page and, on the "GPS" page, "Load GPS data", "Split-by-split GPS to VL data
// sync", "Perform full GPS sync for histogram", the other preloads (DR
// positions, several files, IMU/Mag), "Sync multi-GPS files" and the point-to-point stepping;
// on the dead-reckoning page "Set" of the start and stop points and "Go", the
// track between them. Each runs through the UI port and the control store; the
// window shows the store afterwards.
#pragma once

#include <span>
#include <string>
#include <vector>
#include <string_view>

namespace zark {

class ControlStore;
class UiPort;

// The buttons gps_page_click runs, in table order.
std::span<const std::string_view> gps_page_buttons();

// Runs one of those buttons; `recording_open` tells whether a recording is
// loaded. False for another button.
bool gps_page_click(ControlStore& c, UiPort& ui, std::string_view button, bool recording_open);

// "Link extremes?" was ticked or unticked.
void gps_link_extremes_changed(ControlStore& c);

// "GPS Point-to-Point" was ticked or unticked: its controls follow it.
void gps_ptp_enable_changed(ControlStore& c);
// A point-to-point track bar was moved.
void gps_ptp_sliders_changed(ControlStore& c, UiPort& ui);

// "Spill the beans": for every fix of the scene track its index, " : " and
// its three scene coordinates separated by " ".
std::vector<std::string> gps_scene_lines();

// The page as a new start shows it: sync label hidden, link box off and greyed.
void gps_page_start(ControlStore& c);

}  // namespace zark
