// Globals of settings persistence (the .tdo time/date/offsets file and the
// .con controls file), and the stand-ins for controls and values the .tdo
// file stores whose own subsystems (magnetometer calibration, rotation
// correction, the GPS view) are not built yet: each is named after its control
// or global and starts at its start value; those subsystems take them over.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/control_store.h"

namespace zark {

// Set around the ellipsoid correction that a .tdo load runs.
inline bool loading_tdo_flag = false;
// The answer to "Is this time/date offset being applied to the second or
// latter text file...": the stored offset then applies from data point 0.
inline bool tdo_offset_for_later_file = false;

// Magnetometer offset boxes (raw units) and speed-magnetometer offset boxes,
// read from and written to the given control store in place.
struct TdoControls {
    GivenText geomag_offset_x_tb{"geomag_offset_x_tb", "0"}, geomag_offset_y_tb{"geomag_offset_y_tb", "0"},
        geomag_offset_z_tb{"geomag_offset_z_tb", "0"};
    GivenText geomag_spd_offset_x_tb{"geomag_spd_offset_x_tb", "0"},
        geomag_spd_offset_y_tb{"geomag_spd_offset_y_tb", "0"}, geomag_spd_offset_z_tb{"geomag_spd_offset_z_tb", "0"};
};
inline TdoControls tdo_controls;

// Ellipsoid description of the magnetometer correction (in g).
inline double ellipsoid_maxx = 0, ellipsoid_maxy = 0, ellipsoid_maxz = 0;
inline double max_ellipse_x = 0, max_ellipse_y = 0, max_ellipse_z = 0;
inline double ellipsoid_ratio_xy = 0, ellipsoid_ratio_yz = 0;
inline bool ellipsoid_ratio_xy_bool = false, ellipsoid_ratio_yz_bool = false;
// Whole-split rotation angles.
inline double rotate_correct_x_val = 0, rotate_correct_y_val = 0, rotate_correct_z_val = 0;

// The GPS view's text boxes that a controls file restores.
struct ConGpsBoxes {
    std::string opengl_gps_rotate_x_tb = "0";
    std::string opengl_gps_rotate_y_tb = "0";
    std::string opengl_gps_rotate_z_tb = "0";
    std::string opengl_gps_elevation_ground_offset_tb = "0";
    std::string opengl_gps_altitude_by_depth_and_land_water_level_tb = "0";
    std::string opengl_gps_lighting_const_tb = "0";
};
inline ConGpsBoxes con_gps_boxes;

}  // namespace zark

// ---- The .tdo file: loading, loaded, full timing correction ----
namespace zark {

inline int full_timing_correction = 0;
inline bool loading_tdo = false;
inline bool tdo_loaded = false;

}  // namespace zark
