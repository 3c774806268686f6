// The program idles without spinning: a recording is loaded into the real main
// window with the real 3D view (under xvfb-run with QT_QPA_PLATFORM=xcb; the
// test is skipped on other platforms), nothing changes, and the process's CPU
// time over 2 seconds of the Qt event loop is measured and printed. A change
// made through a control still runs its pass at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

#include "app/qt/loop_driver.h"
#include "app/qt/main_form.h"
#include "app/reset.h"
#include "core/state.h"
#include "gui/app/gui_fixture.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "platform/qt/qt_platform.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"
#include "core/control_store.h"
#include "ui/control_table.h"
#include "view3d/qt/view_panel.h"

namespace zark::ketravon {
namespace {

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void run_event_loop_for(int milliseconds) {
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec();
}

TEST(LoopIdle, LoadedRecordingUsesNoBusyCpu) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_idle"};
    test::RecordFormat f;
    f.mag = true;
    test::LoggerFile file;
    file.command_for(f);
    file.records(f, 20000, [](std::int64_t i) {
        test::PointValues v;
        v.acc = {static_cast<std::int16_t>(200 * (i % 7 - 3)), -256, 64};
        v.t = test::steady_time(9, 0, 0, 1)(i);
        return v;
    });
    file.erased_sectors(1);
    const auto path = dir / "idle.txt";
    file.write(path);

    test::ScriptedUi ui;
    test::MainWindowUnderTest window(ui, dir.path());
    auto& form = window.form;
    ControlStore& store = main_controls();
    ASSERT_FALSE(form->exit_requested());

    FileDialogResult answer;
    answer.paths = {path};
    answer.filter_index = 2;
    ui.file_answers.push_back(answer);
    store.set_text("eventsperfile", "10000");
    form->select_data_file();
    form->load_data();
    ASSERT_TRUE(form->analysis().recording_open());
    ASSERT_TRUE(form->view_open());
    // The passes after the load settle.
    ASSERT_TRUE(test::wait_until([&] { return form->loop_driver()->passes() > 0 && form->loop_driver()->idle(); },
                                 "the passes after the load settle"));
    ASSERT_FALSE(form->analysis().pass_wanted());

    const long passes_before = form->loop_driver()->passes();
    const double cpu_before = cpu_seconds();
    QElapsedTimer wall;
    wall.start();
    run_event_loop_for(2000);
    const double cpu = cpu_seconds() - cpu_before;
    const double elapsed = wall.elapsed() / 1000.0;
    const long idle_passes = form->loop_driver()->passes() - passes_before;
    std::printf("[ idle CPU ] %.3f s of CPU time over %.2f s idle with a recording loaded (%.1f %% of one core), "
                "%ld passes\n",
                cpu, elapsed, 100.0 * cpu / elapsed, idle_passes);
    // Generous: a loop that never sleeps uses a whole core.
    EXPECT_LT(cpu, 0.5 * elapsed);
    EXPECT_EQ(idle_passes, 0);

    // A control changed by the user runs its update at once.
    auto* box = form->controls().as<QCheckBox>("display_2d_traces_cb");
    ASSERT_NE(box, nullptr);
    box->setChecked(!box->isChecked());
    const long before_change = form->loop_driver()->passes();
    EXPECT_TRUE(test::wait_until([&] { return form->loop_driver()->passes() > before_change; }, "a pass for the change"));
    EXPECT_EQ(store.at("display_2d_traces_cb").snapshot, store.value("display_2d_traces_cb"));

}

}  // namespace
}  // namespace zark::ketravon
