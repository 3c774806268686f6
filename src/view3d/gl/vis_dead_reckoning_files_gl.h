// The other GPS files' fixes over a dead-reckoning track (several GPS files
// loaded), drawn with the track's GPS overlay.
#pragma once

#include "vis/state.h"

namespace zark {

// Draws each run of the instance's other-file fixes as points of the
// overlay's size, every u-th fix (u the overlay's undersampling), in the GPS
// track colours of those fixes (each file's plain colour with the track's
// opacity, blended), leaving out the files set not to be shown. Nothing
// while the overlay's point size is 1 (off).
void draw_dead_reckoning_other_files(const Visualisation& v);

// Runs drawn since the program started (one draw call each), for tests.
long dead_reckoning_other_file_draws();

}  // namespace zark
