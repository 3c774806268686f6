// A column text file opened in the real window: chosen in the real file
// dialog with the "col file (*.txt)" filter, its divisor typed in the box the
// choice shows, loaded with "Load data"; the split holds the columns over the
// divisor and the 3D view draws their traces. A file with a word that is not
// a number is refused with one message naming it, the start page as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>
#include <fstream>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/support/x_display.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "platform/qt/qt_ui_port.h"
#include "support/temp_folder.h"

namespace zark::ketravon {
namespace {

// Closes every message box as it comes up and keeps its text.
class MessageBoxes {
public:
    MessageBoxes() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                texts.push_back(box->text().toStdString());
                box->accept();
            }
        });
        timer_.start();
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

double column_value(int axis, int i) { return std::sin(i * 0.02 + axis) * (axis + 1); }

TEST(TextLoadersWindow, ColumnTextOpensWithItsTraces) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_gui_column_text"};
    const auto path = dir / "columns.txt";
    {
        std::ofstream out(path);
        for (int i = 0; i < 3000; ++i)
            out << column_value(0, i) << ' ' << column_value(1, i) << '\t' << column_value(2, i) << '\n';
    }
    QtUiPort ui;
    test::MainWindowUnderTest window(ui, dir.path());
    auto& form = window.form;
    form->controls().as<QLineEdit>("eventsperfile")->setText("2000");
    EXPECT_FALSE(form->controls().widget("scale_column_acc_tb")->isVisible())
        << "the divisor box waits for a file it divides";
    bool seen = false;
    test::answer_file_dialog(path, "col file (*.txt)", &seen);
    form->controls().as<QPushButton>("select_file_to_convert_button")->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(col_file, 1);
    EXPECT_EQ(form->controls().as<QLineEdit>("textBox4")->text(), "3000");
    auto* divisor = form->controls().as<QLineEdit>("scale_column_acc_tb");
    ASSERT_TRUE(divisor && divisor->isVisible()) << "the divisor box shows for a column file";
    divisor->setText("2");

    form->controls().as<QPushButton>("convertnow")->click();
    ASSERT_TRUE(form->analysis().recording_open());
    ASSERT_EQ(target_events, 2000);
    for (int i : {0, 1, 777, 1999}) {
        for (int axis = 0; axis < 3; ++axis) {
            const auto stored = static_cast<std::int32_t>(column_value(axis, i) * 4096.0);
            EXPECT_EQ(graph_data.at(ch::acc_decoded_x + axis, i), static_cast<std::int32_t>(stored / 2.0))
                << axis << " at " << i;
        }
    }
    ASSERT_TRUE(test::wait_until([&] { return test::view_on_screen(*form); }, "the 3D view shown"));
    test::save_screen(*form, "column_text_loaded.png");

    // The next split starts half a split (1000 points) later.
    form->controls().as<QPushButton>("next_portion")->click();
    EXPECT_EQ(form->controls().as<QLineEdit>("split_loaded_tb")->text(), "2");
    EXPECT_EQ(graph_data.at(ch::acc_decoded_y, 0),
              static_cast<std::int32_t>(static_cast<std::int32_t>(column_value(1, 1000) * 4096.0) / 2.0));
}

TEST(TextLoadersWindow, AColumnFileWithAWordIsRefused) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    test::TempFolder dir{"zark_gui_column_word"};
    const auto path = dir / "columns.txt";
    {
        std::ofstream out(path);
        out << "1 2 3\n4 five 6\n";
    }
    QtUiPort ui;
    test::MainWindowUnderTest window(ui, dir.path());
    auto& form = window.form;
    const QString points_before = form->controls().as<QLineEdit>("textBox4")->text();
    MessageBoxes boxes;
    bool seen = false;
    test::answer_file_dialog(path, "col file (*.txt)", &seen);
    form->controls().as<QPushButton>("select_file_to_convert_button")->click();
    ASSERT_TRUE(seen);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("\"five\""), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(form->controls().as<QLineEdit>("textBox4")->text(), points_before);
    EXPECT_FALSE(form->controls().as<QPushButton>("convertnow")->isEnabled());
    EXPECT_EQ(col_file, 0);
}

}  // namespace
}  // namespace zark::ketravon
