// The fixes of the other GPS files laid over a dead-reckoning track: when
// several GPS files are loaded, the first file's fixes are the track's own
// overlay and every other file's fixes over the same stretch of time are shown
// beside them, in the scene of the track, each file in its own colours.
#pragma once

#include <cstdint>

#include "vis/dead_reckoning_types.h"

namespace zark {

struct GpsFixes;

// For each file after the first that has fixes matched (by the whole-file
// synchronisation) to whole-recording data points in [left, right]: its fixes
// from the first at or after `left` to the last at or before `right`, mapped
// by `m` as the overlay's fixes are (at the floor's height of a
// three-dimensional track, at 0 in a flat one). Nothing with one file or none.
DrOtherFiles dr_other_file_fixes(const GpsFixes& g, std::int64_t left, std::int64_t right, const DrSceneMapping& m,
                                 bool three_d);

// The other files' fixes for instance `vis` (0-based) after its build: over
// its range of the loaded split, while its GPS overlay is on; emptied
// otherwise.
void dr_other_files_for_instance(int vis);

}  // namespace zark
