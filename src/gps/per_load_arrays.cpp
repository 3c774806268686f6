// The rows of gps/per_load_arrays.h in allocation order.
#include "gps/per_load_arrays.h"

namespace zark::gps_arrays {
namespace {

constexpr const ArraySpec* kRows[] = {
    &vedba_gps_spd_plot_data_colour, &vedba_gps_spd_plot_data, &new_3d_data_array_gps,
    &new_3d_data_array_shadow_gps, &dr_bearing_range_error_data, &new_3d_data_array_gps_colour,
    &dr_bearing_range_error_data_colour,
};

}  // namespace

const PerLoadPart& part() {
    static constexpr PerLoadPart kPart{kRows};
    return kPart;
}

}  // namespace zark::gps_arrays
