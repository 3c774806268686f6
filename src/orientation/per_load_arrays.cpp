// The rows of orientation/per_load_arrays.h in allocation order.
#include "orientation/per_load_arrays.h"

namespace zark::orientation_arrays {
namespace {

constexpr const ArraySpec* kRows[] = {
    &cos_heading, &sin_heading, &global_rotation_matrix, &global_rotation_matrix_marked_event_value, &mag_sphere_synth, &shs_orientation_array, &pitch_heading_temp, &cumulative_heading,
    &mag_heading_array,
};

}  // namespace

const PerLoadPart& part() {
    static constexpr PerLoadPart kPart{kRows};
    return kPart;
}

}  // namespace zark::orientation_arrays
