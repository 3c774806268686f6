// The view's per-load arrays, which the application hands to the loop's
// allocation step (the loop does not see the view; the rows' places keep the
// program's allocation order whole).
#pragma once

#include <vector>

#include "core/per_load_arrays.h"

namespace zark {

// The 3D view's and the 2D display's rows.
std::vector<PerLoadPart> view_per_load_parts();

// The program's whole table: the logic's rows and the view's.
PerLoadTable program_per_load_table();

}  // namespace zark
