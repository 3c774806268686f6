// The GPS plate ("GPS manipulation box"): a picture of the fixes in use with
// a scrolling table of 38 rows, a map of the track that can be moved, turned
// and enlarged, and a row of buttons. The plate is painted here; a window of
// the program shows it and hands its clicks back, turned into click codes:
//
//   30  a left click on a button or the table's scroll bar
//   31  a left click on the map: the map is moved to put that point in the middle
//   32  Ctrl + left click on the map: the magnification from the click's x
//   33  a left click on a table row: the row is selected (alone)
//   34  a right click on a table row: the fix is enabled or disabled
//   35  a right click on the map: the rotation from the click's y
//   36  a middle click: the plate is no longer redrawn
//   37  Shift + right click on a table row: every row from the last toggled
//       one to this one is enabled or disabled
//   38  Shift + left click on a table row: the rows from the last toggled
//       one to this one are selected
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>

#include "gps/fixes.h"

namespace zark {

inline constexpr int kGpsPlateRows = 38;
inline constexpr int kGpsPlateMapSize = 460;
// The plate window's title.
inline constexpr const char* kGpsPlateWindow = "GPS manipulation box";

// What the plate shows and how (its own state, kept from pass to pass).
struct GpsPlate {
    int width = 1040, height = 560;  // the picture (gps_image_width, gps_image_height)
    int select_pos = 0;              // the scroll bar's pixel row (gps_plate_select_pos)
    int coord_ctr = 0;               // the fix in the table's first row (from 0)
    double rotation = 0;             // radians (gps_rotation)
    int mag = 10;                    // magnification in tenths (gps_mag)
    int x_offset = 0, y_offset = 0;  // map shift in pixels (gps_x_offset, gps_y_offset)
    bool remove_points = false;      // "Show selected removed": only enabled fixes on the map
    bool join_up_lines = false;      // consecutive fixes joined on the map
    int last_toggle = 0;             // the row toggled last (fix index)
};

// The plate's size from the texts of its two boxes; a text that is not a
// positive whole number gives 100. The plate is at least big enough for its
// 1000 x 520 background.
int gps_plate_dimension(const std::string& text);

// The table's first fix for the scroll bar at `select_pos`: proportional
// over the fixes that do not fit on the table, 0 when all of them fit.
int gps_plate_first_row(int select_pos, int height, int fixes);

// Paints the plate of the first `count` fixes of `f` (count is clamped to
// the fixes held). Sets `p.coord_ctr`.
cv::Mat draw_gps_plate(const GpsFixes& f, int count, GpsPlate& p);

// The click code of a click at plate pixel (x, y) with its button and keys;
// 0 when it falls on nothing that acts.
enum class PlateButton { left, right, middle };
int gps_plate_click_code(const GpsPlate& p, int x, int y, PlateButton button, bool ctrl, bool shift);

// What a click asks of the program beyond the plate itself.
enum class GpsPlateAction {
    none,             // the plate's own state changed (redraw it)
    close,            // "Close": untick the box, close the window
    stop_drawing,     // the plate is not redrawn any more
    link_extremes,    // "Link extremes" / "Unlink extremes": toggle and link
    resync,           // "Resync to VL data"
    save,             // "Save GPS": export without a new suffix
    update_remove,    // "Update/remove selected"
};

// Runs click `code` at plate pixel (x, y) on the plate and the first `count`
// fixes' marks; returns what the caller has still to do.
GpsPlateAction gps_plate_click(GpsPlate& p, GpsFixes& f, int count, int code, int x, int y);

// "Update/remove selected": keeps only the enabled fixes of a single-file
// table (records, positions, dates, times, offsets), their step distances
// and times again (the time step of a kept fix is the sum of the steps it
// replaces), every fix enabled. Nothing changes, and false, for a table of
// several files or when no fix is disabled.
bool gps_remove_disabled_fixes(GpsFixes& f);

}  // namespace zark

namespace zark {
// The plate of the program (reset with the other defaults).
GpsPlate& gps_plate();
}  // namespace zark
