// End to end on a real X display (run under xvfb-run with QT_QPA_PLATFORM=xcb;
// skipped on other platforms): the main window with the real Qt dialogs and
// the real 3D view; a generated recording is chosen in the file dialog,
// loaded, moved to its next split, and the program closed through its question.
#include <cmath>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

#include "app/qt/main_form.h"
#include "app/reset.h"
#include "core/display_state.h"
#include "core/state.h"
#include "gui/app/gui_fixture.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_ui_port.h"
#include "support/logger_generator.h"
#include "view3d/qt/view_panel.h"
#include "vis/state.h"
#include "vis/instances.h"
#include "view3d/state.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"

namespace zark::ketravon {
namespace {

using test::answer_next_dialog;

// Counts the paints of a window at a height above `height`.
class PaintsAbove : public QObject {
public:
    PaintsAbove(QWidget& window, int height) : window_(window), height_(height) { window.installEventFilter(this); }
    ~PaintsAbove() override { window_.removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Paint && window_.height() > height_) ++count;
        return false;
    }

private:
    QWidget& window_;
    int height_;
};

void answer_question(QMessageBox::StandardButton which, std::string* seen) {
    answer_next_dialog([which, seen](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return false;
        *seen = box->text().toStdString();
        box->button(which)->click();
        return true;
    });
}

TEST(LoopEndToEnd, SelectLoadChangeSplitAndClose) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_e2e"};
    const auto path = dir / "walk.txt";
    test::write_walking_recording(path, 5000);

    QtUiPort ui;
    test::MainWindowUnderTest window(ui, dir.path());
    auto& form = window.form;
    ASSERT_FALSE(form->exit_requested());

    // "Select data file" in the real file dialog.
    form->controls().as<QLineEdit>("eventsperfile")->setText("2000");
    bool dialog_seen = false;
    test::answer_file_dialog(path, "txt files (*.txt)", &dialog_seen);
    form->controls().as<QPushButton>("select_file_to_convert_button")->click();
    ASSERT_TRUE(dialog_seen);
    EXPECT_EQ(form->controls().as<QLineEdit>("textBox4")->text(), "5000");

    // "Load data": the first split, the interactive loop, the 3D view below the tabs.
    PaintsAbove grown_paints(*form, 212);
    form->controls().as<QPushButton>("convertnow")->click();
    ASSERT_TRUE(form->analysis().recording_open());
    ASSERT_TRUE(form->view_open());
    EXPECT_GT(form->height(), 212);
    EXPECT_EQ(form->controls().as<QLineEdit>("split_loaded_tb")->text(), "1");
    ASSERT_TRUE(test::wait_until([&] { return test::view_on_screen(*form); }, "the 3D view shown"));
    // The pages around the view are painted at the window's new size too.
    EXPECT_TRUE(test::wait_until([&] { return grown_paints.count > 0; }, "the main window painted at its new size"));
    EXPECT_TRUE(form->updatesEnabled());
    test::save_screen(*form, "loop_loaded.png");

    // Two dot plots of the loaded split's acceleration, created as the view's
    // "Add new visualisation" menu creates them with assigned axes: an X or XY
    // plot on the left and an XYZ plot on the right. The traces are hidden
    // meanwhile so the instances show on their own.
    for (const auto& [type, menu_x] : {std::pair{1, 300}, std::pair{2, 800}}) {
        CreateVisualisationArgs args;
        args.which_3d_main_menu_selected = type;
        args.assign_axes = true;
        args.assign_axis_1 = 4;  // Accel X
        args.assign_axis_2 = 6;  // Accel Y
        args.assign_axis_3 = 8;  // Accel Z
        CreationContext at = creation_context_from_globals(7);
        at.menu_x = menu_x;
        at.menu_y = at.view_height / 2;
        const int index = create_new_visualisation(args, at);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(rebuild_instance_by_type(index, kRebuildSweep));
        // The acceleration swings, so the plotted points must spread out.
        const auto& p = myViz[static_cast<std::size_t>(index)].buffers.points;
        ASSERT_GE(p.size(), 600u);
        EXPECT_NE(p[0], p[3 * 100]) << "type " << type;
    }
    EXPECT_EQ(myVizCreated, 2);
    which_3d_show_2d_trace = 0;
    opengl_state_change = true;
    form->view_panel()->call_opengl_create();
    test::save_screen(*form, "loop_two_dot_plots.png");
    which_3d_show_2d_trace = 1;

