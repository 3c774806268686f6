// The rows of display2d/per_load_arrays.h in allocation order.
#include "display2d/per_load_arrays.h"

namespace zark::display2d_arrays {
namespace {

constexpr const ArraySpec* kRows[] = {
    &colourscheme_2d_array, &colourscheme_2d_array_defaults, &averaging_multiplier, &histogram_array,
};

}  // namespace

const PerLoadPart& part() {
    static constexpr PerLoadPart kPart{kRows};
    return kPart;
}

}  // namespace zark::display2d_arrays
