// The GPS plate in the interactive loop: ticking "GPS manipulation box"
// (gps_table) opens the plate's window (unticked again without GPS data),
// unticking closes it; clicks on the window wait for the next pass, which
// runs them (the plate's own changes, "Resync to VL data", "Save GPS",
// "Link extremes", "Update/remove selected", "Close") and paints the plate
// again when anything it shows changed.
#pragma once

namespace zark {

struct UpdateContext;

// The box was ticked or unticked.
void gps_plate_box_changed(UpdateContext& u);
// Each pass while GPS data are present: waiting clicks, then the plate.
void gps_plate_pass(UpdateContext& u);
// Clicks on the plate wait for a pass.
bool gps_plate_clicks_waiting();
// The plate's window and its waiting clicks are forgotten (a new start).
void gps_plate_forget();

}  // namespace zark