    // "Next": split 2 starts half a split later.
    form->controls().as<QPushButton>("next_portion")->click();
    EXPECT_EQ(form->controls().as<QLineEdit>("split_loaded_tb")->text(), "2");
    EXPECT_EQ(graph_data.at(13, 0), 8 * 3600 + 1000);

    // "Close application": No keeps the recording, Yes ends it.
    std::string question;
    answer_question(QMessageBox::No, &question);
    form->controls().as<QPushButton>("close_program_button")->click();
    EXPECT_EQ(question, "Are you sure that you would like to close the program?");
    EXPECT_TRUE(form->analysis().recording_open());
    EXPECT_TRUE(form->isVisible());
    answer_question(QMessageBox::Yes, &question);
    form->controls().as<QPushButton>("close_program_button")->click();
    EXPECT_FALSE(form->analysis().recording_open());
    EXPECT_FALSE(form->isVisible());
}

// A recording whose first time of day is 99:00:00 chosen in the real file
// dialog: the real question says what is wrong, No refuses the file and the
// start page stays as it was; a good recording is then selected and loads.
TEST(LoopEndToEnd, AnImplausibleRecordingRefusedLeavesTheStartPageAsItWas) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_e2e_refused"};
    const auto good = dir / "walk.txt";
    const auto bad = dir / "late.txt";
    test::write_walking_recording(good, 5000);
    {
        // Accelerometer records (11 bytes: markers, acceleration, second,
        // minute, hour) whose first record is stamped 99:00:00.
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 3000, [](std::int64_t i) {
            test::PointValues v;
            v.acc = {static_cast<std::int16_t>(i % 100), 0, -534};
            v.t = test::steady_time(9, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        std::vector<std::uint8_t> bytes = file.bytes();
        bytes.at(1024 + 9) = 99;
        std::ofstream(bad, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    QtUiPort ui;
    test::MainWindowUnderTest window(ui, dir.path());
    auto& form = window.form;
    form->controls().as<QLineEdit>("eventsperfile")->setText("2000");
    const QString title = form->windowTitle();
    auto* select = form->controls().as<QPushButton>("select_file_to_convert_button");
    auto* load = form->controls().as<QPushButton>("convertnow");
    const bool load_enabled = load->isEnabled();

    bool dialog_seen = false;
    test::answer_file_dialog(bad, "txt files (*.txt)", &dialog_seen);
    std::string question;
    answer_next_dialog([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return false;
        question = box->text().toStdString();
        test::save_screen(*form, "implausible_question.png");
        box->button(QMessageBox::No)->click();
        return true;
    });
    select->click();
    ASSERT_TRUE(dialog_seen);
    EXPECT_EQ(question,
              "This recording does not look plausible:\n"
              "- the time of its first data point is at 99:00:00, not a time of day\n"
              "Load it anyway?");
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_TRUE(select->isEnabled());
    EXPECT_EQ(select->text(), "Select data file");
    EXPECT_EQ(load->isEnabled(), load_enabled);

    dialog_seen = false;
    test::answer_file_dialog(good, "txt files (*.txt)", &dialog_seen);
    select->click();
    ASSERT_TRUE(dialog_seen);
    EXPECT_TRUE(form->windowTitle().contains("walk.txt"));
    load->click();
    ASSERT_TRUE(form->analysis().recording_open());
    EXPECT_EQ(graph_data.at(13, 0), 8 * 3600);
    answer_question(QMessageBox::Yes, &question);
    form->controls().as<QPushButton>("close_program_button")->click();
    EXPECT_FALSE(form->analysis().recording_open());
}

}  // namespace
}  // namespace zark::ketravon
