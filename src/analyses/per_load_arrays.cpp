// The rows of analyses/per_load_arrays.h in allocation order.
#include "analyses/per_load_arrays.h"

namespace zark::analyses_arrays {
namespace {

// Listed by ascending place number, 173 to 231, the order part() hands to the allocation step.
constexpr const ArraySpec* kRows[] = {
    &brain_data_thresholds, &fft_integral_normalised, &brain_data_connections_amount, &brain_data,
    &brain_data_connections, &brain_data_link_age, &brain_data_weights, &centroids_time_and_pressure_array,
    &centroids_array_col, &centroids_array, &vicon_data,
};

}  // namespace

const PerLoadPart& part() {
    // Built at compile time and shared by every call; the reference stays valid for the whole
    // program.
    static constexpr PerLoadPart kPart{kRows};
    return kPart;
}

}  // namespace zark::analyses_arrays
