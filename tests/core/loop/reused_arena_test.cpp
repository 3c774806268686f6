// A load that takes over the previous load's blocks (some of them uncleared,
// the load's steps writing them whole) leaves exactly what the same load
// leaves in a fresh arena: every per-load array and every channel row, after
// the load and after a split change, whatever recording the previous load read.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "load_snapshot.h"
#include "loop_fixture.h"

#include "core/channel_catalogue.h"
#include "core/per_load_arrays.h"
#include "vis/per_load_arrays.h"

namespace zark::test {
namespace {

// A recording to load: its sensors, length, split length and values.
struct Recording {
    const char* name;
    bool mag;
    bool pressure;
    std::int64_t points;
    std::int64_t split_length;
    // Acceleration held at 0 (no magnitude) on stretches of this many points
    // in every 2000 (0: never).
    std::int64_t still = 0;
    double phase = 0;  // moves every value
};

struct Snapshot {
    std::vector<std::vector<std::int32_t>> rows;
    ArenaBytes arrays;
    const void* pass_data = nullptr;
};

class ReusedArena : public LoopTest {
protected:
    void choose(const Recording& r) {
        RecordFormat f;
        f.mag = r.mag;
        f.tmp = f.prs = r.pressure;
        const auto time = steady_time(9, 0, 0, 16);
        LoggerFile file;
        file.command_for(f);
        file.records(f, r.points, [&](std::int64_t i) {
            const double t = static_cast<double>(i) + r.phase;
            PointValues v;
            if (r.still == 0 || i % 2000 >= r.still) {
                v.acc = {static_cast<std::int16_t>(std::lround(300 * std::sin(t * 0.031) + 37 * (i % 7) + 50)),
                         static_cast<std::int16_t>(std::lround(400 * std::sin(t * 0.0071) - 20)),
                         static_cast<std::int16_t>(std::lround(-900 + 300 * std::sin(t * 0.0043)))};
            }
            const double psi = t * 0.002;
            v.mag = {static_cast<std::int16_t>(std::lround(1000 * std::cos(psi) * 0.54)),
                     static_cast<std::int16_t>(std::lround(841 + 30 * std::sin(t * 0.013))),
                     static_cast<std::int16_t>(std::lround(-1000 * std::sin(psi) * 0.54))};
            v.pressure = static_cast<std::uint32_t>(std::lround(90000 + 4000 * std::sin(t * 0.0011)));
            v.temp = static_cast<std::int16_t>(2000 + i % 50);
            v.t = time(i);
            return v;
        });
        choose_written_recording(file, r.split_length, std::string(r.name) + ".txt");
    }

    // Loads `r` (then the next split, with `split_change`) and takes what it leaves.
    Snapshot load(const Recording& r, bool split_change) {
        SetUp();
        choose(r);
        AnalysisLoop loop(ports());
        EXPECT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        if (split_change) {
            loop.next_portion_click();
            EXPECT_EQ(loop.run_pass(), PassOutcome::split_loaded);
            EXPECT_EQ(loop.loaded_split(), 2);
        }
        Snapshot s;
        s.rows = matrix_rows();
        s.arrays = arena_bytes();
        s.pass_data = per_load_arena().get<float>(vis_arrays::pass_data).data();
        return s;
    }
};

TEST_F(ReusedArena, ALoadAfterAnotherRecordingLeavesWhatAFreshArenaLeaves) {
    struct Case {
        const char* name;
        Recording first, second;
        bool split_change;
    };
    // One split of 12,000 points, or splits of 12,000 points of one layout
    // (the same block sizes for both recordings of a case, so the second
    // load takes over the first load's blocks and matrix).
    const Case cases[] = {
        {"a recording with a magnetometer and pressure, then one with neither and with still stretches",
         {"moving", true, true, 12000, 1000000}, {"still", false, false, 12000, 1000000, 700, 5.0}, false},
        {"a recording with still stretches, then one moving all the time",
         {"still", true, false, 12000, 1000000, 300, 3.0}, {"moving", true, true, 12000, 1000000}, false},
        {"two recordings of several splits, then the second's next split",
         {"moving", true, true, 30000, 12000}, {"still", true, true, 30000, 12000, 500, 7.0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        per_load_arena().release();
        const Snapshot fresh = load(c.second, c.split_change);

        const Snapshot first = load(c.first, c.split_change);
        const Snapshot second = load(c.second, c.split_change);
        // The second load wrote over the first load's block.
        EXPECT_EQ(second.pass_data, first.pass_data);
        // The first recording's values differ from the second's where they are compared.
        const auto pass_data_of = [](const Snapshot& s) {
            for (const auto& [name, bytes] : s.arrays)
                if (name == "pass_data") return bytes;
            return std::vector<unsigned char>{};
        };
        ASSERT_FALSE(pass_data_of(fresh).empty());
        EXPECT_NE(pass_data_of(first), pass_data_of(fresh));
        EXPECT_NE(first.rows[ch::altitude_cm], fresh.rows[ch::altitude_cm]);

        expect_same_rows_and_arrays(second.rows, second.arrays, fresh.rows, fresh.arrays);
    }
}

}  // namespace
}  // namespace zark::test
