// Ground under the track, in four steps: a regular grid of points over the
// track is written for the outside elevation service ("GPS_Grid_data_" files);
// the service's answer, brought back by the user, becomes the elevation file
// ("elev_..._data_.csv"); "Preload elevation data" reads that file into the
// elevation grid; and the grid becomes a triangle mesh with its colours, sea
// noise, water level, ground offset and light gradient.
//
// The readers are pure functions of the file's text that say what is wrong
// with a clear message and change nothing then; the state functions work on
// the globals of gps/state.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/random15.h"

namespace zark {

class ControlStore;
class UiPort;

struct ElevationLimits {
    double long_min = 0, long_max = 0, lat_min = 0, lat_max = 0;
};

// ---- Grid files for the elevation service ----

// Points a grid file holds at most (what the service takes in one upload).
inline constexpr std::size_t kGridPointsPerFile = 250'001;
// Divisions a grid may have along an axis.
inline constexpr int kGridMaxDivisions = 4000;

// The texts of the grid files: "Longitude<TAB>Latitude", then a point a line
// (longitude, tab, latitude, 8 significant digits), latitude-major over
// (dlat + 1) x (dlong + 1) points, a new file after every `per_file` points.
std::vector<std::string> gps_grid_file_texts(const ElevationLimits& box, int dlong, int dlat,
                                             std::size_t per_file = kGridPointsPerFile);
// The name of grid file n: "GPS_Grid_data_" + name + "_" + n + ".txt".
std::string gps_grid_file_name(std::string_view split_name, int n);
// The name of the elevation file: "elev_" + name + "_data_" + ".csv".
std::string elevation_file_name(std::string_view split_name);

struct GridPointsRead {
    std::vector<double> longitude, latitude;
    std::string error;  // empty when read
};
// A grid file read back: its header, then two numbers a line.
GridPointsRead read_gps_grid_points(std::string_view text);

// ---- The service's answer made into the elevation file ----

struct ElevationCsvMade {
    std::string text;   // the whole elevation file
    std::size_t records = 0;
    std::string error;  // empty when made
};
// Lines 1 and 2 of the elevation file (the grid's rows and columns, the
// limits), then a line per record of the answer: its first line skipped,
// the rest read as fields each ending at a tab, five to a record; fields 2,
// 3 and 4 (the height; empty gives 0) joined by commas.
ElevationCsvMade make_elevation_csv(std::string_view answer, int nlat, int nlong, const ElevationLimits& box);

// ---- The elevation file read ----

// Grid points an elevation file may hold (a grid of 4000 x 4000).
inline constexpr std::int64_t kElevationMaxPoints = 16'000'000;
inline constexpr std::uint64_t kElevationFileMaxBytes = std::uint64_t{1} << 30;

struct ElevationRead {
    int nlat = 0, nlong = 0;
    ElevationLimits box;
    std::vector<double> heights;  // row r (latitude), column c (longitude) at r x nlong + c
    std::int64_t numeric_lines = 0;
    std::string error;    // empty when read; otherwise nothing is to be changed
    std::string warning;  // read, but the user should know (lines after the grid)
};
ElevationRead read_elevation_csv(std::string_view text);

// ---- The mesh ----

struct ElevationMesh {
    std::vector<double> vertices;  // 6 vertices x (x, y, z) per quad
    std::vector<double> colours;   // 6 vertices x (red, green, blue, alpha) per quad
    int vertex_count = 0;
    int step = 0;                  // the grid step used
};
// Quads a mesh may hold (about 670 MB of vertices and colours): a finer step
// over a large grid is widened until the mesh fits.
inline constexpr std::size_t kElevationMaxQuads = 2'000'000;
// Quads every `step` rows and columns of the grid (lower row r, left column
// c, while r < nlat - step and c < nlong - step), two triangles each; x
// narrowed by the cosine of the quad's lower row's latitude, z the height
// scaled to 0 .. 0.2 between the truncated extremes (0 when they are equal).
ElevationMesh create_elevation_mesh(const std::vector<double>& heights, int nlat, int nlong, int step,
                                    double lat_min_deg, double lat_max_deg,
                                    std::size_t max_quads = kElevationMaxQuads);

// Sea noise of one grid point: roughness x (0 .. 32767) / 32767 / 20 metres.
double elevation_sea_noise(int roughness, Random15& rng);
// Every height restored from `backup`; a height below `level`, and every
// height of exactly 0 (the sea), replaced by sea noise.
void apply_water_level(std::vector<double>& heights, const std::vector<double>& backup, int level, int roughness,
                       Random15& rng);

// ---- On the program's state ----

// The generator of the sea noise (its own, so other users of random numbers
// never change the terrain).
Random15& elevation_noise_engine();

// The mesh of the grid in use with step `elevation_sub_sample` (widened, and
// the step set to it, when the mesh would not fit), the limits
// from the latitude boxes; then the heights saved as loaded and the sea
// noise laid on the heights of exactly 0.
void create_elevation_matrix(ControlStore& c);
// The water level from its box (not a number: 0, written back): heights
// restored, those below it (and the sea) given sea noise. The mesh is kept.
void elevation_adjust_sea_roughness(ControlStore& c);

// "Process - generate GPS grid": spans, aspect and latitude divisions.
// False (with the message) when the limits or divisions are unusable.
bool gps_visualiser_prepare_process(ControlStore& c, UiPort& ui);
// "Add percentage increase to limits".
void gps_visualiser_prepare_percentage_increase(ControlStore& c);
// "Create file for GPS Visualiser website": the grid files into the output
// folder (`textBox3`, else the home folder). True when written.
bool gps_visualiser_create_file(ControlStore& c, UiPort& ui);
// "Reload file from GPS Visualiser site and create final elevation file".
bool gps_visualiser_reload_file_create_elevation_file(ControlStore& c, UiPort& ui);
// "Preload elevation data": reads the chosen elevation file into the grid,
// fills and disables the limit boxes, sets the view's defaults and builds the
// mesh. `console` receives a progress line every 100000 grid points.
bool preload_elevation_data_click(ControlStore& c, UiPort& ui,
                                  const std::function<void(std::string_view)>& console = {});

// The folder the grid and elevation files go to: `textBox3` when it names a
// folder, otherwise the home folder.
std::filesystem::path gps_output_folder(const ControlStore& c);

}  // namespace zark
