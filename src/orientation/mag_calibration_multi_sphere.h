// The multi-sphere correction over the whole recording's magnetometer: the
// recording's magnetometer (every k-th point), cut into chunks that the
// full-magnetometry view shows side by side; the chunks the user chose are
// listed, each gets a synthetic-sphere centre, and the chunk being worked on
// is copied out with its displacement.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "orientation/mag_calibration.h"

namespace zark {

class UiPort;

// What the full-magnetometry view holds of the recording's magnetometer.
struct WholeMagnetometer {
    std::vector<float> points;              // all_mag_array: x, y, z per point kept
    std::int32_t point_count = 0;           // all_mag_point_count
    std::int32_t chunk_size = 200000;       // all_mag_sphere_data_size
    float spacing = 0;                      // all_mag_spacing: displacement between chunks
    std::int32_t displacement_axis = 0;     // all_mag_displacement_axis: 0 x, 1 y, 2 z
    std::vector<std::uint8_t> selected;     // all_mag_loaded_select: one flag per chunk
    std::int32_t chunk_count() const {
        return chunk_size > 0 ? static_cast<std::int32_t>((point_count + chunk_size - 1) / chunk_size) : 0;
    }
};

// `load_all_channel_data`: the analysed recording decoded whole, every
// `step`-th point of its magnetometer kept. Layouts without a whole-recording
// decoder get a message and nothing is loaded; returns whether points were.
bool load_all_channel_data(UiPort& ui, const std::filesystem::path& file, int step, WholeMagnetometer& out);

// The chunks chosen, the entry worked on and the chunk copied out
// (all_mag_loaded_select_short_list, all_mag_final_selected,
// all_mag_array_single).
struct MultiSphereWork {
    std::vector<std::int32_t> short_list;
    std::int32_t final_selected = 0;
    std::vector<MagVec> single;
};
inline MultiSphereWork multi_sphere_work;

// `all_mag_send_to_offset_algorithm`: lists the chosen chunks in ascending
// order, appends one centre (0, 0, 0) per entry to the three centre lists
// (centres already there stay in front), and copies out entry 0.
void all_mag_send_to_offset_algorithm(const WholeMagnetometer& all);

// `transfer_all_mag_to_single`: the chunk of the short list's entry
// `final_selected` copied out, displaced along the view's axis by its number
// times the spacing (along z too). Returns its size.
std::size_t transfer_all_mag_to_single(const WholeMagnetometer& all);

}  // namespace zark
