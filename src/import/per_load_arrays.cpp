// The rows of import/per_load_arrays.h in allocation order.
#include "import/per_load_arrays.h"

namespace zark::import_arrays {
namespace {

constexpr const ArraySpec* kRows[] = {
    &burst_data, &behavioural_cascade_array, &global_bitwise_matrix, &split_list, &file_recovery_pair, &main_array,
};

}  // namespace

const PerLoadPart& part() {
    static constexpr PerLoadPart kPart{kRows};
    return kPart;
}

}  // namespace zark::import_arrays
