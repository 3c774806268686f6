// The whole-file magnetometer arrays of the dead-reckoning settings family:
// every n-th data point of the whole recording (decoded in one piece by the
// importer's whole-recording decode), grouped in chunks of
// `all_mag_sphere_data_size` points, each chunk's magnetometer and
// acceleration vectors laid out side by side along one axis, and the flags
// of the chunks shown.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace zark {

struct DrWholeFileArrays {
    std::int64_t kept = 0;         // data points kept (every `stride`-th)
    std::int64_t stride = 1;
    std::int64_t chunk = 1;        // points per chunk
    // 6 floats per kept point: the laid-out vector (x, y, z), then the vector
    // itself (magnetometer plus the hard-iron offsets / 4096; acceleration in g).
    std::vector<float> mag, acc;
    std::vector<float> pressure;   // 1 per kept point
    std::vector<bool> loaded_select;  // 1000 flags: chunks shown
    int axis = -1;                 // axis of the present displacement (0 x, 1 y, 2 z; −1 none)
    double spacing = 0;
    // The selection indicator: one line per chunk above the overview, x = −1
    // + 2k / chunks from y 1.0 to 1.2 (x, y per end), coloured per end
    // (r, g, b, a): green where the chunk is shown, red where it is not.
    std::vector<float> indicator, indicator_colours;
};

// Data points kept from `total` when every `stride`-th is taken.
std::int64_t dr_whole_file_kept(std::int64_t total, std::int64_t stride);

// The arrays from whole-recording rows of `total` data points (3 floats per
// point for the field and the acceleration, 1 for the pressure; shorter rows
// read 0), every `stride`-th point kept, chunks of `chunk` points, not yet
// laid out. The chunk flags: with k = kept / chunk / 10, every
// (chunks / k)-th chunk is shown, only the first when k is 0.
DrWholeFileArrays dr_whole_file_arrays(std::span<const float> mag, std::span<const float> acc,
                                       std::span<const float> pressure, std::int64_t total, std::int64_t stride,
                                       std::int64_t chunk, std::array<double, 3> hard_iron);

// Lays the chunks out: each point's vector displaced along `axis` by its
// chunk index × `spacing`, after the displacement of the previous call is
// taken off.
void all_mag_acc_pressure_spacing_process(DrWholeFileArrays& a, int axis, double spacing);

// The chunks of the kept points (at most the 1000 the flags cover).
std::int64_t dr_whole_file_chunks(const DrWholeFileArrays& a);

// Builds the selection indicator from the chunk flags.
void all_mag_selected_indicators(DrWholeFileArrays& a);

// The arrays of the loaded recording (`defined_total_mag_dr_data` tells
// whether they were built since the last load; cleared when the whole-file
// read fails).
inline DrWholeFileArrays dr_whole_file;

// Reads the analysed recording whole through the importer's decode and
// builds `dr_whole_file` for instance `vis` (its stride rounded up to the
// layout's unit), laid out along x. False, with the arrays emptied, when the
// recording's layout has no whole-file decode or cannot be read.
bool dr_load_all_mag_etc(int vis);

// The indicator of the loaded recording's arrays after a chunk's flag
// changed (instance `vis`, 0-based; nothing while no arrays are built).
void all_mag_selected_indicators(int vis);

}  // namespace zark
