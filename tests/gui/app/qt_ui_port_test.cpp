#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>

#include "gui/app/gui_fixture.h"
#include "platform/qt/qt_ui_port.h"

namespace zark {
namespace {

TEST(QtUiPort, FilterTextsBecomeNameFilters) {
    const std::pair<std::string, QStringList> cases[] = {
        {"Text files|*.txt|All files|*.*", {"Text files (*.txt)", "All files (*.*)"}},
        {"Recordings|*.bin;*.raw", {"Recordings (*.bin *.raw)"}},
        {"CSV (*.csv)|*.csv", {"CSV (*.csv)"}},
        {"", {}},
        {"*.gme", {"*.gme (*.gme)"}},
    };
    for (const auto& [filter, expected] : cases) EXPECT_EQ(qt_name_filters(filter), expected) << filter;
}

TEST(QtUiPort, StayOnTopFollowsTheRequestAndKeepsTheWindowShown) {
    QWidget window;
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.show();
    QtUiPort ui;
    ui.set_main_window(&window);
    EXPECT_TRUE(ui.stay_on_top());
    ui.set_stay_on_top(false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    ui.set_stay_on_top(true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
}

TEST(QtUiPort, BalloonTextReturnsAfterItsTime) {
    QtUiPort ui;
    ui.tray_balloon("File(s) created", 50, "If minimised, double click the system tray icon to restore main control panel");
    EXPECT_EQ(ui.balloon_text(), "File(s) created");
    EXPECT_TRUE(test::wait_for([&] { return ui.balloon_text() != "File(s) created"; }));
    EXPECT_EQ(ui.balloon_text(), "If minimised, double click the system tray icon to restore main control panel");
}

// Progress shows only once the work has lasted the delay, as a window-modal
// display without a cancel button that follows the values and texts it is
// given, and goes when the work ends.
TEST(QtUiPort, ProgressShowsAfterItsDelayUntilHidden) {
    QWidget window;
    window.show();
    QtUiPort ui;
    ui.set_main_window(&window);
    QElapsedTimer work;
    work.start();
    ui.show_progress(3, 10, "Reading");
    QProgressDialog* shown = ui.progress_dialog();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowModality(), Qt::WindowModal);
    EXPECT_EQ(shown->findChild<QPushButton*>(), nullptr) << "no cancel button";
    EXPECT_EQ(shown->labelText(), "Reading");
    EXPECT_EQ(shown->value(), 3);
    ASSERT_TRUE(test::wait_for([&] { return shown->isVisible(); }, 5000));
    EXPECT_GE(work.elapsed(), 450) << "shown before the work lasted half a second";
    ui.show_progress(7, 10, "Smooth pressure");
    EXPECT_EQ(shown->labelText(), "Smooth pressure");
    EXPECT_EQ(shown->value(), 7);
    QPointer<QProgressDialog> gone = shown;
    ui.hide_progress();
    EXPECT_EQ(ui.progress_dialog(), nullptr);
    EXPECT_FALSE(gone && gone->isVisible());
    // The next work starts a new progress.
    ui.set_progress_delay(0);
    ui.show_progress(0, 100, "Loading");
    ASSERT_NE(ui.progress_dialog(), nullptr);
    EXPECT_TRUE(test::wait_for([&] { return ui.progress_dialog()->isVisible(); }));
    ui.hide_progress();
}

}  // namespace
}  // namespace zark
