// The rows a first load writes, warmed once the analysis knows the split's
// length: the load finds the matrix in the shape it asks for, writes exactly
// the rows warmed for a recording with every sensor (what a load of a
// recording with fewer sensors leaves unwritten is given back), and leaves
// every row and per-load array as a load without the warm-up does.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "load_snapshot.h"
#include "loop_fixture.h"

#include "core/angle_tables.h"
#include "core/channel_catalogue.h"
#include "loop/first_load_warm_up.h"
#include "orientation/heading.h"
#include "vis/state.h"

namespace zark::test {
namespace {

class FirstLoadWarmUp : public LoopTest {
protected:
    void choose(bool mag, bool pressure, std::int64_t points, std::int64_t split_length) {
        RecordFormat f;
        f.mag = mag;
        f.tmp = f.prs = pressure;
        const auto time = steady_time(9, 0, 0, 16);
        LoggerFile file;
        file.command_for(f);
        file.records(f, points, [&](std::int64_t i) {
            const double t = static_cast<double>(i);
            PointValues v;
            v.acc = {static_cast<std::int16_t>(std::lround(300 * std::sin(t * 0.031) + 37 * (i % 7) + 50)),
                     static_cast<std::int16_t>(std::lround(400 * std::sin(t * 0.0071) - 20)),
                     static_cast<std::int16_t>(std::lround(-900 + 300 * std::sin(t * 0.0043)))};
            const double psi = t * 0.002;
            v.mag = {static_cast<std::int16_t>(std::lround(1000 * std::cos(psi) * 0.54)),
                     static_cast<std::int16_t>(std::lround(841 + 30 * std::sin(t * 0.013))),
                     static_cast<std::int16_t>(std::lround(-1000 * std::sin(psi) * 0.54))};
            v.pressure = static_cast<std::uint32_t>(std::lround(90000 + 4000 * std::sin(t * 0.0011)));
            v.temp = static_cast<std::int16_t>(2000 + i % 50);
            v.t = time(i);
            return v;
        });
        choose_written_recording(file, split_length, "warm.txt");
    }

