// Dead reckoning over the loaded split: the instance builder of type 11, the
// whole-split export array, the continuous split-by-split reckoning, the
// curtain shading and the whole-file magnetometer arrays of its settings family.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vis/dead_reckoning.h"
#include "vis/state.h"

namespace zark {

// The GPS fixes the builder reckons against, read from the GPS per-fix table
// in use: the fixes of its first file, the ones the split synchronisation
// numbers in channel 19 (fix + 1). Empty while no GPS data are loaded (the
// builder then reckons without correction).
std::vector<DrFix> dr_fixes_loaded();

// Inputs of the builder from the loaded split for instance `v`, reckoning
// against `fixes` (which must outlive the inputs).
DrInputs dr_inputs_from_load(const Visualisation& v, std::span<const DrFix> fixes);

// Builds instance `vis` (0-based) from the loaded split; nothing when the
// instance is not a live, active dead-reckoning instance or while a
// continuous export economises its redraws. Ends by rebuilding the export
// array and the rose plot of the next slot, when that slot holds an instance.
void create_dead_reckoned_arrays_new_vis(int vis);

// The slot whose rose plot follows a build of `vis`: vis + 1 when an instance
// lives there, −1 otherwise (never past the last slot).
int dr_rose_plot_slot_after(int vis);

// Rebuilds the split's export array (`new_3d_dr_array_export`) from instance
// `vis`'s track; clears it to the sentinels.
void dr_main_array_and_transfer_long_lat_alt(int vis);
void dr_clear_main_array(int vis);
// The split's export array (longitude, latitude, altitude, flag per data
// point) once a live dead-reckoning instance has built its track; empty
// before (no track to save).
std::span<const double> dr_export_positions();

// Fills the process-wide turning-point markers (show_turning_points_x, _y,
// _z, _at_dp and the flagged data points below) from instance `vis`'s track
// and the turning points found in its range; empties them first.
void dr_show_turning_points(int vis);
// The data points flagged as turning points that the markers show.
const std::vector<std::int32_t>& show_turning_points_label();

inline constexpr const char* kDrContinuousMessage =
    "Please ensure the end of the current dead-reckoned track is more than 75% through the split in order for its "
    "coordinates to be passed onto subsequent splits";

// "Continuous calc of DR from this point and export to split ": hands the
// track's position at 75% of the split on as the next split's start and asks
// the loop for the split export of the run (`dr_continuous_export_request`),
// from the loaded split, which becomes the instance's first split, to the
// instance's target split. Refused, with the message above, when the track
// ends before 75% of the split or has no position there. Returns whether it ran.
bool continuous_calc_and_export_to_split_x_dr(int vis, bool continuous_run);

// The curtain shading of the split (`new_3d_undulation_array`), one value
// 0.8 … 1.0 per data point. Creating it fixes its length, the split length
// of that moment; its six sines a point are worked out at its first read,
// so a load whose curtains are never drawn does not pay for them.
void create_new_3d_undulation_array();
const ShadingValues& new_3d_undulation_array();

}  // namespace zark
