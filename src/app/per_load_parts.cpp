/*
 * Lists the 3D view's rows before the 2D display's, and builds the whole table from them with
 * per_load_table.
 */
#include "app/per_load_parts.h"

#include "display2d/per_load_arrays.h"
#include "loop/allocation.h"
#include "view3d/per_load_arrays.h"

namespace zark {

std::vector<PerLoadPart> view_per_load_parts() { return {view3d_arrays::part(), display2d_arrays::part()}; }

PerLoadTable program_per_load_table() { return per_load_table(view_per_load_parts()); }

}  // namespace zark
