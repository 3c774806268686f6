// The side analyses' pages on "3D controls" and "2D Display": the urchin
// ("Search dataset", "Create urchin", the range "Set" buttons, the export and
// "Apply"), the motion-capture viewer (its synchronisation "Set" buttons and
// the window "vicon"), the random network, the capture overlay and "Find
// val"; and the three control checks the analysis loop runs every pass.
#pragma once

#include <span>
#include <string_view>

#include "analyses/motion_capture.h"
#include "analyses/network.h"
#include "analyses/urchin.h"

namespace zark {

class ControlStore;
class UiPort;
class ImageWindows;

// What "Create urchin" made, and the magnitudes "Search dataset" found.
struct UrchinResult {
    gsphere::Spines spines;
    gsphere::Histograms histograms;
    std::vector<double> acc_magnitude;
    bool generated = false;  // opengl_gsphere_hist_generated
};
UrchinResult& urchin_result();
vicon::Viewer& vicon_viewer();
vicon::Sync& vicon_sync();
network::Network& brain_network();
network::Overlay& capture_overlay();

// The pages' buttons, and running one (false for another button).
std::span<const std::string_view> analysis_page_buttons();
bool analysis_page_click(ControlStore& c, UiPort& ui, std::string_view button);
// The pages as the program starts: "Create urchin" disabled, the spine count shown.
void analysis_pages_start(ControlStore& c);

// The urchin's settings from its controls.
gsphere::Settings urchin_settings(const ControlStore& c);

// ---- the checks of every pass ----
void urchin_controls_checks(ControlStore& c);
// Clicks on "vicon" arrive in `vicon_click_code` (700 to 707, 0: none) and are
// handled here; a change redraws the window through `windows` (none: no drawing).
void vicon_controls_checks(ControlStore& c, ImageWindows* windows);
void brain_controls_checks(ControlStore& c);
// Whether a control the urchin or network check follows differs from what the
// check last saw (so the check runs before its flag is first set).
bool urchin_controls_moved(const ControlStore& c);
bool brain_controls_moved(const ControlStore& c);

// The code of a click on "vicon": left 700, right 701; with Shift 702 and 703
// (the vertical offsets); with Ctrl 704 and 705 (the cursor lines); middle
// 707, with Ctrl 706 (zoom to the cursor lines).
int vicon_click_code(bool left, bool right, bool middle, bool shift, bool ctrl);
inline int vicon_pending_click = 0;
inline int vicon_pending_x = 0;
inline int vicon_pending_y = 0;

// The network at load when "NW en?" is ticked: 100,000 points.
void generate_network_at_load(ControlStore& c);

}  // namespace zark
