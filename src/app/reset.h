// reset_base_variables: the start state of the shared globals, the few
// records and controls that go with it, and the start-up actions that belong
// with the defaults (serial port list, settings folder, resolution template,
// placeholder of the 3D view, always on top). Runs once when the main window
// is built and again on "Load new file".
#pragma once

#include <memory>

#include "platform/shell_ports.h"
#include "platform/ui_port.h"

namespace zark {

class ControlStore;

struct ResetPorts {
    UiPort& ui;
    ControlStore& controls;
    SerialPortLister& serial_ports;
    SettingsLocation& settings;
    MainWindowPort& window;
    View3dFactory& view3d;
};

void reset_base_variables(ResetPorts& ports);

// The placeholder 3D view object made by the last reset (nullptr before the
// first). Each reset releases the previous one before making a new one.
View3dPlaceholder* current_view3d_placeholder();
void release_view3d_placeholder();

// Stands in for clearing the per-instance in-view menus' hover, selected and
// hold flags, which the instance records do not hold yet: does nothing.

// Names of the 27 indicator rectangles of the tab pages.
inline constexpr const char* kIndicatorRectangles[27] = {
    "rect_nw", "rect_xcorr", "rect_pd",  "rect_sf",  "rect_lm",  "rect_slide", "rect_cm",  "rect_simfft", "rect_fftrc",
    "rect_agd", "rect_mo",   "rect_do",  "rect_fao", "rect_ms",  "rect_gps",   "rect_gpsl", "rect_el",    "rect_en",
    "rect_cl",  "rect_sl",   "rect_scr", "rect_sd",  "rect_gpstort", "rect_vv", "rect_ffts", "rect_fw",   "rect_cyto"};

}  // namespace zark
