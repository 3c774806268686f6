// Steps of a load that run side by side on several threads give what the
// same load gives with one thread, where every step runs alone in its
// place: every channel row, every per-load array, the heading change points
// and the notices in the order they were announced.
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "load_snapshot.h"
#include "loop_fixture.h"

#include "app/per_load_parts.h"
#include "channels/later_steps.h"
#include "channels/turning_points.h"
#include "core/channel_catalogue.h"
#include "core/notifications.h"
#include "core/per_load_arrays.h"
#include "core/point_blocks.h"
#include "vis/per_load_arrays.h"
#include "vis/state.h"

namespace zark::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// What a load leaves behind, compared whole.
struct LoadResult {
    std::vector<std::vector<std::int32_t>> rows;  // by channel
    ArenaBytes arrays;
    NoticeLog notices;
    std::array<int, kLaterStepCount> step_runs{};
    std::vector<std::int32_t> change_points;
    float average_dispersion = 0;
    int turning_points_beside = 0;
    std::int64_t detected = 0;
};

// The dead-reckoning instance that finds turning points, as a test case sets it.
struct TurningInstance {
    bool present = false, one_per_second = false, mark_events = false;
};

class OverlappedSteps : public LoopTest {
protected:
    GivenControlsScope given{controls};

    void TearDown() override {
        set_point_block_threads(0);
        myViz[0] = Visualisation{};
        LoopTest::TearDown();
    }

    // A level logger at 8 points a second turning between headings: a few
    // hundred points on one heading, then a turn to the next, with a wobble
    // of a few degrees, so the change points fall at the turns and several
    // of them share a second.
    void choose_turning_recording(std::int64_t points) {
        RecordFormat am;
        am.mag = true;
        const auto time = steady_time(9, 0, 0, 8);
        LoggerFile file;
        file.command_for(am);
        file.records(am, points, [&](std::int64_t i) {
            const double psi = (60.0 * static_cast<double>((i / 700) % 5) + 4.0 * std::sin(static_cast<double>(i) * 0.37)) *
                               kPi / 180.0;
            const double dip = 60.0 * kPi / 180.0;
            PointValues v;
            v.acc = {0, 0, -256};
            // The Earth field in the logger's frame (x forward, sensor y to the left).
            const double bx = std::cos(psi) * std::cos(dip), by = std::sin(psi) * std::cos(dip), bz = std::sin(dip);
            v.mag = {static_cast<std::int16_t>(std::lround(1000 * bx)), static_cast<std::int16_t>(std::lround(1000 * bz)),
                     static_cast<std::int16_t>(std::lround(-1000 * by))};
            v.t = time(i);
            return v;
        });
        choose_written_recording(file, 1000000, "turning.txt");
    }

    LoadResult load(int threads, const TurningInstance& instance) {
        SetUp();
        set_point_block_threads(threads);
        myViz[0] = Visualisation{};
        if (instance.present) {
            Visualisation& v = myViz[0];
            v.vis_in_use = true;
            v.vis_type = 11;  // dead reckoning
            v.dr_turning_points = true;
            v.dr_tp_one_per_second = instance.one_per_second;
            v.dr_tp_mark_events = instance.mark_events;
            v.dr_tp_mark_value = 5;
        }
        choose_turning_recording(100000);
        LoadResult r;
        std::vector<Notifications::Subscription> subs = log_notices(r.notices);
        reset_later_step_counts();
        AnalysisLoop loop(ports());
        EXPECT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        subs.clear();
        r.rows = matrix_rows();
        r.arrays = arena_bytes();
        r.step_runs = later_step_counts().runs;
        r.turning_points_beside = later_step_counts().turning_points_beside;
        r.change_points = chgpt_array;
        r.average_dispersion = average_circ_sd;
        for (bool d : per_load_arena().get<bool>(vis_arrays::turning_points_detected)) r.detected += d ? 1 : 0;
        return r;
    }
};

TEST_F(OverlappedSteps, ThreadedLoadGivesWhatTheStepsGiveOneAfterAnother) {
    struct Case {
        const char* name;
        TurningInstance instance;
        bool beside;  // the turning points are worked out beside the other steps
    };
    const Case cases[] = {
        {"no instance", {}, true},
        {"an instance keeping one turning point a second", {true, true, false}, true},
        // The Marked Events of the turning points are written in their place.
        {"an instance writing the turning points as Marked Events", {true, true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LoadResult plain = load(1, c.instance);
        const LoadResult threaded = load(8, c.instance);
        EXPECT_EQ(plain.turning_points_beside, 0);
        EXPECT_EQ(threaded.turning_points_beside, c.beside ? 1 : 0);
        // The recording turns: there are change points to compare.
        EXPECT_GE(plain.change_points.size(), 20u);
        EXPECT_GT(plain.detected, 0);
        expect_same_rows_and_arrays(plain.rows, plain.arrays, threaded.rows, threaded.arrays);
        EXPECT_EQ(plain.notices, threaded.notices);
        EXPECT_EQ(plain.step_runs, threaded.step_runs);
        EXPECT_EQ(plain.change_points, threaded.change_points);
        EXPECT_EQ(plain.average_dispersion, threaded.average_dispersion);
        if (c.instance.mark_events) {
            // Turning points were written as Marked Events of the instance's value.
            const std::vector<std::int32_t>& events = threaded.rows[static_cast<std::size_t>(ch::marked_events)];
            EXPECT_GT(std::count(events.begin(), events.end(), 5), 0);
        }
    }
}

}  // namespace
}  // namespace zark::test
