// The fixes of the other GPS files laid over a dead-reckoning track: when
// several GPS files are loaded, the first file's fixes are the track's own
// overlay and every other file's fixes over the same stretch of time are shown
// beside them, in the scene of the track, each file in its own colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "vis/dead_reckoning_types.h"

namespace zark {

struct GpsFixes;

// One run per file, the fixes in scene coordinates as the overlay's. `first`
// is the run's first fix in the fix table (file × slab + its first fix in the
// file), where its colours are found.
struct DrOtherFileRun {
    std::int32_t file = 0;
    std::size_t first = 0;
    std::size_t at = 0;     // its first point in `scene`
    std::size_t count = 0;
};
struct DrOtherFiles {
    std::vector<double> scene;  // x, y, z per fix, run after run
    std::vector<DrOtherFileRun> runs;
};

// For each file after the first that has fixes matched (by the whole-file
// synchronisation) to whole-recording data points in [left, right]: its fixes
// from the first at or after `left` to the last at or before `right`, mapped
// by `m` as the overlay's fixes are (at the floor's height of a
// three-dimensional track, at 0 in a flat one). Nothing with one file or none.
DrOtherFiles dr_other_file_fixes(const GpsFixes& g, std::int64_t left, std::int64_t right, const DrSceneMapping& m,
                                 bool three_d);

// The other files' fixes for instance `vis` (0-based) after its build: over
// its range of the loaded split, while its GPS overlay is on; none otherwise.
void dr_other_files_for_instance(int vis);

// The other files' fixes kept for the build numbered `build_serial`
// (DrResult::build_serial), and keeping them for it in slot `vis`. A build
// that has none (or was replaced by a later build) finds an empty set.
const DrOtherFiles& dr_other_files(std::uint64_t build_serial);
void keep_dr_other_files(int vis, std::uint64_t build_serial, DrOtherFiles files);

}  // namespace zark
