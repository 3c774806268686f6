#include <gtest/gtest.h>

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

TEST(QtUiPort, ProgressGoesToItsSink) {
    QtUiPort ui;
    std::vector<std::tuple<int, int, std::string>> seen;
    ui.set_progress_sink([&](int v, int m, const std::string& s) { seen.emplace_back(v, m, s); });
    ui.show_progress(3, 10, "Reading");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_tuple(3, 10, std::string("Reading")));
}

}  // namespace
}  // namespace zark
