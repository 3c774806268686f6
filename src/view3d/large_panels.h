// The six large panels of the 3D view that the panel buttons open over the
// 2D traces: magnetometer offsets and orientation, differentials, behaviour
// builder, bookmarks, Marked Events and input/output. Each panel is a plate
// with titles and captions written on it and controls placed on it; the
// controls are rows of the window controls' table (view3d/control_places.h),
// so they are drawn and hit at the same rectangles, and the titles are
// worked out here without GL (view3d/gl/large_panels_gl.cpp draws them).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "view3d/control_places.h"
#include "view3d/date_time_panel.h"
#include "view3d/placement.h"

namespace zark {

// In the order in which the panels are looked at: when more than one open
// flag is set, the first of them is the one drawn and hit.
enum class LargePanel { None, Mag, Differentials, Builder, Bookmarks, MarkedEvents, InputOutput };

// The panel drawn now: the first open one in the order above, while the 2D
// traces are shown and take the mouse (`_2d_graphs_controllable`) and the
// date and time panel is closed; None otherwise.
LargePanel open_large_panel();
// The panel's plate.
ViewRect large_panel_rect(LargePanel p);
// The plate's fill: (0.25, 0.25, 0.25) for Marked Events, else the standard
// (0.05, 0.05, 0.05).
std::array<float, 3> large_panel_fill(LargePanel p);
// The page of a paged panel shown now (bookmarks and input/output; 0 for the
// others).
int large_panel_page(LargePanel p);

// Glyph size of titles and captions written on the panels.
inline constexpr double kLargePanelTextSize = 0.26;
// The line pitch and half height of the panels' rows.
inline constexpr double kLargePanelPitch = 0.062;
inline constexpr double kLargePanelRowHalf = 0.026;

// Titles and captions written on panel p at page `page` (each inside the
// plate).
std::vector<PanelLine> large_panel_labels(LargePanel p, int page);
// Every control of the six panels, as rows of the window controls' table;
// each row is shown only while its panel (and page) is the one drawn.
std::span<const ControlPlace> large_panel_places();
// The panel and page a row of large_panel_places() sits on.
struct PanelPage {
    LargePanel panel = LargePanel::None;
    int page = 0;
};
PanelPage large_panel_place_page(const ControlPlace& row);

// Hover flags of the panel controls that no record keeps a flag for.
inline std::array<bool, 320> large_panel_hover{};

// The 61 captions of the "What to save" list, by item.
const std::array<std::string_view, 61>& what_to_save_captions();

// Opens panel p and closes the other large panels and the date and time
// panel, or closes p when it is open.
void toggle_large_panel(LargePanel p);

// A left press on the open panel's hovered control: a page tab shows its
// page, a check box flips its tick, "Select all" / "Deselect all" tick or
// untick every "What to save" item; a button that has a twin on the main
// window's pages puts the panel's values where the page's action reads them
// and presses the twin (input_services().press_page_button), so both run the
// same handler; the Marked Events clears, the bandwidth choosers and the
// ".tdo" export act here; the rest count as pending. Returns true when
// something changed.
bool large_panel_press();
// The main window's check box whose tick a panel row shows and flips, or ""
// when it has none.
std::string_view page_check_box(std::string_view row);
// The main window's button a panel row presses, or "" when it has none.
std::string_view large_panel_page_twin(std::string_view row);
// Whether a panel row acts without a twin (on the view's own record or by a
// call of its own).
bool large_panel_acts_itself(std::string_view row);

// The panel buttons' open flags by panel.
bool* large_panel_open_flag(LargePanel p);

}  // namespace zark
