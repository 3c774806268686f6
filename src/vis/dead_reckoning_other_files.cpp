/*
 * Gathers the fixes of each GPS file after the first over an instance's range and keeps them per
 * slot, tagged with the build serial. dr_other_files_for_instance turns the instance's range into
 * whole-recording data points, maps the fixes with the build's scene mapping and stores them with
 * keep_dr_other_files. Readers find them through dr_other_files by serial, so a serial held by no
 * slot gets the shared empty set.
 */
#include "vis/dead_reckoning_other_files.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/geometry.h"
#include "core/state.h"
#include "gps/fixes.h"
#include "gps/sync.h"
#include "vis/state.h"

namespace zark {

DrOtherFiles dr_other_file_fixes(const GpsFixes& g, std::int64_t left, std::int64_t right, const DrSceneMapping& m,
                                 bool three_d) {
    DrOtherFiles out;
    // Fewer than two files or an inverted range gives an empty set.
    if (g.file_counts.size() < 2 || right < left) return out;
    // Each file's fixes start at file × slab in the table; a slab of 0 reads the whole table as
    // one slab.
    const std::size_t slab = g.slab > 0 ? static_cast<std::size_t>(g.slab) : g.size();
    const std::vector<GpsFileWindow> windows = gps_file_windows(g, left, right);
    for (std::size_t file = 1; file < windows.size(); ++file) {
        const GpsFileWindow& w = windows[file];
        // No fix inside: none at or after `left`, or the first of them already past `right`.
        if (!w.set || w.stop < w.start || g.data_point[file * slab + static_cast<std::size_t>(w.start)] > right) continue;
        DrOtherFileRun run;
        run.file = static_cast<std::int32_t>(file);
        run.first = file * slab + static_cast<std::size_t>(w.start);
        // A point index: scene holds three doubles per fix.
        run.at = out.scene.size() / 3;
        run.count = static_cast<std::size_t>(w.stop - w.start + 1);
        // A run that would reach past the table is skipped before anything is added.
        if (run.first + run.count > g.size()) continue;
        for (std::size_t k = run.first; k < run.first + run.count; ++k) {
            // Every fix is placed at the scene's lowest altitude; z is kept only for a
            // three-dimensional track.
            const auto p = m.to_scene(g.longitude[k], g.latitude[k], m.alt_min);
            out.scene.insert(out.scene.end(), {p[0], p[1], three_d ? p[2] : 0.0});
        }
        out.runs.push_back(run);
    }
    return out;
}

namespace {
struct KeptOtherFiles {
    std::uint64_t serial = 0;
    DrOtherFiles files;
};
std::array<KeptOtherFiles, kMaxVisualisations>& kept() {
    static std::array<KeptOtherFiles, kMaxVisualisations> slots;
    return slots;
}
}  // namespace

const DrOtherFiles& dr_other_files(std::uint64_t build_serial) {
    static const DrOtherFiles none;
    // Serial 0 never matches a slot; it and any unknown serial get the shared empty set.
    if (build_serial == 0) return none;
    for (const KeptOtherFiles& k : kept())
        if (k.serial == build_serial) return k.files;
    return none;
}

// Replacing a slot's entry means the previous build's serial no longer finds anything.
void keep_dr_other_files(int vis, std::uint64_t build_serial, DrOtherFiles files) {
    if (vis < 0 || vis >= kMaxVisualisations) return;
    kept()[static_cast<std::size_t>(vis)] = {build_serial, std::move(files)};
}

void dr_other_files_for_instance(int vis) {
    if (vis < 0 || vis >= std::min(myVizCreated, kMaxVisualisations)) return;
    const Visualisation& v = myViz[static_cast<std::size_t>(vis)];
    if (v.vis_type != 11) return;
    const DrResult& r = v.dr_built;
    // With the overlay off the slot still gets this serial with an empty set, so an earlier
    // build's fixes are not shown.
    if (!v.dr.overlay_gps) {
        keep_dr_other_files(vis, r.build_serial, {});
        return;
    }
    // The instance's range in whole-recording data points, as the files'
    // fixes are matched to them.
    const std::int64_t split_length = initial_events_per_file > 0 ? initial_events_per_file : target_events;
    // The split's first whole-recording data point, split numbers read as at least 1; the split
    // length falls back to target_events when initial_events_per_file is not positive.
    const std::int64_t base = split_start(std::max(1, current_split), split_length);
    const std::int64_t from = std::min(v.data_start_event, v.data_stop_event);
    const std::int64_t to = std::max(v.data_start_event, v.data_stop_event);
    keep_dr_other_files(vis, r.build_serial, dr_other_file_fixes(gps_fixes(), base + from, base + to, r.mapping, v.dr.three_d));
}

}  // namespace zark
