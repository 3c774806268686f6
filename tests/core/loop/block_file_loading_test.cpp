// Files of their own block formats chosen through "Select data file" and
// loaded through the real load path: the dialog's file kind picks the
// analysis and the decoder, the split length is rounded to the format's
// blocks, and every point of every split carries its acceleration and the
// time of the whole-recording table.
#include "loop/state.h"
#include "loop_fixture.h"

#include "core/channel_catalogue.h"
#include "core/split_geometry.h"
#include "import/block_files.h"
#include "import/sector_layouts.h"
#include "support/block_file_generator.h"

namespace zark::test {
namespace {

using BlockFileLoop = LoopTest;

BlockPoint point(std::int64_t i) {
    BlockPoint p;
    p.acc = {static_cast<std::int32_t>(8 * (i % 64) - 256), static_cast<std::int32_t>(-4 * (i % 32)), 1024};
    p.mag = {static_cast<std::int16_t>(300 + i % 77), static_cast<std::int16_t>(-200), static_cast<std::int16_t>(i % 5)};
    p.slow = static_cast<std::int32_t>(101325 + i);
    p.wheel = static_cast<std::int16_t>(i);
    return p;
}

TEST_F(BlockFileLoop, LoadsEverySplitOfBlockFiles) {
    const auto time = steady_time(23, 59, 40, 8);
    ZarkFileSpec zspec;
    zspec.codes = {10, 0, 1, 2, 3};
    // The file check over channel 0 of points 0-2.
    const auto ch0 = [](std::int64_t i) { return 16 * point(i).acc[0]; };
    zspec.check_value = (ch0(2) - ch0(1) + ch0(0)) & 3838;
    struct Case {
        const char* name;
        int filter;
        std::vector<std::uint8_t> bytes;
        std::int64_t unit;                                // rounding of the split length
        std::function<std::int32_t(std::int64_t)> acc_x;  // channel 49 of point i
    };
    const Case cases[] = {
        {"r.cap", 11, cap_cat_bytes(40 * 9, point), 80, [](std::int64_t i) { return point(i).acc[0] / 8; }},
        {"r.cat", 12, cap_cat_bytes(40 * 9, point), 80, [](std::int64_t i) { return point(i).acc[0] / 8; }},
        {"r.qev", 17, qev_bytes(8, 16, 8, time, point, 3), 104, [](std::int64_t i) { return -2 * point(i).acc[0]; }},
        {"r.obx", 15, obx_bytes(ObxVariant::v2, 13, 0, time, point, 2), 56,
         [](std::int64_t i) { return 2 * point(i).acc[0]; }},
        {"s.obx", 15, obx_bytes(ObxVariant::standard, 13, 3, time, point, 4), 60,
         [](std::int64_t i) { return static_cast<std::int32_t>(point(i).acc[0] * 0.000244 * 4096.0); }},
        {"r.zark", 14, zark_bytes(zspec, 300, time, [](std::int64_t i, std::int32_t c) {
             return c == 0 ? point(i).acc[0] / 256.0 : 0.25 * c;
         }), 1, [](std::int64_t i) { return 16 * point(i).acc[0]; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        write_bytes(dir / c.name, c.bytes);
        controls.set_text("eventsperfile", std::to_string(c.unit == 1 ? 87 : 2 * c.unit + 7));
        FileDialogResult answer;
        answer.paths = {dir / c.name};
        answer.filter_index = c.filter;
        ui.file_answers.push_back(answer);
        ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        EXPECT_EQ(command_string_actual, "Command string") << "no logger header sectors to read";
        const std::int64_t t = total_events, e = events_per_file;
        EXPECT_EQ(e % c.unit, 0) << e;
        ASSERT_GE(max_halves, 3);
        for (std::int64_t v = 1; v <= max_halves; ++v) {
            SCOPED_TRACE("split " + std::to_string(v));
            if (v > 1) {
                loop.next_portion_click();
                ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
            }
            ASSERT_EQ(target_events, split_points(v, e, t));
            ASSERT_EQ(ctr_1000000, target_events);
            const std::int64_t start = split_start(v, e);
            for (std::int64_t i = 0; i < target_events; ++i) {
                ASSERT_EQ(graph_data.at(ch::accumulated_seconds, i), table_time_of(start + i)) << "point " << i;
                ASSERT_EQ(graph_data.at(49, i), c.acc_x(start + i)) << "point " << i;
                // A .zark file stores its own Marked Events (point p holds p mod 3).
                if (std::string(c.name) == "r.zark") {
                    ASSERT_EQ(graph_data.at(87, i), (start + i) % 3) << "point " << i;
                }
            }
        }
        // The recorded formats keep their own time: the table is the file's.
        if (std::string(c.name) != "r.cap" && std::string(c.name) != "r.cat") {
            EXPECT_EQ(table_time_of(0), (23 * 60 + 59) * 60 + 40);
        }
    }
}

// A .zark file names its Marked Event values and the bits of its bitwise
// channel: the names reach the label boxes in order, the boxes it names no
// value for keep theirs, and names past the ninth value are not taken.
TEST_F(BlockFileLoop, ZarkLabelsReachTheLabelBoxes) {
    ZarkFileSpec spec;
    spec.codes = {10, 0, 1, 2};
    spec.analogue = 3;
    for (int k = 1; k <= 11; ++k) spec.marked_event_labels.push_back("behaviour " + std::to_string(k));
    spec.marked_event_labels[1] = "";
    write_bytes(dir / "named.zark", zark_bytes(spec, 120, steady_time(10, 0, 0, 8),
                                               [](std::int64_t i, std::int32_t) { return 0.001 * i; }));
    controls.set_text("marked_event_label_tb2", "typed before");
    FileDialogResult answer;
    answer.paths = {dir / "named.zark"};
    answer.filter_index = 14;
    ui.file_answers.push_back(answer);
    ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
    const char* const me[] = {"behaviour 1", "", "behaviour 3", "behaviour 4", "behaviour 5",
                              "behaviour 6", "behaviour 7", "behaviour 8", "behaviour 9"};
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(controls.text("marked_event_label_tb" + std::to_string(k)), me[k - 1]) << "value " << k;
    for (int k = 1; k <= 16; ++k) {
        const std::string want = k <= 3 ? "analogue " + std::to_string(k) : "BW" + std::to_string(k);
        EXPECT_EQ(controls.text("combined_analogue_label" + std::to_string(k) + "_tb"), want) << "bit " << k;
    }
}

// A .zark file's first burst channel triggers at some points: after the load
// those points carry the Marked Event 1, the value at the threshold itself does
// not trigger, and every other point keeps the Marked Event the file gave it.
// Without burst channels the file's own Marked Events stay as they are.
TEST_F(BlockFileLoop, BurstTriggersMarkTheirPoints) {
    const auto burst = [](std::int64_t i) {
        return i % 10 == 4 ? 6.0e7 : i % 10 == 7 ? 55555552.0 : 100.0;
    };
    struct Case {
        const char* name;
        std::vector<std::int32_t> codes;
        std::vector<std::string> burst_names;
        bool triggers;
    };
    const Case cases[] = {
        {"burst.zark", {10, 0, 1, 2, 40}, {"trigger"}, true},
        {"second_channel.zark", {10, 0, 1, 2, 40, 41}, {"trigger", "other"}, true},
        {"plain.zark", {10, 0, 1, 2}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ZarkFileSpec spec;
        spec.codes = c.codes;
        spec.burst_names = c.burst_names;
        // The second burst channel triggers everywhere: only the first counts.
        // The sensor channels hold 0, which the file's check value 0 matches.
        write_bytes(dir / c.name, zark_bytes(spec, 120, steady_time(10, 0, 0, 8), [&](std::int64_t i, std::int32_t code) {
                        return code == 40 ? burst(i) : code == 41 ? 9.0e7 : 0.0;
                    }));
        controls.set_text("eventsperfile", "1000");
        FileDialogResult answer;
        answer.paths = {dir / c.name};
        answer.filter_index = 14;
        ui.file_answers.push_back(answer);
        ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        ASSERT_EQ(target_events, 120);
        ASSERT_EQ(ctr_1000000, 120) << "every record read";
        for (std::int64_t i = 0; i < target_events; ++i) {
            const std::int32_t want = c.triggers && i % 10 == 4 ? 1 : static_cast<std::int32_t>(i % 3);
            ASSERT_EQ(graph_data.at(87, i), want) << "point " << i;
        }
    }
}

}  // namespace
}  // namespace zark::test