    static std::set<int> written_rows() {
        std::set<int> rows;
        for (int c = 0; c < graph_data.channels(); ++c)
            if (graph_data.row_written(c)) rows.insert(c);
        return rows;
    }
};

TEST_F(FirstLoadWarmUp, TheLoadWritesTheWarmedRowsAndLeavesWhatAColdLoadLeaves) {
    struct Case {
        const char* name;
        bool mag, pressure;
        std::int64_t points, split_length;
        bool every_row_written;  // the load writes every warmed row
    };
    const Case cases[] = {
        {"every sensor, one split", true, true, 20000, 1000000, true},
        {"every sensor, splits of 12,000 points", true, true, 30000, 12000, true},
        {"acceleration alone", false, false, 20000, 1000000, false},
    };
    const std::span<const int> warmed = rows_a_logger_load_writes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cold: the matrix released after the choice, so nothing is warm.
        SetUp();
        graph_data.release();
        choose(c.mag, c.pressure, c.points, c.split_length);
        graph_data.release();
        std::vector<std::vector<std::int32_t>> cold_rows, cold_next_rows;
        ArenaBytes cold_arrays, cold_next_arrays;
        std::set<int> cold_written;
        {
            AnalysisLoop loop(ports());
            ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
            cold_rows = matrix_rows();
            cold_arrays = arena_bytes();
            cold_written = written_rows();
            if (c.points > c.split_length) {
                loop.next_portion_click();
                ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
                cold_next_rows = matrix_rows();
                cold_next_arrays = arena_bytes();
            }
        }

        // Warm: the choice allocates the matrix for the first split and warms the rows.
        SetUp();
        graph_data.release();
        choose(c.mag, c.pressure, c.points, c.split_length);
        const std::int64_t points = first_split_points(controls);
        EXPECT_EQ(graph_data.points(), points);
        for (int r : warmed) EXPECT_TRUE(graph_data.row_warm(r)) << "row " << r;
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        EXPECT_EQ(target_events, points);
        EXPECT_EQ(graph_data.points(), points);
        const std::set<int> written = written_rows();
        EXPECT_EQ(written, cold_written);
        // Nothing is held warm after the load: written, or given back.
        for (int r = 0; r < graph_data.channels(); ++r) EXPECT_FALSE(graph_data.row_warm(r)) << "row " << r;
        const std::set<int> listed(warmed.begin(), warmed.end());
        if (c.every_row_written) {
            EXPECT_EQ(written, listed) << "the rows a load writes changed: the warmed list follows them";
        } else {
            EXPECT_LT(std::count_if(listed.begin(), listed.end(), [&](int r) { return written.count(r) > 0; }),
                      static_cast<std::ptrdiff_t>(listed.size()));
        }
        expect_same_rows_and_arrays(matrix_rows(), arena_bytes(), cold_rows, cold_arrays);
        if (c.points > c.split_length) {
            // And the next split, loaded over the warmed memory.
            loop.next_portion_click();
            ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
            expect_same_rows_and_arrays(matrix_rows(), arena_bytes(), cold_next_rows, cold_next_arrays);
        }
    }
}

// A second file chosen before any load: the matrix follows the new split
// length, and its rows are warm again.
TEST_F(FirstLoadWarmUp, ASecondChoiceWarmsForItsOwnSplit) {
    graph_data.release();
    choose(true, true, 30000, 12000);
    EXPECT_EQ(graph_data.points(), first_split_points(controls));
    const std::int64_t first = graph_data.points();
    choose(true, true, 20000, 1000000);
    EXPECT_EQ(graph_data.points(), 20000);
    EXPECT_NE(graph_data.points(), first);
    for (int r : rows_a_logger_load_writes()) EXPECT_TRUE(graph_data.row_warm(r)) << "row " << r;
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    EXPECT_EQ(target_events, 20000);
}

// After the warm-up the sine tables of a whole circle of headings (that the
// unit vectors and the circular smoothing read), of rolls (the roll's
// circular smoothing) and of pitches (the angular velocity) are held, with
// the bits of the per-point expressions, so a first load reads them instead
// of working out every point's sine and cosine or building a table itself.
TEST_F(FirstLoadWarmUp, TheAnglesSineTablesAreHeldForTheFirstLoad) {
    choose(true, true, 20000, 1000000);
    wait_for_first_load_warm_up();
    constexpr double kRollRadiansPerCount = std::numbers::pi / (180.0 * 500.0);
    constexpr double kDegreesPerRadian = 57.295780490442965;
    struct Case {
        const char* name;
        std::shared_ptr<const SinCosTable> table;
        std::int64_t lo, hi;  // the counts the table must hold
        double (*radians)(std::int32_t);
    };
    const Case cases[] = {
        {"heading", kept_sin_cos_table(kHeadingRadiansPerCount, CountRange{0, 0}, 0), 0, 360 * 4096 - 1,
         [](std::int32_t v) { return v * kHeadingRadiansPerCount; }},
        {"roll", kept_sin_cos_table(kRollRadiansPerCount, CountRange{0, 0}, 0), -180 * 500, 180 * 500,
         [](std::int32_t v) { return v * kRollRadiansPerCount; }},
        {"pitch", kept_pitch_sin_cos_table(), -180 * 500, 180 * 500,
         [](std::int32_t v) { return v / 500.0 / kDegreesPerRadian; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.table, nullptr);
        EXPECT_LE(c.table->lo, c.lo);
        EXPECT_GE(c.table->lo + c.table->counts() - 1, c.hi);
        for (const std::int64_t v : {c.lo, c.lo + 1, std::int64_t{0}, std::int64_t{1}, std::int64_t{4096},
                                     (c.lo + c.hi) / 2 + 17, c.hi - 1, c.hi}) {
            const auto count = static_cast<std::int32_t>(v);
            EXPECT_EQ(c.table->sin_of(count), std::sin(c.radians(count))) << v;
            EXPECT_EQ(c.table->cos_of(count), std::cos(c.radians(count))) << v;
        }
    }
}

// The split's copy of the cascade bits that the address rings draw is held
// only while an instance draws them. Then it is sized by the warm-up: the
// load copies the split's bits into that storage (no new block to fault in)
// and the copy holds the split's row. Otherwise neither makes it.
TEST_F(FirstLoadWarmUp, TheCascadeRingsCopyIsSizedForTheFirstLoad) {
    std::vector<std::int32_t>().swap(cascade_rings);  // no storage left from earlier loads
    choose(true, true, 20000, 1000000);
    wait_for_first_load_warm_up();
    {
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        EXPECT_TRUE(cascade_rings.empty());
        EXPECT_EQ(cascade_rings.capacity(), 0u) << "no copy while no instance draws the rings";
    }
    SetUp();
    std::vector<std::int32_t>().swap(cascade_rings);
    myViz[0].cascade_rings_on = true;
    choose(true, true, 20000, 1000000);
    wait_for_first_load_warm_up();
    EXPECT_TRUE(cascade_rings.empty());
    ASSERT_GE(cascade_rings.capacity(), static_cast<std::size_t>(first_split_points(controls)));
    const std::int32_t* storage = cascade_rings.data();
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    EXPECT_EQ(cascade_rings.data(), storage);
    const std::int32_t* bits = std::as_const(graph_data).row(ch::cascade_bits);
    ASSERT_EQ(cascade_rings.size(), static_cast<std::size_t>(target_events));
    EXPECT_TRUE(std::equal(cascade_rings.begin(), cascade_rings.end(), bits));
    myViz[0].cascade_rings_on = false;
}

// Heap memory made ready for the first load, the load pressed once it is
// given back or while its pages are still being touched (the touching stops
// and the block goes back before the load allocates): the load leaves every
// row and per-load array as a load without it.
TEST_F(FirstLoadWarmUp, TheLoadAfterHeapMemoryIsMadeReadyLeavesWhatAColdLoadLeaves) {
    graph_data.release();
    choose(true, true, 30000, 12000);
    graph_data.release();
    std::vector<std::vector<std::int32_t>> cold_rows;
    ArenaBytes cold_arrays;
    {
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        cold_rows = matrix_rows();
        cold_arrays = arena_bytes();
    }
    struct Case {
        const char* name;
        std::size_t bytes;
        bool waited;  // the touching done before the load
    };
    const Case cases[] = {
        {"the default size, given back before the load", kFirstLoadHeapBytes, true},
        {"256 MiB, the load pressed at once", std::size_t{256} << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        choose(true, true, 30000, 12000);
        EXPECT_TRUE(make_heap_memory_ready_for_first_load(c.bytes));
        if (c.waited) wait_for_first_load_warm_up();
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        expect_same_rows_and_arrays(matrix_rows(), arena_bytes(), cold_rows, cold_arrays);
    }
}

// No warm-up while a recording is loaded, nor for files that are not a
// logger's own recording.
TEST_F(FirstLoadWarmUp, NothingIsWarmedWhileARecordingIsLoaded) {
    choose(true, true, 20000, 1000000);
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    EXPECT_FALSE(warm_up_for_first_load(controls));
    EXPECT_FALSE(make_heap_memory_ready_for_first_load());
    for (int r = 0; r < graph_data.channels(); ++r) EXPECT_FALSE(graph_data.row_warm(r)) << "row " << r;
}

}  // namespace
}  // namespace zark::test
