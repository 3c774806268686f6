// The approximate angle channels' block loop built for 256-bit vector registers.
#include "orientation/aav_block.h"
#include "orientation/angle_channels_block.h"

namespace zark {

// Picks the block routine for this source and the form's fold, then runs it over the n points of
// ys and xs into dest, passing on the form's degrees per radian and scale and the margin; returns
// what that routine returns.
std::int64_t approximate_angle_channels_wide(AngleSource source, const double* ys, const double* xs, std::int64_t n,
                                             const AngleChannelForm& form, double margin, std::int32_t* dest) {
    return approximate_angle_block(source, form.fold)(ys, xs, n, form.degrees_per_radian, form.scale, margin, dest);
}

// Passes straight to aav_run over len points of the run's rows.
void aav_points_wide(std::int64_t len, const AavRun& rows, std::int32_t* dest) { aav_run(len, rows, dest); }

// Passes straight to direction_cosines_run and returns its result unchanged.
bool direction_cosines_wide(const double* x, const double* y, const double* z, std::int64_t step, std::int64_t len,
                            double* cosines) {
    return direction_cosines_run(x, y, z, step, len, cosines);
}

}  // namespace zark
