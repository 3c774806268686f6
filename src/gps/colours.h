// The GPS colours: the track's colour per fix (layer 0) and the environment
// colours (layers 1 to 6, one per environment plane), four floats (red,
// green, blue, alpha) per fix (of the first file; the track colours of several
// files cover every file's fixes). They are worked out from a
// colour map: one of the stored maps (map m, entry p at 3 x (1000 m + p)) or
// the designer's dynamic map (entry p at 3p), which the caller hands over, so
// a change of either is followed by rebuilding these.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/channel_matrix.h"
#include "gps/fixes.h"

namespace zark {

class ControlStore;

struct GpsColourMaps {
    std::span<const double> stored;   // every stored map, 1000 entries of 3 doubles each
    std::span<const double> dynamic;   // the designer's map, 1000 entries
};

// What the track's colours are chosen by (the GPS view's colour controls).
struct GpsTrackColourSettings {
    bool colour_by = false;      // "Col" (opengl_gps_colour_by_cb)
    bool dynamic = false;        // "Dynamic colourmap" (opengl_gps_dyn_colourmap_cb)
    int map = 0;                 // opengl_gps_colourmap
    int source = 0;              // opengl_gps_colour: 0 temperature, 1 pressure, 2 smoothed VeDBA, 3 altitude, 4+ plane
    bool link_extremes = false;  // gps_link_extremes
    bool full_range = false;     // "Colour" full range (opengl_gps_colour_full_range)
    std::int64_t range_start = 0, range_stop = 0;  // fix numbers (from 1) of gps_3dwindow_range_start/_stop
    float opacity = 1;                             // gps_v_col_opacity_tb (unreadable: 1)
    std::array<float, 3> default_colour{};         // gps_nv_col_rgb_r_tb … / 255 (unreadable: 0)
    float default_alpha = 1;                       // gps_nv_col_opacity_tb (unreadable: 1)
};
GpsTrackColourSettings gps_track_colour_settings(const ControlStore& c);

// Per fix (of `fixes`) the value the track is coloured by: a channel of the
// split at the last data point carrying the fix's number in channel 19
// (temperature / 100, pressure / 100000, smoothed VeDBA / 4096), the altitude,
// or environment plane source − 4. 0 for a fix no data point carries.
std::vector<double> gps_colouring_values(int source, const GpsFixes& f, std::size_t fixes, const ChannelMatrix& m);

// Track colours, 4 floats per fix. Without "Col" every fix is white and
// opaque (one file). With it every fix takes the default colour, then each fix of the
// range (every fix with the full range) its map colour at
// x = (value − min) / (max − min) over the range (0.5 for a range of 0; a
// value of 0, a value that is
// not a number or an x outside 0..1 gives 0), entry trunc(x × 999) of the
// stored map `map` or of the dynamic map. The range's minimum and maximum are
// returned in `min` and `max`. Without "Link extremes?" no value is gathered,
// so the range's fixes take entry 0.
void colour_gps_track(const GpsTrackColourSettings& s, std::span<const double> values, const GpsColourMaps& maps,
                      std::vector<float>& rgba, double& min, double& max);

// The files of a table of several files: fix i of file k at slab × k + i, and
// each file's plain colour (red, green, blue, 0 to 255).
struct GpsFileColours {
    std::size_t slab = 0;
    std::span<const std::array<int, 3>> colours;
};
// The same for a table of several files (more than one colour in `files`):
// the colours cover every slab (slab × files fixes; `values` are those of the
// first file). Without "Col" each file's fixes take its plain colour / 255
// with alpha `opacity`; with it every fix past the range takes the default
// colour as above. With one file or none this is the call above.
void colour_gps_track(const GpsTrackColourSettings& s, std::span<const double> values, const GpsFileColours& files,
                      const GpsColourMaps& maps, std::vector<float>& rgba, double& min, double& max);

// One environment plane's colour choice (gps_environ_col_combo and
// gps_environ_col_dyn_cb as stored for the plane).
struct GpsEnvironPlaneColour {
    int map = 0;
    bool dynamic = false;
};
// Layer p + 1 of fix i at 4 (p × fixes + i): x = (value − plane minimum) /
// (maximum − minimum), at most 1 (a plane of range 0 gives 0.1), entry
// trunc(x × 999) of the plane's map, alpha `opacity`.
void colour_gps_environ(const GpsFixes& f, std::size_t fixes, std::span<const GpsEnvironPlaneColour> planes,
                        float opacity, const GpsColourMaps& maps, std::vector<float>& rgba);

// The colours in use, rebuilt by the two calls below.
const std::vector<float>& gps_track_colours();
const std::vector<float>& gps_environ_colours();
// The environment planes' colour choices (stored by the "Environ / Behav" page).
std::array<GpsEnvironPlaneColour, kGpsEnvironPlanes>& gps_environ_plane_colours();
// Both emptied (a new track: its fixes no longer match them).
void clear_gps_colours();
// Times each has been rebuilt since start-up.
std::int64_t gps_colour_rebuilds();
std::int64_t gps_environ_colour_rebuilds();

// create_colour_channel_gps_data / create_environ_colourmaps: the colours of
// the first file's fixes from the controls and the split.
void create_colour_channel_gps_data(const ControlStore& c, const GpsColourMaps& maps);
void create_environ_colourmaps(const ControlStore& c, const GpsColourMaps& maps);

}  // namespace zark
