// Shared set-up of the analysis-loop tests: defaults reset through the real
// reset, a scripted user interface, generated logger recordings chosen through
// the file dialog and loaded headless.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/resync.h"
#include "../import/import_test_support.h"
#include "app/reset.h"
#include "core/state.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "view3d/view_switch.h"
#include "loop/select_file.h"
#include "loop/state.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"
#include "core/control_store.h"
#include "ui/control_table.h"

namespace zark::test {

// Time of point i: one point per second from 22:00:00, so the time of day is
// different at every point and wraps at midnight.
inline TimeOfDay loop_time(std::int64_t i) { return steady_time(22, 0, 0, 1)(i); }

// Acceleration of point i in raw counts (256 per g): x walks -2 .. 2 g.
inline PointValues loop_point(std::int64_t i) {
    PointValues v;
    const auto k = static_cast<std::int16_t>(i % 5 - 2);
    v.acc = {static_cast<std::int16_t>(256 * k), -512, 128};
    v.t = loop_time(i);
    return v;
}

// Time of day in seconds that the whole-recording table holds for point p.
inline int table_time_of(std::int64_t p) {
    const std::int64_t t = max_number_of_events;
    return (day_counter_info[t + p] * 60 + day_counter_info[2 * t + p]) * 60 + day_counter_info[3 * t + p];
}

class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.folder = dir.path();
        reset_import_globals();
        controls.reset_to_start();
        reset_defaults();
        exit_main_loop = false;
        analysis_loop_busy = false;
    }
    void TearDown() override {
        // The defaults keep the last 3D placeholder; it belongs to this test's factory.
        release_view3d_placeholder();
        reset_import_globals();
    }

    void reset_defaults() {
        ResetPorts ports{ui, controls, serial, settings, window, view3d};
        reset_base_variables(ports);
    }

    LoopPorts ports() {
        LoopPorts p{ui, controls, [this] { reset_defaults(); }, [this] { ++view_opened; },
                    [this] { view_is_open = false; }, [this] { return view_is_open; }};
        p.enable_3d_system = enable_3d_system_at_load;
        p.prepare_view_traces = prepare_view_traces_for_split;
        p.resync = [](ControlStore& c) { resync(c); };
        return p;
    }

    // Writes a record-mode recording of `points` points and chooses it through the dialog.
    std::filesystem::path choose_recording(const RecordFormat& f, std::int64_t points, std::int64_t split_length,
                                           const std::string& name = "rec.txt") {
        LoggerFile file;
        file.command_for(f);
        file.records(f, points, loop_point);
        return choose_written_recording(file, split_length, name);
    }

    // Ends `file` with an erased sector, writes it and chooses it through the dialog.
    std::filesystem::path choose_written_recording(LoggerFile& file, std::int64_t split_length,
                                                   const std::string& name) {
        file.erased_sectors(1);
        const auto path = dir / name;
        file.write(path);
        controls.set_text("eventsperfile", std::to_string(split_length));
        FileDialogResult answer;
        answer.paths = {path};
        answer.filter_index = 2;
        ui.file_answers.push_back(answer);
        EXPECT_EQ(select_data_file_actual(ui, controls).outcome, SelectOutcome::analysed);
        return path;
    }


    TempFolder dir{"zark_loop"};
    ScriptedUi ui;
    // The main window's store: the time base reads the split box from it.
    ControlStore& controls = main_controls();
    FakeSerialPorts serial;
    FakeSettingsLocation settings;
    FakeMainWindow window;
    FakeView3dFactory view3d;
    int view_opened = 0;
    bool view_is_open = true;
};

}  // namespace zark::test
