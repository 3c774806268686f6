// The acceleration's derived rows worked out on a thread beside the
// magnetometer's smoothing and heading give what the two give one after the
// other with one thread: every channel row, every per-load array, the range
// of the smoothed VeDBA, the follow-up steps and the notices in the order
// they were announced.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "load_snapshot.h"
#include "loop_fixture.h"

#include "app/per_load_parts.h"
#include "channels/dynamic_acceleration.h"
#include "channels/later_steps.h"
#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/display_state.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "core/point_blocks.h"

namespace zark::test {
namespace {

struct LoadResult {
    std::vector<std::vector<std::int32_t>> rows;  // by channel
    ArenaBytes arrays;
    NoticeLog notices;
    std::array<int, kLaterStepCount> step_runs{};
    double vedba_smoothed_max = 0, vedba_smoothed_min = 0;
    int beside = 0;  // recalc_vedba runs whose acceleration arithmetic ran beside
};

// How the acceleration is recomputed after the load.
struct Recompute {
    bool again = false;  // recalc_vedba once more after the load, every part asked for
    int passes = 1;      // smoothing passes of the acceleration and the VeDBA
};

class AccelerationBeside : public LoopTest {
protected:
    GivenControlsScope given{controls};

    void TearDown() override {
        set_point_block_threads(0);
        for (int row : {passes_row::acceleration, passes_row::vedba})
            _3d_2d_amp_offs_sliders[static_cast<std::size_t>(row)][31] = 1;
        LoopTest::TearDown();
    }

    // A logger rocking forward and back and turning: acceleration that moves
    // along three axes (with jolts that reach the 16-bit limits) and a field
    // that turns about it, so every row of both branches holds values of its
    // own.
    void choose_moving_recording(std::int64_t points) {
        RecordFormat am;
        am.mag = true;
        const auto time = steady_time(9, 0, 0, 16);
        LoggerFile file;
        file.command_for(am);
        file.records(am, points, [&](std::int64_t i) {
            const double t = static_cast<double>(i);
            PointValues v;
            const bool jolt = i % 997 == 0;
            v.acc = {static_cast<std::int16_t>(jolt ? 32767 : std::lround(300 * std::sin(t * 0.031) + 37 * (i % 7))),
                     static_cast<std::int16_t>(std::lround(400 * std::sin(t * 0.0071))),
                     static_cast<std::int16_t>(jolt ? -32768 : std::lround(-900 + 300 * std::sin(t * 0.0043)))};
            const double psi = t * 0.002, dip = 1.0;
            v.mag = {static_cast<std::int16_t>(std::lround(1000 * std::cos(psi) * std::cos(dip))),
                     static_cast<std::int16_t>(std::lround(1000 * std::sin(dip))),
                     static_cast<std::int16_t>(std::lround(-1000 * std::sin(psi) * std::cos(dip)))};
            v.t = time(i);
            return v;
        });
        choose_written_recording(file, 1000000, "moving.txt");
    }

    LoadResult load(int threads, const Recompute& recompute) {
        SetUp();
        set_point_block_threads(threads);
        for (int row : {passes_row::acceleration, passes_row::vedba})
            _3d_2d_amp_offs_sliders[static_cast<std::size_t>(row)][31] = 1;
        LoadResult r;
        std::vector<Notifications::Subscription> subs = log_notices(r.notices);
        reset_later_step_counts();
        const int beside_before = acceleration_beside_runs();
        choose_moving_recording(60000);
        AnalysisLoop loop(ports());
        EXPECT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        if (recompute.again) {
            for (int row : {passes_row::acceleration, passes_row::vedba})
                _3d_2d_amp_offs_sliders[static_cast<std::size_t>(row)][31] = static_cast<float>(recompute.passes);
            acc_smoothing_level_adjusted = true;
            vedba_changed = true;
            mag_smoothing_changed = true;
            recalc_vedba();
        }
        subs.clear();
        r.beside = acceleration_beside_runs() - beside_before;
        r.rows = matrix_rows();
        r.arrays = arena_bytes();
        r.step_runs = later_step_counts().runs;
        r.vedba_smoothed_max = vedba_smoothed_max_val;
        r.vedba_smoothed_min = vedba_smoothed_min_val;
        return r;
    }
};

TEST_F(AccelerationBeside, ThreadedRecomputationGivesWhatTheBranchesGiveOneAfterTheOther) {
    struct Case {
        const char* name;
        Recompute recompute;
        int beside;  // runs beside with several threads
    };
    const Case cases[] = {
        {"the load alone", {}, 1},
        {"the load, then every part again", {true, 1}, 2},
        // Smoothings of several passes share their working room with the
        // magnetometer's: the recomputation keeps them one after the other.
        {"the load, then again with two smoothing passes", {true, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult plain = load(1, c.recompute);
        const LoadResult threaded = load(8, c.recompute);
        EXPECT_EQ(plain.beside, 0);
        EXPECT_EQ(threaded.beside, c.beside);
        // The rows compared hold values: the VeDBA and the heading move.
        const auto& vedba = plain.rows[static_cast<std::size_t>(ch::vedba_smoothed)];
        const auto& heading = plain.rows[static_cast<std::size_t>(ch::heading)];
        EXPECT_GT(std::count_if(vedba.begin(), vedba.end(), [](std::int32_t v) { return v != 0; }), 1000);
        EXPECT_GT(std::set<std::int32_t>(heading.begin(), heading.end()).size(), 100u);
        EXPECT_GT(plain.vedba_smoothed_max, plain.vedba_smoothed_min);
        expect_same_rows_and_arrays(plain.rows, plain.arrays, threaded.rows, threaded.arrays);
        EXPECT_EQ(plain.notices, threaded.notices);
        EXPECT_EQ(plain.step_runs, threaded.step_runs);
        EXPECT_EQ(plain.vedba_smoothed_max, threaded.vedba_smoothed_max);
        EXPECT_EQ(plain.vedba_smoothed_min, threaded.vedba_smoothed_min);
    }
}

}  // namespace
}  // namespace zark::test
