// The other GPS files' fixes laid over a dead-reckoning track: each file after
// the first contributes the fixes the whole-file synchronisation matched to
// data points inside the range, mapped as the overlay's fixes are.
#include <gtest/gtest.h>

#include <vector>

#include "gps/fixes.h"
#include "vis/dead_reckoning_other_files.h"

namespace zark {
namespace {

// Three files in slabs of 4: the first (the track's own), a second matched
// at data points 50 … 350, a third at 400 and 500, with a fix never matched.
GpsFixes three_files() {
    // Slots are laid out in slabs of 4 per file; with file counts {4, 4, 3}, file 3 fills slots 8
    // … 10, and slot 11 is only slab padding.
    GpsFixes f;
    f.resize(12);
    f.slab = 4;
    f.file_counts = {4, 4, 3};
    // A data point of -1 marks a fix the synchronisation never matched; slot 9 is one inside file
    // 3, so it must never appear in a run.
    const std::int64_t at[12] = {0, 100, 200, 300, 50, 150, 250, 350, 400, -1, 500, -1};
    for (std::size_t k = 0; k < 12; ++k) {
        f.longitude[k] = 10.0 + 0.001 * static_cast<double>(k);
        f.latitude[k] = 50.0 - 0.002 * static_cast<double>(k);
        f.altitude[k] = 5.0 * static_cast<double>(k);
        f.data_point[k] = at[k];
    }
    return f;
}

DrSceneMapping a_mapping() {
    DrSceneMapping m;
    m.lon_min = 9.99, m.lon_max = 10.02, m.lat_min = 49.97, m.lat_max = 50.01;
    m.alt_min = -2, m.alt_max = 8;
    m.lon_mid = 10.005;
    m.vertical = 0.6;
    return m;
}

TEST(DrOtherFiles, EachLaterFileGivesItsFixesInsideTheRange) {
    struct Run {
        std::int32_t file;
        std::size_t first, count;
    };
    struct Case {
        const char* what;
        std::int64_t left, right;
        std::vector<Run> runs;
    };
    // Runs name slot indices. For 150 … 400, file 2 matches 150, 250 and 350 (slots 5 … 7, count
    // 3) and file 3 matches 400 (slot 8), so both ends count. File 1's fix at 0 never shows, even
    // in −50 … 40.
    const Case cases[] = {
        {"the whole recording: every matched fix of files 2 and 3", 0, 1000, {{1, 4, 4}, {2, 8, 3}}},
        {"a window inside file 2", 100, 300, {{1, 5, 2}}},
        {"the window's ends are included", 150, 400, {{1, 5, 3}, {2, 8, 1}}},
        {"file 3's fixes all after the window, file 2's all before", 360, 390, {}},
        {"nothing before the first fix", -50, 40, {}},
        {"an empty range", 300, 200, {}},
    };
    const GpsFixes g = three_files();
    const DrSceneMapping m = a_mapping();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case runs in 3D and flat; the runs must match in both, and only z differs.
        for (const bool three_d : {true, false}) {
            const DrOtherFiles o = dr_other_file_fixes(g, c.left, c.right, m, three_d);
            ASSERT_EQ(o.runs.size(), c.runs.size());
            // Each run's `at` must equal the sum of the earlier runs' counts; its triples start at
            // scene index 3 × at.
            std::size_t at = 0;
            for (std::size_t r = 0; r < c.runs.size(); ++r) {
                EXPECT_EQ(o.runs[r].file, c.runs[r].file);
                EXPECT_EQ(o.runs[r].first, c.runs[r].first);
                EXPECT_EQ(o.runs[r].count, c.runs[r].count);
                EXPECT_EQ(o.runs[r].at, at);
                for (std::size_t k = 0; k < c.runs[r].count; ++k) {
                    const std::size_t fix = c.runs[r].first + k;
                    // The expected point ignores the fix's own altitude and uses alt_min, so every
                    // fix sits on the floor.
                    const auto p = m.to_scene(g.longitude[fix], g.latitude[fix], m.alt_min);
                    const double* q = o.scene.data() + 3 * (at + k);
                    EXPECT_EQ(q[0], p[0]) << fix;
                    EXPECT_EQ(q[1], p[1]) << fix;
                    EXPECT_EQ(q[2], three_d ? p[2] : 0.0) << "on the floor, or at 0 when flat";
                }
                at += c.runs[r].count;
            }
            EXPECT_EQ(o.scene.size(), 3 * at);
        }
    }
}

TEST(DrOtherFiles, OneFileHasNoOthers) {
    GpsFixes f;
    f.resize(3);
    f.slab = 3;
    f.file_counts = {3};
    for (std::size_t k = 0; k < 3; ++k) f.data_point[k] = static_cast<std::int64_t>(10 * k);
    EXPECT_TRUE(dr_other_file_fixes(f, 0, 100, a_mapping(), true).runs.empty());
    // Both a single file and an empty GpsFixes must give no runs.
    EXPECT_TRUE(dr_other_file_fixes(GpsFixes{}, 0, 100, a_mapping(), true).runs.empty());
}

}  // namespace
}  // namespace zark
