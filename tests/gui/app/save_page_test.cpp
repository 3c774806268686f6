// The save page in the real main window: a loaded recording, boxes ticked and
// buttons pressed with mouse events on the widgets, the file read back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "app/reset.h"
#include "core/state.h"
#include "export/data_multisession.h"
#include "export/save.h"
#include "gui/app/gui_fixture.h"
#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"
#include "support/scripted_ui.h"
#include "support/shell_fakes.h"
#include "support/temp_folder.h"
#include "ui/control_table.h"

namespace zark::ketravon {
namespace {

// Splits one saved row on tabs. std::getline yields no empty field after a trailing tab, so the
// header "…Marked event\t" gives five fields, not six.
std::vector<std::string> split_fields(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) out.push_back(field);
    return out;
}

// Fixture over the real main window. SetUp waits until the form is on screen, because every helper
// below drives widgets with real mouse and key events.
class SavePageTest : public test::ScriptedWindowTest {
protected:
    SavePageTest() : ScriptedWindowTest("zark_gui_save") {}
    void SetUp() override {
        ScriptedWindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }

    ControlWidgets& widgets() { return form_->controls(); }

    // Brings the page holding `w` to the front by clicking the tabs that lead
    // to it, outermost first, and scrolls it into view.
    void show_widget(QWidget* w) {
        // Collects (tab widget, page) pairs from the widget outwards. Inserting at the front
        // leaves the outermost tab first, and tabs must be clicked in that order for the inner tab
        // bars to be shown.
        std::vector<std::pair<QTabWidget*, QWidget*>> path;
        for (QWidget* p = w; p; p = p->parentWidget()) {
            // A page added to a QTabWidget is reparented into its internal stacked widget, so the
            // QTabWidget sits two levels above the page, not one.
            auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr);
            // indexOf filters out widgets whose grandparent is a tab widget but which are not one
            // of its pages.
            if (tabs && tabs->indexOf(p) >= 0) path.insert(path.begin(), {tabs, p});
        }
        for (auto [tabs, page] : path) {
            QTabBar* bar = tabs->tabBar();
            // Clicks the centre of the page's tab as a user would; the assert confirms the click
            // really switched pages.
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
            ASSERT_EQ(tabs->currentWidget(), page);
        }
        // Only the nearest enclosing scroll area is scrolled; the loop stops there.
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p)) {
                scroll->ensureWidgetVisible(w);
                break;
            }
        // isVisible holds only when every ancestor is shown, so this checks the whole tab chain
        // was opened.
        ASSERT_TRUE(w->isVisible());
    }
    void press(const char* name) {
        auto* w = widgets().widget(name);
        ASSERT_NE(w, nullptr) << name;
        show_widget(w);
        ASSERT_TRUE(w->isEnabled()) << name;
        // Clicks near the left edge at half height, a point inside even narrow buttons and check
        // boxes.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }
    bool ticked(const char* name) { return widgets().as<QCheckBox>(name)->isChecked(); }
    void type_into(const char* name, const QString& text) {
        auto* box = widgets().as<QLineEdit>(name);
        show_widget(box);
        // Selecting first makes the typed keys replace the box's text instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // A recording of 3,000 points with moving accelerations, loaded as splits of 1,000.
    void load_recording() {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        file.records(f, 3000, [](std::int64_t i) {
            test::PointValues v;
            v.t = test::steady_time(10, 0, 0, 1)(i);
            // X runs over -200 … 199 and Y over 150 … -149 as i grows; Z stays 500. For example, i
            // = 250 gives X = 50, Y = -100.
            v.acc = {static_cast<std::int16_t>(i % 400 - 200), static_cast<std::int16_t>(150 - i % 300), 500};
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "seal.txt");
        // Typed before converting, so each split holds 1000 points; the test checks this through
        // target_events.
        type_into("eventsperfile", "1000");
        // The dialog answer is queued before the button that opens the dialog is pressed.
        answer_file_dialog_with(dir_ / "seal.txt");
        press("select_file_to_convert_button");
        // Files are written to the working folder.
        ui_.folder_answers.push_back(dir_.path());
        press("set_working_directory_button");
        press("convertnow");
        ASSERT_TRUE(form_->analysis().recording_open());
    }
};

TEST_F(SavePageTest, TickedColumnsAreSavedAndReadBack) {
    ASSERT_NO_FATAL_FAILURE(load_recording());
    ASSERT_EQ(target_events, 1000);
    // These three points are the only ones expected to read back as "2" in the saved marked
    // column.
    for (std::int64_t i : {3, 4, 500}) graph_data.set(87, i, 2);  // Marked Events of the split

    // The range boxes stay exclusive as they are clicked.
    press("extremes_cb");
    EXPECT_TRUE(ticked("extremes_cb"));
    EXPECT_FALSE(ticked("save_split_cb"));
    press("save_split_cb");
    EXPECT_TRUE(ticked("save_split_cb"));
    EXPECT_FALSE(ticked("extremes_cb"));

    // Clears every save box, so only the three boxes ticked next decide the columns. Per the
    // header checked below, they give the point number, all three acceleration axes and the marked
    // column.
    press("save_deselect_all_button");
    EXPECT_FALSE(ticked("save_accel_x"));
    press("save_local_event_number");
    press("save_accel_x");
    press("save_exp_bldr_marked");
    EXPECT_FALSE(widgets().widget("save_DR_LLA")->isEnabled());
    // Repainted so the screenshot shows the current ticks.
    form_->repaint();
    test::save_screen(*form_, "save_what_to_save.png");
    type_into("split_filename", "seal");
    show_widget(widgets().widget("save_data_button"));
    form_->repaint();
    test::save_screen(*form_, "save_page.png");
    press("save_data_button");

    // No message box was raised through the scripted UI, so the save met no error.
    EXPECT_TRUE(ui_.of_kind("message").empty());
    const auto path = dir_ / "seal_split#1_0.txt";
    EXPECT_EQ(widgets().as<QLabel>("save_filename")->text().toStdString(), path.string());
    // The split counter reads "1" after this first save.
    EXPECT_EQ(widgets().as<QLineEdit>("split_counter")->text(), "1");
    ASSERT_EQ(ui_.of_kind("balloon").size(), 1u);
    show_widget(widgets().widget("save_filename"));
    form_->repaint();
    test::save_screen(*form_, "save_done.png");

    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // One header line plus one line for each of the 1000 points of the first split.
    ASSERT_EQ(lines.size(), 1001u);
    EXPECT_EQ(lines[0], "Datapoint no.\tAcc_x\tAcc_y\tAcc_z\tMarked event\t");
    for (std::size_t row = 1; row < lines.size(); ++row) {
        // Row 1 holds point 0; the first column counts from 1.
        const std::int64_t i = static_cast<std::int64_t>(row) - 1;
        const auto f = split_fields(lines[row]);
        ASSERT_EQ(f.size(), 5u) << lines[row];
        EXPECT_EQ(std::stoll(f[0]), i + 1);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(std::stod(f[1 + axis]), graph_data.at(axis, i) / 4096.0, 1e-5) << row << " axis " << axis;
        EXPECT_EQ(f[4], (i == 3 || i == 4 || i == 500) ? "2" : "0") << row;
    }
    // The accelerations move: the file holds the recording, not a constant.
    EXPECT_NE(split_fields(lines[1])[1], split_fields(lines[2])[1]);
}


// "Initialise multi file" in the window: "Stop multisession" appears, a save
// adds its summary row, stopping gives the header file its name and brings
// "Close application" back.
TEST_F(SavePageTest, MultisessionStartedSavedAndStoppedFromThePage) {
    // Sets the name that the multisession header and master files are built from.
    ASSERT_NO_FATAL_FAILURE(load_recording());
    type_into("split_filename", "seal");
    // "Stop multisession" stays hidden until a session starts.
    EXPECT_FALSE(widgets().widget("multi_button")->isVisible());
    press("initialise_multi_session_button");
    // Starting the session also ticks "between white lines" and disables the start button.
    EXPECT_TRUE(data_multisession_running());
    EXPECT_TRUE(ticked("save_between_white_lines_cb"));
    EXPECT_FALSE(widgets().widget("initialise_multi_session_button")->isEnabled());
    show_widget(widgets().widget("multi_button"));
    form_->repaint();
    test::save_screen(*form_, "save_multisession.png");
    // One save, then the stop button ends the session.
    press("save_data_button");
    press("multi_button");
    EXPECT_FALSE(data_multisession_running());
    std::ifstream in(dir_ / "seal_multi_header_0.txt");
    ASSERT_TRUE(in);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    // Two lines after a single save.
    EXPECT_EQ(lines, 2);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "seal_multi_master_0.txt"));
    // After stopping, the stop button is disabled and the close button is shown again.
    EXPECT_FALSE(widgets().widget("multi_button")->isEnabled());
    EXPECT_FALSE(widgets().widget("close_program_button")->isHidden());
}

}  // namespace
}  // namespace zark::ketravon
