// The analysis loop end to end, headless: a generated recording is chosen
// through the file dialog, analysed, loaded split by split, and left.
#include <algorithm>

#include "core/state.h"
#include "loop/state.h"
#include "loop_fixture.h"

#include "channels/state.h"
#include "core/channel_catalogue.h"
#include "core/fresh_pages.h"
#include "core/geometry.h"
#include "core/per_load_arrays.h"
#include "core/split_geometry.h"
#include "import/per_load_arrays.h"
#include "vis/state.h"

namespace zark::test {
namespace {

using Loop = LoopTest;

// Every point of the loaded split carries the time the whole-recording table
// holds for it and the acceleration the generator wrote.
void expect_split_matches_recording(std::int64_t v, std::int64_t e, std::int64_t t) {
    const std::int64_t start = split_start(v, e);
    ASSERT_EQ(target_events, split_points(v, e, t));
    for (std::int64_t i = 0; i < target_events; ++i) {
        const std::int64_t p = start + i;
        ASSERT_EQ(graph_data.at(ch::accumulated_seconds, i), table_time_of(p)) << "split " << v << " point " << i;
        ASSERT_EQ(graph_data.at(ch::acc_decoded_x, i), 4096 * static_cast<int>(p % 5 - 2)) << "point " << i;
        ASSERT_EQ(graph_data.at(ch::acc_decoded_y, i), -8192);
    }
}

TEST_F(Loop, LoadsEverySplitOfSeveralLayouts) {
    RecordFormat amtp;  // 23-byte records, 22 to a sector
    amtp.mag = amtp.tmp = amtp.prs = true;
    RecordFormat a;     // 11-byte records, 46 to a sector
    RecordFormat am;    // 17-byte records, 30 to a sector
    am.mag = true;
    RecordFormat amx;   // 19-byte records
    amx.mag = amx.anlg = true;
    struct Case {
        const char* name;
        RecordFormat format;
        std::int64_t points, asked, n;
    };
    const Case cases[] = {{"23 bytes, T = 4.3 E", amtp, 4321, 1000, 5},
                          {"11 bytes, T = 3 E + 1", a, 3001, 1000, 4},
                          {"17 bytes, odd E", am, 2500, 999, 3},
                          {"19 bytes, T below E: one split", amx, 700, 1000000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        choose_recording(c.format, c.points, c.asked);
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        const std::int64_t e = events_per_file;
        EXPECT_EQ(e, std::min(c.asked, c.points));
        EXPECT_EQ(controls.text("eventsperfile"), std::to_string(e));
        EXPECT_EQ(controls.text("xfiles"), std::to_string(c.n));
        EXPECT_EQ(max_halves, c.n == 1 ? 1 : 2 * c.n - 1);
        EXPECT_EQ(graph_data.points(), c.n == 1 ? c.points : e);
        EXPECT_EQ(loop.loaded_split(), 1);
        EXPECT_EQ(controls.text("split_loaded_tb"), "1");
        EXPECT_EQ(current_split, 1);  // the view places bookmarks and finds them by it
        expect_split_matches_recording(1, e, c.points);
        // Every split, last first, through the split request.
        for (std::int64_t v = max_halves; v >= 1; --v) {
            SCOPED_TRACE("split " + std::to_string(v));
            selecting_data_split_value = v;
            load_new_data = true;
            ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
            EXPECT_FALSE(load_new_data);
            EXPECT_EQ(controls.text("split_loaded_tb"), std::to_string(v));
            EXPECT_EQ(current_split, v);
            EXPECT_EQ(controls.at("prev_split_button").enabled, v > 1);
            EXPECT_EQ(controls.at("next_portion").enabled, v < max_halves);
            expect_split_matches_recording(v, e, c.points);
        }
    }
}

// Sector layouts: the split length is rounded to the layout's sectors and
// every point of every split carries the time of the whole-recording table.
TEST_F(Loop, LoadsEverySplitOfSectorLayouts) {
    struct Case {
        const char* code;
        std::int64_t records;  // per sector
        bool drops_records;    // split starts may fall inside a sector
    };
    const Case cases[] = {{"ZVR", 54, false}, {"ZOI", 47, false}, {"ZVY", 38, false}, {"MVR", 37, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        LoggerFile file;
        file.command(0, "AMTP").command(9, "20").command(90, "R16");
        file.structure(c.code);
        if (std::string(c.code) == "ZVR" || std::string(c.code) == "MVR")
            file.bmp085({408, -72, -14383, 32741, 32757, 23153, 6190, 4, -32768, -8711, 2868});
        file.sectors(sector_format(c.code), 12, steady_time(23, 59, 50, 9));
        file.erased_sectors(1);
        file.write(dir / "s.txt");
        controls.set_text("eventsperfile", std::to_string(3 * c.records + 5));
        FileDialogResult answer;
        answer.paths = {dir / "s.txt"};
        answer.filter_index = 2;
        ui.file_answers.push_back(answer);
        ASSERT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        const std::int64_t t = total_events, e = events_per_file;
        EXPECT_EQ(e % (c.drops_records ? c.records : 2 * c.records), 0) << e;
        ASSERT_GE(max_halves, 3);
        for (std::int64_t v = 1; v <= max_halves; ++v) {
            SCOPED_TRACE("split " + std::to_string(v));
            if (v > 1) {
                loop.next_portion_click();
                ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
            }
            ASSERT_EQ(target_events, split_points(v, e, t));
            const std::int64_t start = split_start(v, e);
            for (std::int64_t i = 0; i < target_events; ++i)
                ASSERT_EQ(graph_data.at(ch::accumulated_seconds, i), table_time_of(start + i)) << "point " << i;
        }
    }
}

// Marked Events and bitwise flags set in split 2 go back to the whole
// recording at split 2's own start and come back when the split is visited
// again, by "Next", "Previous" and "Go!".
TEST_F(Loop, MarkersSurviveNextPreviousAndGo) {
    RecordFormat f;
    f.mag = true;
    choose_recording(f, 4000, 1000);  // splits start at 0, 500, 1000, ... 3000; 7 splits
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    ASSERT_EQ(max_halves, 7);
    ASSERT_EQ(marked_events_global.size(), 4000);

    loop.next_portion_click();
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    ASSERT_EQ(loop.loaded_split(), 2);
    EXPECT_FALSE(controls.checked("next_portion_cb"));
    // "Next" reads from the next split's own start (500), not from where the last read ended.
    EXPECT_EQ(graph_data.at(ch::accumulated_seconds, 0), table_time_of(500));
    for (int i = 10; i < 20; ++i) graph_data.set(ch::marked_events, i, 5);
    graph_data.set(ch::marked_events, 700, 7);  // point 1200: inside split 3 too
    graph_data.set(ch::bitwise, 30, 3);

    loop.next_portion_click();
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    ASSERT_EQ(loop.loaded_split(), 3);
    for (int i = 0; i < 4000; ++i) {
        const int expected = (i >= 510 && i < 520) ? 5 : i == 1200 ? 7 : 0;
        ASSERT_EQ(marked_events_global[i], expected) << "point " << i;
    }
    EXPECT_EQ(graph_data.at(ch::marked_events, 200), 7);  // point 1200 in split 3
    EXPECT_EQ(graph_data.at(ch::marked_events, 10), 0);

    loop.prev_split_click();
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    ASSERT_EQ(loop.loaded_split(), 2);
    EXPECT_EQ(previous_split_trigger, 0);
    for (int i = 10; i < 20; ++i) EXPECT_EQ(graph_data.at(ch::marked_events, i), 5) << i;
    EXPECT_EQ(graph_data.at(ch::marked_events, 700), 7);
    EXPECT_EQ(graph_data.at(ch::bitwise, 30), 3);

    controls.set_text("split_loaded_tb", "3");
    loop.split_set_click();
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    EXPECT_EQ(loop.loaded_split(), 3);
    EXPECT_FALSE(set_split_enabled);
    controls.set_text("split_loaded_tb", "2");
    loop.split_set_click();
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    EXPECT_EQ(graph_data.at(ch::marked_events, 15), 5);
    EXPECT_EQ(graph_data.at(ch::bitwise, 30), 3);
    EXPECT_EQ(marked_events_global[515], 5);

    // A split number past the last one loads the last split.
    controls.set_text("split_loaded_tb", "99");
    loop.split_set_click();
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    EXPECT_EQ(loop.loaded_split(), 7);
    EXPECT_EQ(target_events, 1000);
    EXPECT_EQ(graph_data.at(ch::accumulated_seconds, 0), table_time_of(3000));
    // "Next" on the last split and "Previous" on the first load nothing.
    loop.next_portion_click();
    EXPECT_EQ(loop.run_pass(), PassOutcome::idle);
    EXPECT_FALSE(controls.checked("next_portion_cb"));
    EXPECT_EQ(loop.loaded_split(), 7);
}

// The bitwise flags and cascade bits of every point of the leaving split go
// to the whole-recording arrays at the split's own place, up to the
// recording's last point, and nowhere else; a long split is stored in
// pieces side by side.
TEST_F(Loop, EveryPointsFlagsGoBackToTheWholeRecording) {
    struct Case {
        std::int64_t points, split_length;
        std::vector<std::int64_t> splits;
    };
    const Case cases[] = {
        {4000, 1000, {6, 7}},      // 7 splits; split 6 holds 2500..3499, split 7 3000..3999
        {300000, 140000, {2, 3}},  // splits of several pieces: 70000..209999, 140000..279999
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points");
        SetUp();
        RecordFormat f;
        choose_recording(f, c.points, c.split_length);
        const std::int64_t e = c.split_length;
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        PerLoadArena& arena = per_load_arena();
        ASSERT_TRUE(arena.exists(import_arrays::global_bitwise_matrix));
        ASSERT_TRUE(arena.exists(import_arrays::behavioural_cascade_array));
        const auto bitwise = arena.get<std::int16_t>(import_arrays::global_bitwise_matrix);
        const auto cascade = arena.get<std::int32_t>(import_arrays::behavioural_cascade_array);
        ASSERT_GE(bitwise.size(), static_cast<std::size_t>(c.points));
        ASSERT_GE(cascade.size(), static_cast<std::size_t>(c.points));
        auto flag = [](std::int64_t p) { return static_cast<std::int32_t>(p % 7 == 0 ? -3 : p % 5 + 1); };
        auto bits = [](std::int64_t p) { return static_cast<std::int32_t>(p * 977 - 100000); };
        for (std::int64_t v : c.splits) {
            SCOPED_TRACE("split " + std::to_string(v));
            std::fill(bitwise.begin(), bitwise.end(), std::int16_t{0});
            std::fill(cascade.begin(), cascade.end(), 0);
            selecting_data_split_value = v;
            load_new_data = true;
            ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
            ASSERT_EQ(target_events, e);
            const std::int64_t first = split_start(v, e);
            for (std::int64_t i = 0; i < target_events; ++i) {
                graph_data.set(ch::bitwise, i, flag(first + i));
                graph_data.set(ch::cascade_bits, i, bits(first + i));
            }
            selecting_data_split_value = 1;
            load_new_data = true;
            ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
            for (std::int64_t p = 0; p < static_cast<std::int64_t>(bitwise.size()); ++p) {
                const bool inside = p >= first && p < first + e;
                ASSERT_EQ(bitwise[static_cast<std::size_t>(p)], inside ? flag(p) : 0) << "point " << p;
                ASSERT_EQ(cascade[static_cast<std::size_t>(p)], inside ? bits(p) : 0) << "point " << p;
            }
            // Flags taken off again go back as 0 over the ones stored before:
            // all but one point, then every point.
            for (const std::int64_t kept : {e * 7 / 10, std::int64_t{-1}}) {
                selecting_data_split_value = v;
                load_new_data = true;
                ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
                for (std::int64_t i = 0; i < target_events; ++i) {
                    graph_data.set(ch::bitwise, i, i == kept ? 9 : 0);
                    graph_data.set(ch::cascade_bits, i, i == kept ? 99 : 0);
                }
                selecting_data_split_value = 1;
                load_new_data = true;
                ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
                for (std::int64_t p = first; p < first + e; ++p) {
                    ASSERT_EQ(bitwise[static_cast<std::size_t>(p)], p == first + kept ? 9 : 0) << "point " << p;
                    ASSERT_EQ(cascade[static_cast<std::size_t>(p)], p == first + kept ? 99 : 0) << "point " << p;
                }
            }
        }
    }
}

// Splits whose points carry no flag leave the whole-recording flag arrays as
// they were made: neither written nor read, so the system backs none of
// their pages (a read would back them where it has no shared zero page, and
// maps that page where it has one).
TEST_F(Loop, SplitsWithoutFlagsLeaveTheWholeRecordingsFlagArraysUnbacked) {
    per_load_arena().release();  // no block kept from an earlier load: the arrays are fresh
    RecordFormat f;
    choose_recording(f, 300000, 140000);
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    PerLoadArena& arena = per_load_arena();
    ASSERT_TRUE(arena.exists(import_arrays::global_bitwise_matrix));
    ASSERT_TRUE(arena.exists(import_arrays::behavioural_cascade_array));
    const auto bitwise = arena.get<std::int16_t>(import_arrays::global_bitwise_matrix);
    const auto cascade = arena.get<std::int32_t>(import_arrays::behavioural_cascade_array);
    const auto unbacked = [&] {
        return pages_never_written(bitwise.data(), bitwise.size_bytes()) &&
               pages_never_written(cascade.data(), cascade.size_bytes());
    };
    if (!unbacked()) GTEST_SKIP() << "the system does not tell which pages it backs";
    for (const std::int64_t v : {2, 3, 1, 2}) {
        SCOPED_TRACE("split " + std::to_string(v));
        selecting_data_split_value = v;
        load_new_data = true;
        ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
        EXPECT_TRUE(unbacked());
    }
    // A flag set in split 2 goes back; the arrays are then read and written.
    graph_data.set(ch::bitwise, 5, 3);
    selecting_data_split_value = 1;
    load_new_data = true;
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    EXPECT_FALSE(pages_never_written(bitwise.data(), bitwise.size_bytes()));
    EXPECT_EQ(bitwise[static_cast<std::size_t>(split_start(2, 140000) + 5)], 3);
}

// A split change clears only the rows the leaving split wrote, yet every row
// the leaving split wrote and the new split's load does not must read 0.
TEST_F(Loop, SplitChangeLeavesNoValueOfTheLeavingSplit) {
    RecordFormat f;
    choose_recording(f, 4000, 1000);
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    const ChannelMatrix& m = graph_data;
    auto all_zero = [&](int c) {
        for (std::int64_t i = 0; i < m.points(); ++i)
            if (m.at(c, i) != 0) return false;
        return true;
    };
    int unused = -1;
    for (int c = 0; c < m.channels() && unused < 0; ++c)
        if (all_zero(c)) unused = c;
    ASSERT_GE(unused, 0);
    // A pass of split 1 writes a row this layout's load never fills.
    std::fill(graph_data.row(unused), graph_data.row(unused) + graph_data.points(), 77);

    loop.next_portion_click();
    ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    ASSERT_EQ(loop.loaded_split(), 2);
    EXPECT_TRUE(all_zero(unused));
    EXPECT_EQ(graph_data.at(ch::accumulated_seconds, 0), table_time_of(500));
}

// While a split loads, events run: a second "Load data" is refused, and a
// split request waits for the pass after the load.
TEST_F(Loop, NestedLoadIsRefusedAndRequestsWait) {
    RecordFormat f;
    choose_recording(f, 1500, 1000);
    AnalysisLoop loop(ports());
    LoadOutcome nested = LoadOutcome::loaded;
    PassOutcome nested_pass = PassOutcome::closed;
    auto& chain = loop.post_load_chain();
    chain.insert(chain.begin() + 3, PostLoadStep{"events_during_load", [&](PostLoadContext&) {
                                                     if (loop.loaded_split() != 1) return;
                                                     nested = loop.analysis_loop();
                                                     loop.next_portion_click();
                                                     nested_pass = loop.run_pass();
                                                 }});
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    EXPECT_EQ(nested, LoadOutcome::refused_busy);
    EXPECT_EQ(nested_pass, PassOutcome::idle);
    EXPECT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_FALSE(analysis_loop_busy);
    EXPECT_EQ(loop.loaded_split(), 1);
    EXPECT_TRUE(loop.request_pending());
    EXPECT_EQ(loop.run_pass(), PassOutcome::split_loaded);
    EXPECT_EQ(loop.loaded_split(), 2);
    EXPECT_FALSE(loop.request_pending());
    // A load while a recording is open is refused too.
    EXPECT_EQ(loop.analysis_loop(), LoadOutcome::refused_busy);
    EXPECT_EQ(loop.loaded_split(), 2);
}

TEST_F(Loop, LoadNewFileTwiceGivesTheDefaults) {
    RecordFormat f;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        choose_recording(f, 3000, 1000, "r" + std::to_string(round) + ".txt");
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        EXPECT_EQ(in_analyis_mode, 1);
        EXPECT_TRUE(first_load);
        EXPECT_FALSE(controls.at("convertnow").enabled);
        loop.next_portion_click();
        ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
        loop.reset_load_file_click();
        ASSERT_EQ(loop.run_pass(), PassOutcome::left_recording);
        EXPECT_FALSE(loop.recording_open());
        EXPECT_FALSE(exit_main_loop);
        EXPECT_EQ(controls.text("eventsperfile"), "1000000");
        EXPECT_EQ(controls.text("select_file_to_convert_button"), "Select data file");
        EXPECT_TRUE(controls.at("select_file_to_convert_button").enabled);
        EXPECT_TRUE(controls.at("quick_select_file_to_convert_button").enabled);
        EXPECT_FALSE(controls.at("convertnow").enabled) << "no file chosen: nothing to load";
        EXPECT_EQ(in_analyis_mode, 0);
        EXPECT_FALSE(first_load);  // back at its default
        EXPECT_TRUE(graph_data.empty());
        EXPECT_EQ(loop.run_pass(), PassOutcome::idle);
    }
}

TEST_F(Loop, CloseQuestionDecides) {
    // On the start screen the program ends at once.
    {
        AnalysisLoop loop(ports());
        EXPECT_TRUE(loop.close_program_button_click());
        EXPECT_TRUE(ui.of_kind("question").empty());
        exit_app = 0;
    }
    RecordFormat f;
    choose_recording(f, 600, 1000);
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    view_is_open = true;
    controls.set_checked("opengl_autospin", true);
    const std::int32_t first_value = graph_data.at(0, 0);
    ui.yes_no_answers = {false, true};
    EXPECT_FALSE(loop.close_program_button_click());
    const auto asked = ui.of_kind("question");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Are you sure that you would like to close the program?");
    EXPECT_EQ(asked[0].caption, "Application exit?");
    EXPECT_EQ(asked[0].icon, MessageIcon::question);
    // No: everything as it was, the view and its spin too.
    EXPECT_TRUE(view_is_open);
    EXPECT_TRUE(controls.checked("opengl_autospin"));
    EXPECT_FALSE(controls.checked("close_app_cb"));
    EXPECT_NE(loop.run_pass(), PassOutcome::closed);
    EXPECT_TRUE(loop.recording_open());
    EXPECT_EQ(graph_data.at(0, 0), first_value);
    EXPECT_EQ(exit_app, 0);

    EXPECT_TRUE(loop.close_program_button_click());
    EXPECT_FALSE(view_is_open);
    EXPECT_FALSE(controls.checked("opengl_autospin"));
    EXPECT_TRUE(controls.checked("close_app_cb"));
    EXPECT_EQ(loop.run_pass(), PassOutcome::closed);
    EXPECT_FALSE(loop.recording_open());
    exit_app = 0;
}

// A recording that is gone when "Load data" is pressed: one message, nothing
// loaded, and the start screen ready to choose another file.
TEST_F(Loop, RecordingGoneSinceItsAnalysisReturnsToTheStartScreen) {
    RecordFormat f;
    const auto path = choose_recording(f, 600, 1000);
    ASSERT_TRUE(controls.at("convertnow").enabled);
    std::filesystem::remove(path);
    ui.shown.clear();
    AnalysisLoop loop(ports());
    EXPECT_EQ(loop.analysis_loop(), LoadOutcome::unable_to_open);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text, "Unable to open file\nThe file does not exist.");
    EXPECT_FALSE(loop.recording_open());
    EXPECT_FALSE(loop.loading());
    EXPECT_TRUE(graph_data.empty());
    EXPECT_FALSE(controls.at("convertnow").enabled);
    EXPECT_TRUE(controls.at("select_file_to_convert_button").enabled);
    EXPECT_EQ(controls.text("select_file_to_convert_button"), "Select data file");
    EXPECT_TRUE(controls.at("quick_select_file_to_convert_button").enabled);
}

// A split load reports its progress from the first data point read to the
// last step after it, never going back, and ends by hiding it; a split change
// does the same.
TEST_F(Loop, SplitLoadsReportProgressAndHideIt) {
    RecordFormat f;
    choose_recording(f, 30000, 20000);
    AnalysisLoop loop(ports());
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ui.shown.clear();
        if (load == 0) ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        else {
            loop.next_portion_click();
            ASSERT_EQ(loop.run_pass(), PassOutcome::split_loaded);
        }
        std::vector<ScriptedUi::Shown> progress;
        for (const auto& s : ui.shown)
            if (s.kind == "progress" || s.kind == "progress hidden") progress.push_back(s);
        ASSERT_GE(progress.size(), 3u);
        EXPECT_EQ(progress.back().kind, "progress hidden");
        EXPECT_EQ(progress.front().text, "Loading split " + std::to_string(load + 1) + ": 0 data points read");
        int last = -1;
        bool read_all = false, resync_named = false;
        for (std::size_t k = 0; k + 1 < progress.size(); ++k) {
            EXPECT_EQ(progress[k].kind, "progress");
            const int value = std::stoi(progress[k].caption);
            EXPECT_GE(value, last) << progress[k].text;
            EXPECT_TRUE(progress[k].caption.ends_with("/100"));
            last = value;
            read_all |= progress[k].text == "Loading split " + std::to_string(load + 1) + ": 20000 data points read";
            resync_named |= progress[k].text == "Resync checkboxes and sliders";
        }
        EXPECT_TRUE(read_all);
        EXPECT_TRUE(resync_named);
        EXPECT_GT(last, 90);
        EXPECT_FALSE(loop.loading());
    }
}

TEST_F(Loop, NoDataPointsReturnsToTheStartScreen) {
    controls.set_text("textBox4", "0");
    controls.set_text("textBox2", (dir / "none.txt").string());
    AnalysisLoop loop(ports());
    EXPECT_EQ(loop.analysis_loop(), LoadOutcome::no_splits);
    ASSERT_EQ(ui.of_kind("message").size(), 1u);
    EXPECT_EQ(ui.of_kind("message")[0].text,
              "Number of files to load is zero. Please check you have clicked Adjust and the number of files is "
              "greater than zero!");
    EXPECT_FALSE(loop.recording_open());
    EXPECT_EQ(in_analyis_mode, 0);
    EXPECT_EQ(exit_app, 0);
}

TEST_F(Loop, MissingFileIsReportedAndNotLoaded) {
    for (const bool folder_in_place : {false, true}) {
        SCOPED_TRACE(folder_in_place ? "replaced by a folder" : "removed");
        SetUp();
        RecordFormat f;
        const auto path = choose_recording(f, 600, 1000);
        std::filesystem::remove(path);
        if (folder_in_place) std::filesystem::create_directory(path);
        AnalysisLoop loop(ports());
        EXPECT_EQ(loop.analysis_loop(), LoadOutcome::unable_to_open);
        ASSERT_FALSE(ui.of_kind("message").empty());
        EXPECT_EQ(ui.of_kind("message").back().text,
                  std::string("Unable to open file\n") +
                      (folder_in_place ? "It is a folder, not a file." : "The file does not exist."));
        EXPECT_FALSE(loop.recording_open());
        std::filesystem::remove_all(path);
    }
}

TEST_F(Loop, PostLoadChainOrderAndAccelerationScale) {
    RecordFormat f;
    choose_recording(f, 600, 1000);
    // The scale boxes of the store the loop runs on.
    controls.set_text("acc_scale_x_tb", "2");
    controls.set_text("acc_scale_y_tb", "not a number");
    AnalysisLoop loop(ports());
    ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
    EXPECT_EQ(view_opened, 1);  // the first load opens the 3D view
    for (std::int64_t i = 0; i < 600; ++i) {
        ASSERT_EQ(graph_data.at(ch::acc_decoded_x, i), 2 * 4096 * static_cast<int>(i % 5 - 2));
        ASSERT_EQ(graph_data.at(ch::acc_decoded_y, i), -8192);
    }
    EXPECT_EQ(controls.text("acc_scale_y_tb"), "1");
    const auto& run = loop.steps_run();
    auto at = [&](const char* name) {
        const auto it = std::find(run.begin(), run.end(), name);
        EXPECT_NE(it, run.end()) << name;
        return it - run.begin();
    };
    EXPECT_LT(at("magnetometer_interpolation"), at("magnetometer_offsets_and_normalise"));
    EXPECT_LT(at("transfer_timing"), at("decimal_seconds"));
    EXPECT_LT(at("resync"), at("pressure_and_geomag_filters"));
    EXPECT_LT(at("recalc_vedba"), at("build_instances"));
    EXPECT_LT(at("split_number_and_total_loaded"), at("markers_after_split_load"));
    EXPECT_LT(at("trace_buffers"), at("open_3d_view"));
    EXPECT_LT(at("build_instances"), at("marked_events_into_3d_traces"));
    controls.set_text("acc_scale_x_tb", "1.0");
    controls.set_text("acc_scale_y_tb", "1.0");
}

// The instance limit typed in numvisualisations: the records hold 18 instances.
TEST_F(Loop, InstanceLimitIsReadAndHeldToTheRecords) {
    struct Case {
        const char* typed;
        int used;
        const char* shown;
    };
    const Case cases[] = {{"40", 18, "18"}, {"not a number", 8, "8"}, {"5", 5, "5"}, {"0", 1, "1"}};
    RecordFormat f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SetUp();
        choose_recording(f, 600, 1000);
        controls.set_text("numvisualisations", c.typed);
        AnalysisLoop loop(ports());
        ASSERT_EQ(loop.analysis_loop(), LoadOutcome::loaded);
        EXPECT_EQ(maxNumberOfVisualisations, c.used);
        EXPECT_EQ(controls.text("numvisualisations"), c.shown);
        TearDown();
    }
}

TEST(LoopArithmetic, DataPointsCoveredAfterEachSplit) {
    // T = 2,500,000 in splits of 1,000,000: n = 3, five splits.
    const std::int64_t e = 1000000, t = 2500000, n = 3;
    const std::int64_t expected[] = {1000000, 1500000, 2000000, 2500000, 2500000};
    for (int v = 1; v <= 5; ++v) EXPECT_EQ(total_loaded_after(v, e, n, t), expected[v - 1]) << v;
    EXPECT_EQ(total_loaded_after(1, 1000, 1, 700), 700);
}

}  // namespace
}  // namespace zark::test
