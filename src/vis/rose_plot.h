// The rose plot (type 7): headings of the instance's range binned into
// sectors per Marked Event layer, with circular and axial means; as the
// bearing-error rose of a dead-reckoning instance it bins the bearing errors
// of the track's corrections by the reckoned bearing.
#pragma once

#include <span>

#include "vis/dead_reckoning_types.h"
#include "vis/dot_plot.h"
#include "vis/state.h"

namespace zark {

// Mean direction (degrees, 0 … < 360) and length of unit vectors whose sine
// and cosine sums, divided by their count, are `p` and `q`. No vector (or
// vectors that cancel out) gives direction 0 and length 0.
struct RoseMean {
    double angle = 0, length = 0;
};
RoseMean rose_mean_of(double p, double q);

// Half-sector (0 … 2n − 1) of a heading in degrees for n sectors: headings
// of 360 or more and negative ones wrap round the circle.
int rose_half_sector(double heading, int sectors);

// Builds the rose of `v` over its range: the folded sectors (0 … 1) of the
// ten layers at the start of v.buffers.points (layer L, sector j at
// L × rose_bins + j), the per-point half-sectors, the layer maxima and
// totals, and the means. `corrections` are those of the dead-reckoning
// instance a bearing-error rose belongs to (unused by a plain rose).
void create_rose_plot_new_vis(Visualisation& v, const DotPlotInputs& in, std::span<const DrCorrection> corrections);

// The rose of live instance `vis` over the loaded split.
void create_rose_plot_new_vis(int vis);

}  // namespace zark
