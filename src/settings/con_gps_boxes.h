// The GPS view's text boxes restored from a controls file (.con): written in
// the file's order, with the GPS 3D arrays rebuilt after the ground offset and
// again after the water level, so the track follows each of the two.
#pragma once

#include "settings/state.h"

namespace zark {

// Writes the six boxes from `from_file` into con_gps_boxes, sets
// opengl_gps_elevation_ground_offset_tb_val (0 when the text is not a whole
// number) and runs create_gps_3d_array_data twice.
void restore_con_gps_boxes(const ConGpsBoxes& from_file);

}  // namespace zark
