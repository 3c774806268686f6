// Statistics of the derived channels between the two white lines, for the
// read-outs.
#pragma once

namespace zark {

// Sums, means, variances, pressure extremes, point values at the lines and the
// circular mean heading over the interval between the white lines (from the
// later of the first line and the acceleration smoothing width). An empty
// interval gives zeros.
void calculate_vedba_sum();

}  // namespace zark
