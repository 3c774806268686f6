// The acceptance run's CSV/tab merge: the next split saved with the same
// columns beside the first saved one, the first split loaded again; then,
// while the recording stays open, "Convert/Merge CSV/Tab files" on the
// Input/Output page leads to the tool pages, "Merge CSV Tab files" merges the
// two saved splits with "Omit column headers from all but first file"
// ticked, and Python's csv reader finds one header and every row of both;
// "Return to main app" leads back to "What to save".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "core/tools/tool_files.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"

namespace zark::test {
namespace {

std::string line_text(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e->text().toStdString() : std::string();
}

}  // namespace

bool AcceptanceRun::merge_saved_splits() {
    const std::string step = "merge_saved_splits";
    auto& form = *window_->form;
    if (saved_.empty() || !form.analysis().recording_open()) {
        ADD_FAILURE() << step << ": skipped, no split was saved";
        return false;
    }
    // The second split saved with the columns still ticked.
    auto* split = form.controls().as<QLineEdit>("split_loaded_tb");
    if (!split || !click("next_portion", step)) return false;
    if (!wait_until([&] { return split->text() == "2"; }, "split 2 loaded")) {
        ADD_FAILURE() << step << ": \"Next\" did not load split 2";
        return false;
    }
    const auto second = dir_ / ("Filename_split#2_" + line_text(control("split_counter", step)) + ".txt");
    if (!click("save_data_button", step)) return false;
    if (!wait_until([&] { return std::filesystem::exists(second); }, "split 2 saved", std::chrono::seconds(30))) {
        ADD_FAILURE() << step << ": no file " << second;
        return false;
    }
    if (!click("prev_split_button", step) ||
        !wait_until([&] { return split->text() == "1"; }, "split 1 loaded again")) {
        ADD_FAILURE() << step << ": \"Previous\" did not load split 1 again";
        return false;
    }

    // The tool pages reached from the Input/Output page while the recording is open.
    if (!reach_tool_page("tabPage23", "Convert/Merge CSV/Tab files", "convertcsvtab_tab", step)) return false;
    auto* outer = form.controls().as<QTabWidget>("tabControl14");
    auto* inner = form.controls().as<QTabWidget>("tabControl_input_out");
    screenshot("tool_pages");
    if (!set_ticked("merge_csv_omit_cb", true, step)) return false;

    // Both files chosen at once in the file dialog, by name in their folder.
    auto typed = std::make_shared<bool>(false);
    const QString folder = QString::fromStdString(dir_.path().string());
    const QString names = QString::fromStdString("\"" + saved_.filename().string() + "\" \"" +
                                                 second.filename().string() + "\"");
    answer_next_dialog([typed, folder, names](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) return false;
        dialog->selectNameFilter("tab files (*.txt)");
        dialog->setDirectory(folder);
        auto* name_box = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name_box) return false;
        name_box->setFocus();
        QTest::keyClick(name_box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name_box, names);
        *typed = true;
        QTest::keyClick(name_box, Qt::Key_Return);
        return true;
    });
    if (!click("merge_csv_files_select_button", step)) return false;
    if (!wait_until([&] { return *typed && !QApplication::activeModalWidget(); }, "the file dialog answered")) {
        ADD_FAILURE() << step << ": the file dialog was not answered";
        return false;
    }
    EXPECT_EQ(line_text(control("merge_csv_files_found_tb", step)), "2") << step << ": files found";

    // "Merge complete" answered with its button.
    auto message = std::make_shared<std::string>();
    answer_next_dialog([message](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->button(QMessageBox::Ok)) return false;
        *message = box->text().toStdString();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
        return true;
    });
    if (!click("merge_csv_files_go_button", step)) return false;
    if (!wait_until([&] { return !message->empty() && !QApplication::activeModalWidget(); }, "the merge reported")) {
        ADD_FAILURE() << step << ": no message after the merge";
        return false;
    }
    EXPECT_EQ(*message, "Merge complete") << step;
    screenshot("csv_merged");

    // Python's csv reader: one header, then every row of split 1 and of split 2.
    const std::string saved = saved_.string();
    const std::filesystem::path merged = saved.substr(0, saved.size() - 4) + "_merged_1.txt";
    bool read_first = false, read_second = false, read_merged = false;
    const auto first_rows = python_csv_rows(saved_, true, &read_first);
    const auto second_rows = python_csv_rows(second, true, &read_second);
    const auto merged_rows = python_csv_rows(merged, true, &read_merged);
    EXPECT_TRUE(read_first && read_second && read_merged) << step << ": Python's csv reader failed on " << merged;
    if (first_rows.size() < 2 || second_rows.size() < 2) {
        ADD_FAILURE() << step << ": the saved splits hold " << first_rows.size() << " and " << second_rows.size()
                      << " rows";
        return false;
    }
    EXPECT_EQ(first_rows.front(), second_rows.front()) << step << ": both splits were saved with the same columns";
    std::vector<std::vector<std::string>> want = first_rows;
    want.insert(want.end(), second_rows.begin() + 1, second_rows.end());
    EXPECT_EQ(merged_rows.size(), want.size()) << step << ": rows of the merged file";
    EXPECT_TRUE(merged_rows == want) << step << ": the merged rows differ from the saved splits' rows";
    EXPECT_EQ(std::count(merged_rows.begin(), merged_rows.end(), first_rows.front()), 1) << step << ": headers";
    EXPECT_EQ(static_cast<std::int64_t>(merged_rows.size()), 1 + 2 * saved_rows_) << step << ": one header and two splits";

    // "Return to main app": back to "What to save", the tool pages hidden again.
    if (!click("button39", step)) return false;
    const bool back = wait_until(
        [&] {
            return outer->currentWidget() == form.controls().widget("tab_input_out") &&
                   inner->currentWidget() == form.controls().widget("tab_what_to_save");
        },
        "What to save shown again");
    EXPECT_TRUE(back) << step << ": \"Return to main app\" did not lead to \"What to save\"";
    EXPECT_FALSE(outer->isTabVisible(outer->indexOf(form.controls().widget("merge_csvtab_tab"))))
        << step << ": the tool pages stay hidden while the recording is open";
    return back;
}

}  // namespace zark::test
