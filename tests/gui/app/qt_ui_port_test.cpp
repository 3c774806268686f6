#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include "gui/app/gui_fixture.h"
#include "loop/select_file.h"
#include "platform/qt/qt_ui_port.h"
#include "support/temp_folder.h"

namespace zark {
namespace {

TEST(QtUiPort, FilterTextsBecomeNameFilters) {
    const std::pair<std::string, QStringList> cases[] = {
        {"Text files|*.txt|All files|*.*", {"Text files (*.txt)", "All files (*.*)"}},
        {"Recordings|*.bin;*.raw", {"Recordings (*.bin *.raw)"}},
        {"CSV (*.csv)|*.csv", {"CSV (*.csv)"}},
        {"", {}},
        {"*.gme", {"*.gme (*.gme)"}},
        {"Goose accx csv file (accx ###.csv)|*.csv", {"Goose accx csv file (accx ###.csv) (*.csv)"}},
        {"LAS files(*.ldat)|*.ldat", {"LAS files(*.ldat)"}},
        {"Both (*.a)|*.a;*.b", {"Both (*.a) (*.a *.b)"}},
    };
    for (const auto& [filter, expected] : cases) EXPECT_EQ(qt_name_filters(filter), expected) << filter;
}

// Every filter of "Select data file", chosen in a file dialog over a folder
// holding one file of each kind, lists its own kind of file (and no file of
// a kind it does not take).
TEST(QtUiPort, EveryDataFileFilterListsItsKindInTheDialog) {
    test::TempFolder dir{"zark_filters"};
    const auto& table = data_file_filters();
    // One file per filter, named for its pattern ("*.csv" -> kind7.csv); the
    // accelerometer CSV sets are "accx ###.csv".
    std::vector<std::string> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string ext = std::string(table[i].pattern).substr(1);
        names.push_back(table[i].text.find("accx") != std::string_view::npos ? "accx 001" + ext
                                                                             : "kind" + std::to_string(i) + ext);
        std::ofstream(dir / names.back()) << "x";
    }
    QFileDialog dialog(nullptr, "Select data file", QString::fromStdString(dir.path().string()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = qt_name_filters(data_file_filter_string());
    ASSERT_EQ(filters.size(), static_cast<qsizetype>(table.size()));
    dialog.setNameFilters(filters);
    dialog.show();
    auto* list = dialog.findChild<QListView*>("listView");
    ASSERT_NE(list, nullptr);
    const auto listed = [&] {
        QStringList shown;
        const QModelIndex root = list->rootIndex();
        for (int r = 0; r < list->model()->rowCount(root); ++r)
            shown << list->model()->index(r, 0, root).data().toString();
        return shown;
    };
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(filters[static_cast<qsizetype>(i)].toStdString());
        EXPECT_TRUE(filters[static_cast<qsizetype>(i)].startsWith(QString::fromUtf8(table[i].text.data(),
                                                                                      table[i].text.size())))
            << "the label keeps its text";
        dialog.selectNameFilter(filters[static_cast<qsizetype>(i)]);
        const QString own = QString::fromStdString(names[i]);
        EXPECT_TRUE(test::wait_for([&] { return listed().contains(own); }, 5000)) << names[i] << " not listed";
        const QString ext = QString::fromUtf8(table[i].pattern.data(), table[i].pattern.size()).mid(1);
        for (const QString& shown : listed()) EXPECT_TRUE(shown.endsWith(ext)) << shown.toStdString();
    }
}

TEST(QtUiPort, StayOnTopFollowsTheRequestAndKeepsTheWindowShown) {
    QWidget window;
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window.show();
    QtUiPort ui;
    ui.set_main_window(&window);
    EXPECT_TRUE(ui.stay_on_top());
    // The hint changes on the window as it is: the native window (and every
    // surface inside it) is not made again.
    const WId native = window.winId();
    QWindow* handle = window.windowHandle();
    ui.set_stay_on_top(false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(handle->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowHandle(), handle);
    EXPECT_EQ(window.winId(), native);
    ui.set_stay_on_top(true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(handle->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.winId(), native);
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

// A message or question raised while work shows progress, or before its
// progress has shown, stands above any progress window for as long as it is
// up: it is the modal window on top, its window has the keyboard, and an
// Enter pressed there answers it. The progress waiting out its delay while the
// message is up never shows over it, nor does one the work ended (hid)
// before its delay ran out.
TEST(QtUiPort, MessagesDuringProgressStayAboveItAndTakeTheKeyboard) {
    struct Case {
        const char* what;
        int progress_delay_ms;
        bool question;
        bool ended_first = false;
    };
    const Case cases[] = {
        {"message before the progress showed", 150, false},
        {"question before the progress showed", 150, true},
        {"message over a shown progress", 0, false},
        {"question over a shown progress", 0, true},
        {"message after the work ended before its progress showed", 150, false, true},
        {"message after the work ended with its progress shown", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.show();
        QtUiPort ui;
        ui.set_main_window(&window);
        ui.set_progress_delay(c.progress_delay_ms);
        ui.show_progress(0, 10, "Preparing the split");
        ui.show_progress(5, 10, "Preparing the split");
        if (c.progress_delay_ms == 0) {
            ASSERT_TRUE(test::wait_for([&] { return ui.progress_dialog() && ui.progress_dialog()->isVisible(); }));
        }
        QElapsedTimer since;
        since.start();
        bool answered_by_key = false;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QProgressDialog* progress = ui.progress_dialog();
            // The box is up and the progress delay has run out twice over, so
            // a progress still waiting would have shown by now.
            if (!box || !box->isVisible() || since.elapsed() < 2 * c.progress_delay_ms + 50) {
                if (since.elapsed() > 5000) {
                    ADD_FAILURE() << "no message box came up as the active modal window";
                    answer.stop();
                    // Close the box wherever it stands, so the test goes on.
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (auto* open = qobject_cast<QMessageBox*>(w); open && open->isVisible()) open->reject();
                }
                return;
            }
            answer.stop();
            EXPECT_EQ(QGuiApplication::modalWindow(), box->windowHandle()) << "the box is the modal window on top";
            if (progress) {
                EXPECT_TRUE(box->parentWidget() == progress) << "the box belongs to the progress on screen";
            }
            EXPECT_TRUE(!progress || progress->isVisible()) << "a waiting progress is gone";
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* other = qobject_cast<QProgressDialog*>(w); other && other != progress) {
                    EXPECT_FALSE(other->isVisible()) << "a progress of ended work showed under the box";
                }
            QWindow* keyboard = QGuiApplication::focusWindow();
            EXPECT_EQ(keyboard, box->windowHandle()) << "the keyboard goes to the box";
            // Delivered as the display's key press is, blocked where a modal
            // window locks the target out.
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            answered_by_key = !box->isVisible();
            if (!answered_by_key) box->reject();
        });
        answer.start();
        // Raised from inside the application's event loop, as the program's
        // work is: what that work leaves to be deleted later stays alive while
        // the message's own loop runs.
        UiPort& port = ui;
        bool yes = false;
        QEventLoop running;
        QTimer::singleShot(0, [&] {
            if (c.ended_first) ui.hide_progress();
            yes = c.question ? port.ask_yes_no("Save first?", "ZARK")
                             : (port.show_message("SD Card power fails detected in this split."), true);
            running.quit();
        });
        running.exec();
        EXPECT_TRUE(answered_by_key) << "Enter on the box did not answer it";
        EXPECT_TRUE(yes) << "Enter answers Yes";
        // The work goes on with its progress.
        ui.show_progress(7, 10, "Preparing the split");
        ASSERT_NE(ui.progress_dialog(), nullptr);
        ui.hide_progress();
    }
}

}  // namespace
}  // namespace zark
