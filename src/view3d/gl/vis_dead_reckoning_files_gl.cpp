/*
 * Draws, over a dead-reckoning track, the fixes of the other loaded GPS files. For each run in the
 * instance's other-file table, it skips disabled files and runs whose colour or scene slices lie
 * outside their arrays. It then draws every u-th fix as blended points through strided client
 * arrays and counts each run drawn.
 */
#include "view3d/gl/vis_dead_reckoning_files_gl.h"

#include <GL/gl.h>

#include <algorithm>

#include "gps/colours.h"
#include "gps/fixes.h"
#include "view3d/dead_reckoning_layers.h"
#include "vis/dead_reckoning_other_files.h"

namespace zark {

namespace {
long other_file_draws = 0;
}  // namespace

void draw_dead_reckoning_other_files(const Visualisation& v) {
    const DrOtherFiles& o = dr_other_files(v.dr_built.build_serial);
    // A point size of 1 or less is the overlay's off state.
    if (o.runs.empty() || v.dr.gps_point_size <= 1) return;
    // Colours of every file's fixes, at the fixes' places in the fix table.
    const std::vector<float>& colours = gps_track_colours();
    const GpsFixes& g = gps_fixes();
    const auto u = static_cast<std::size_t>(std::max(v.dr.gps_undersample, 1));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPointSize(static_cast<float>(std::clamp(v.dr.gps_point_size, 1, 10)));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    for (const DrOtherFileRun& run : o.runs) {
        const auto file = static_cast<std::size_t>(run.file);
        // A file beyond the enabled table is still drawn.
        if (file < g.file_enabled.size() && g.file_enabled[file] == 0) continue;
        // Colours worked out for another table (or not yet) are not used.
        if (4 * (run.first + run.count) > colours.size() || 3 * (run.at + run.count) > o.scene.size()) continue;
        const int count = dr_overlay_count(static_cast<int>(run.count), static_cast<int>(u));
        // A stride of u vertices steps over u − 1 fixes: u = 3 gives 72 bytes.
        glVertexPointer(3, GL_DOUBLE, static_cast<GLsizei>(3 * sizeof(double) * u), o.scene.data() + 3 * run.at);
        glColorPointer(4, GL_FLOAT, static_cast<GLsizei>(4 * sizeof(float) * u), colours.data() + 4 * run.first);
        glDrawArrays(GL_POINTS, 0, count);
        ++other_file_draws;
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPointSize(1);
    glDisable(GL_BLEND);
}

long dead_reckoning_other_file_draws() { return other_file_draws; }

}  // namespace zark
