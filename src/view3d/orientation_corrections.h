// The 3D view's rotation-correction instance: its stored rotations are those
// of orientation/rotation_correction.h (one path with the main window's); the
// fly-wire vectors turned by the instance's angles.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "orientation/rotation_correction.h"

namespace zark {

// The fly-wire vectors (x, y, z per data point) turned by yaw, pitch and
// roll in degrees, into a list of the same length as `source` (a trailing
// partial vector stays zero).
std::vector<float> rotate_flywire_vectors(std::span<const float> source, const std::array<double, 3>& angles_degrees);

}  // namespace zark
