// The GPS track (type 9): the loaded fixes in a box of ±1 with the aspect of
// longitude to latitude kept, heights above the lowest fix, and the track's
// shadow on the ground plane.
#pragma once

#include <cstdint>
#include <span>

#include "vis/state.h"

namespace zark {

struct GpsTrackInputs {
    std::span<const double> longitude, latitude, altitude;  // every fix of the first file
    // Fix numbers (from 1) of the first and last fix inside the instance's
    // range; 0 when the range holds no fix.
    std::int32_t first_fix = 0, last_fix = 0;
};

// Extents of a set of fixes; a range of 0 is widened (0.01 degrees, 1 metre).
struct GpsExtents {
    double lon_min = 0, lon_max = 0, lat_min = 0, lat_max = 0, alt_min = 0, alt_max = 0;
    double lon_range() const;
    double lat_range() const;
    double alt_range() const;
};

// Builds the track of `v` into v.buffers.points, colours and shadow
// (gps_count points) and sets the extents of all fixes and the aspect
// factors (gps_long_fact, gps_lat_fact, longitude_min …).
void create_gps_graph_arrays_new_vis(Visualisation& v, const GpsTrackInputs& in);

// The track of live instance `vis` from the loaded fixes, in the GPS track
// colours when they have been worked out (gps/colours.h).
void create_gps_graph_arrays_new_vis(int vis);

// The instance's points take the colours of their fixes from `rgba` (4
// floats per fix of the first file); points past its end keep theirs.
void apply_gps_track_colours(Visualisation& v, std::span<const float> rgba);
// Every live GPS track in the GPS track colours in use.
void recolour_gps_tracks();

}  // namespace zark
