// The program idles without spinning: a recording is loaded into the real main
// window with the real 3D view (under xvfb-run with QT_QPA_PLATFORM=xcb; the
// test is skipped on other platforms), nothing changes, and over 10 seconds of
// the Qt event loop no pass runs, no frame is drawn and the view's refresh
// timer never wakes; the process's CPU time and the wake-ups per second are
// printed. A change (an announcement, a control moved) still draws its frame
// at once, and the radial menu opened with the mouse animates on the clock
// until it is closed again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QSlider>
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
#include "core/notifications.h"
#include "view3d/qt/gl_view_window.h"
#include "view3d/qt/view_panel.h"
#include "view3d/state.h"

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

    View3dPanel* panel = form->view_panel();
    ASSERT_NE(panel, nullptr);
    long timer_wakeups = 0;
    QObject::connect(&panel->timer1(), &QTimer::timeout, [&] { ++timer_wakeups; });
    // With the first frame drawn and nothing asked for, the clock stops.
    EXPECT_TRUE(test::wait_until([&] { return !panel->timer1().isActive(); }, "the view's clock stopped"));

    const long passes_before = form->loop_driver()->passes();
    const std::int32_t frames_before = first_render_pass;
    const long ticks_before = panel->ticks();
    const long wakeups_before = timer_wakeups;
    const double cpu_before = cpu_seconds();
    QElapsedTimer wall;
    wall.start();
    run_event_loop_for(10000);
    const double cpu = cpu_seconds() - cpu_before;
    const double elapsed = wall.elapsed() / 1000.0;
    const long idle_passes = form->loop_driver()->passes() - passes_before;
    const long idle_frames = first_render_pass - frames_before;
    const long wakeups = timer_wakeups - wakeups_before;
    std::printf("[ idle CPU ] %.3f s of CPU time over %.2f s idle with a recording loaded (%.1f %% of one core), "
                "%ld passes, %ld frames, %ld render timer wake-ups (%.1f a second), %ld clock ticks\n",
                cpu, elapsed, 100.0 * cpu / elapsed, idle_passes, idle_frames, wakeups, wakeups / elapsed,
                panel->ticks() - ticks_before);
    // Generous: a loop that never sleeps uses a whole core.
    EXPECT_LT(cpu, 0.5 * elapsed);
    EXPECT_EQ(idle_passes, 0);
    EXPECT_EQ(idle_frames, 0);
    EXPECT_EQ(wakeups, 0);
    EXPECT_EQ(panel->ticks(), ticks_before);

    // A change announced to the view draws its frame at once, and the clock
    // goes back to sleep.
    const std::int32_t before_announcement = first_render_pass;
    notifications().announce({Notice::redraw_wanted});
    EXPECT_TRUE(test::wait_until([&] { return first_render_pass > before_announcement; }, "a frame for the change"));
    EXPECT_TRUE(test::wait_until([&] { return !panel->timer1().isActive(); }, "the clock asleep again"));

    // The left white line's track bar moved: its pass draws the view again.
    auto* line = form->controls().as<QSlider>("values_slider");
    ASSERT_NE(line, nullptr);
    const std::int32_t before_line = first_render_pass;
    const long passes_before_line = form->loop_driver()->passes();
    line->setValue(line->value() + (line->value() < line->maximum() ? 1 : -1));
    EXPECT_TRUE(test::wait_until([&] { return form->loop_driver()->passes() > passes_before_line; },
                                 "a pass for the white line"));
    EXPECT_TRUE(test::wait_until([&] { return first_render_pass > before_line; }, "a frame for the white line"));

    // The radial menu (Ctrl and a right press on empty space) animates on the
    // clock while it is open and stops when it is closed.
    GlViewWindow* view = panel->view_window();
    ASSERT_NE(view, nullptr);
    const QPoint empty_space(view->width() / 2, view->height() - 10);
    ASSERT_TRUE(test::wait_until([&] { return !panel->timer1().isActive(); }, "the clock asleep before the menu"));
    QTest::mouseClick(view, Qt::RightButton, Qt::ControlModifier, empty_space);
    ASSERT_TRUE(test::wait_until([&] { return new_selector_menu != 0; }, "the radial menu open"));
    const std::int32_t menu_frames = first_render_pass;
    const long menu_wakeups = timer_wakeups;
    EXPECT_TRUE(test::wait_until([&] { return first_render_pass > menu_frames + 5 && timer_wakeups > menu_wakeups + 5; },
                                 "the radial menu animated by the clock"));
    QTest::mouseClick(view, Qt::RightButton, Qt::ControlModifier, empty_space);
    ASSERT_TRUE(test::wait_until([&] { return new_selector_menu == 0; }, "the radial menu closed"));
    EXPECT_TRUE(test::wait_until([&] { return !panel->timer1().isActive(); }, "the clock asleep after the menu"));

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
