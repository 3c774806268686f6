/*
 * Loads the whole recording's magnetometer, thinned by a step, into a flat x, y, z list cut into
 * chunks, gathers the chunks marked selected into a short list, and copies one short-listed chunk,
 * shifted along an axis, into the single-sphere work set. load_all_channel_data fills the
 * WholeMagnetometer the other two read; all_mag_send_to_offset_algorithm rebuilds the short list
 * and transfers its first entry. transfer_all_mag_to_single can run again after final_selected
 * changes, sharing its state through multi_sphere_work.
 */
#include "orientation/mag_calibration_multi_sphere.h"

#include <algorithm>

#include "import/state.h"
#include "import/whole_file_decode.h"
#include "orientation/state.h"
#include "platform/ui_port.h"

namespace zark {

bool load_all_channel_data(UiPort& ui, const std::filesystem::path& file, int step, WholeMagnetometer& out) {
    if (!decode_whole_recording_full(file)) {
        ui.show_message(
            "The whole magnetometry of this recording's layout cannot be loaded yet. Please send the file to the "
            "program's maker so that support for its layout can be added.");
        return false;
    }
    // A step below 1 counts as 1; a step of 3 keeps points 0, 3, 6 and so on.
    const std::int64_t k = std::max(step, 1);
    // Bounded by the triples actually in all_mag_array.
    const std::int64_t total = std::min<std::int64_t>(all_arrays_total, static_cast<std::int64_t>(all_mag_array.size() / 3));
    out.points.clear();
    // Room for ceil(total / k) points, e.g. 10 points at step 3 give 4 points, 12 values.
    out.points.reserve(static_cast<std::size_t>((total + k - 1) / k) * 3);
    for (std::int64_t i = 0; i < total; i += k)
        for (int a = 0; a < 3; ++a) out.points.push_back(all_mag_array[static_cast<std::size_t>(i * 3 + a)]);
    out.point_count = static_cast<std::int32_t>(out.points.size() / 3);
    // Chunk size at least 1.
    out.chunk_size = std::max(all_mag_sphere_data_size, 1);
    // Every chunk starts unselected.
    out.selected.assign(static_cast<std::size_t>(out.chunk_count()), 0);
    return out.point_count > 0;
}

void all_mag_send_to_offset_algorithm(const WholeMagnetometer& all) {
    MultiSphereWork& w = multi_sphere_work;
    w.final_selected = 0;
    w.short_list.clear();
    // Flags past the end of `selected` count as unselected.
    for (std::int32_t k = 0; k < all.chunk_count(); ++k)
        if (static_cast<std::size_t>(k) < all.selected.size() && all.selected[static_cast<std::size_t>(k)])
            w.short_list.push_back(k);
    for (std::size_t i = 0; i < w.short_list.size(); ++i) {
        // One zero per short-list entry is appended to each of the three lists.
        all_mag_loaded_select_short_list_which_3d_mag_synth_x.push_back(0);
        all_mag_loaded_select_short_list_which_3d_mag_synth_y.push_back(0);
        all_mag_loaded_select_short_list_which_3d_mag_synth_z.push_back(0);
    }
    transfer_all_mag_to_single(all);
}

std::size_t transfer_all_mag_to_single(const WholeMagnetometer& all) {
    MultiSphereWork& w = multi_sphere_work;
    // A final_selected outside the short list leaves `single` as it is and returns its size.
    if (w.final_selected < 0 || static_cast<std::size_t>(w.final_selected) >= w.short_list.size()) return w.single.size();
    const std::int64_t k = w.short_list[static_cast<std::size_t>(w.final_selected)];
    const std::int64_t size = all.chunk_size;
    const std::int64_t first = k * size;
    // E.g. chunk size 500, 1200 points and chunk 2: first is 1000 and count min(500, 200) = 200.
    const std::int64_t count = std::clamp<std::int64_t>(
        std::min<std::int64_t>(size, all.point_count - first), 0, static_cast<std::int64_t>(all.points.size() / 3) - first);
    // The shift grows with the chunk's index, e.g. chunk 2 with spacing 1.5 moves by 3.0.
    const double shift = static_cast<double>(k) * all.spacing;
    w.single.resize(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>((first + i) * 3);
        MagVec v{all.points[at], all.points[at + 1], all.points[at + 2]};
        // Displaced along the view's axis; z is displaced like x and y.
        (all.displacement_axis == 0 ? v.x : all.displacement_axis == 1 ? v.y : v.z) += shift;
        w.single[static_cast<std::size_t>(i)] = v;
    }
    return w.single.size();
}

}  // namespace zark
