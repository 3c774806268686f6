// The tool pages in the real window: beside the start page on the start
// screen; while a recording is open reached from the Input/Output pages and
// left with "Return to main app"; the developer box with its word.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "gui/support/scripted_window.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"

namespace zark::ketravon {
namespace {

// A fixture built on ScriptedWindowTest with its own folder name. The helpers below look up
// controls of the real form by object name.
class ToolPagesWindow : public test::ScriptedWindowTest {
protected:
    ToolPagesWindow() : ScriptedWindowTest("zark_gui_tools") {}

    QTabWidget* tabs(const char* name) { return form_->controls().as<QTabWidget>(name); }
    // indexOf gives -1 for a page that is not in this tab widget, and isTabVisible(-1) is false,
    // so a misplaced page reads as hidden.
    bool tab_shown(const char* tab_control, const char* page) {
        QTabWidget* t = tabs(tab_control);
        return t->isTabVisible(t->indexOf(form_->controls().widget(page)));
    }
    // This maps the current page back to its name from a fixed list, so a failed EXPECT_EQ prints
    // a readable name. Any page outside the list gives "?".
    std::string current(const char* tab_control) {
        QWidget* page = tabs(tab_control)->currentWidget();
        for (const char* name : {"load_datafile_tab", "merge_raw_tab", "convertcsvtab_tab", "merge_csvtab_tab", "merge_ML_etho_tab",
                                 "tab_input_out", "tab_what_to_save", "tab_merge", "tabPage23", "tabPage30", "tab_save"})
            if (form_->controls().widget(name) == page) return name;
        return "?";
    }
    void load_recording() {
        test::RecordFormat f;
        test::LoggerFile file;
        file.command_for(f);
        // Each of the 2000 records sets only its time, from 10:00:00; the other values are left at
        // their defaults.
        file.records(f, 2000, [](std::int64_t i) {
            test::PointValues v;
            v.t = test::steady_time(10, 0, 0, 1)(i);
            return v;
        });
        file.erased_sectors(1);
        file.write(dir_ / "r.txt");
        // The answer is armed before the click that opens the file dialog.
        answer_file_dialog_with(dir_ / "r.txt");
        click("select_file_to_convert_button");
        click("convertnow");
        // Inside a helper, ASSERT_TRUE ends only the helper, so the calling test goes on even when
        // the load failed.
        ASSERT_TRUE(form_->analysis().recording_open());
    }
};

TEST_F(ToolPagesWindow, ReachedFromInputOutputWhileARecordingIsOpen) {
    const char* pages[] = {"merge_raw_tab", "convertcsvtab_tab", "merge_csvtab_tab", "merge_ML_etho_tab"};
    // On the start screen, before anything is loaded, all four tool pages are tabs of the outer
    // control and the return button is hidden.
    for (const char* p : pages) EXPECT_TRUE(tab_shown("tabControl14", p)) << p;
    EXPECT_FALSE(form_->controls().widget("button39")->isVisible());

    load_recording();
    for (const char* p : pages) EXPECT_FALSE(tab_shown("tabControl14", p)) << p;
    struct Way {
        const char* inner;
        const char* opens;
    };
    for (const Way way : {Way{"tabPage23", "convertcsvtab_tab"}, Way{"tab_merge", "merge_raw_tab"}}) {
        const char* inner = way.inner;
        SCOPED_TRACE(inner);
        tabs("tabControl14")->setCurrentWidget(form_->controls().widget("tab_input_out"));
        // Going through tab_save first makes the next setCurrentWidget a real change of page.
        // Setting the page that is already current would not signal a change.
        tabs("tabControl_input_out")->setCurrentWidget(form_->controls().widget("tab_save"));
        tabs("tabControl_input_out")->setCurrentWidget(form_->controls().widget(inner));
        for (const char* p : pages) EXPECT_TRUE(tab_shown("tabControl14", p)) << p;
        // Each way in opens its own tool page: tabPage23 opens the CSV converter and tab_merge
        // opens the raw merge.
        EXPECT_EQ(current("tabControl14"), way.opens);
        // Each tool page leads back to "What to save", its pages hidden again.
        tabs("tabControl14")->setCurrentWidget(form_->controls().widget("merge_csvtab_tab"));
        ASSERT_TRUE(form_->controls().widget("button39")->isVisible());
        click("button39");
        EXPECT_EQ(current("tabControl14"), "tab_input_out");
        EXPECT_EQ(current("tabControl_input_out"), "tab_what_to_save");
        for (const char* p : pages) EXPECT_FALSE(tab_shown("tabControl14", p)) << p;
    }
    // Leaving the recording gives the start screen its tool pages back.
    click("reset_load_file_button");
    ASSERT_FALSE(form_->analysis().recording_open());
    for (const char* p : pages) EXPECT_TRUE(tab_shown("tabControl14", p)) << p;
}

// Ticking the developer box shows the password box. Unticking it with a wrong word hides the box
// again, and raises no file request and no message.
TEST_F(ToolPagesWindow, DeveloperBoxShowsTheWordBoxAndAWrongWordClosesIt) {
    tabs("tabControl14")->setCurrentWidget(form_->controls().widget("tab_input_out"));
    auto* box = form_->controls().as<QCheckBox>("checkBox2");
    auto* word = form_->controls().as<QLineEdit>("pw_tb");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(word, nullptr);
    EXPECT_FALSE(word->isVisible());
    // The click lands 6 pixels in from the box's left edge, at half its height.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_TRUE(test::wait_until([&] { return word->isVisible(); }, "the word box shown"));
    word->setText("wrong");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_TRUE(test::wait_until([&] { return !word->isVisible(); }, "the word box hidden"));
    EXPECT_TRUE(ui_.file_requests.empty());
    EXPECT_TRUE(ui_.of_kind("message").empty());
}

}  // namespace
}  // namespace zark::ketravon
