/*
 * Restores the GPS view's boxes from a controls file into the shared con_gps_boxes record; besides
 * copying the texts, the ground offset's text is also parsed into its numeric global.
 */
#include "settings/con_gps_boxes.h"

#include <algorithm>

#include "core/text_number.h"
#include "gps/scene.h"
#include "gps/state.h"
#include "settings/tdo_pending.h"

namespace zark {

namespace {
// The scene track follows the restored ground offset and water level.
void rebuild_gps_scene() {
    log_settings_step("create_gps_3d_array_data");
    create_gps_3d_array_data();
}
}  // namespace

void restore_con_gps_boxes(const ConGpsBoxes& f) {
    ConGpsBoxes& b = con_gps_boxes;
    b.opengl_gps_rotate_x_tb = f.opengl_gps_rotate_x_tb;
    b.opengl_gps_rotate_y_tb = f.opengl_gps_rotate_y_tb;
    b.opengl_gps_rotate_z_tb = f.opengl_gps_rotate_z_tb;
    b.opengl_gps_elevation_ground_offset_tb = f.opengl_gps_elevation_ground_offset_tb;
    const std::int64_t ground = parse_integer(f.opengl_gps_elevation_ground_offset_tb).value_or(0);
    // parse_integer yields 64 bits, so the value is clamped before the int cast: text of
    // 5000000000 gives 2147483647 rather than a wrapped value.
    opengl_gps_elevation_ground_offset_tb_val = static_cast<int>(std::clamp<std::int64_t>(ground, INT32_MIN, INT32_MAX));
    // This first rebuild runs before the water-level box is written, so it sees the new ground
    // offset with the previous water level.
    rebuild_gps_scene();
    b.opengl_gps_altitude_by_depth_and_land_water_level_tb = f.opengl_gps_altitude_by_depth_and_land_water_level_tb;
    rebuild_gps_scene();
    b.opengl_gps_lighting_const_tb = f.opengl_gps_lighting_const_tb;
}

}  // namespace zark
