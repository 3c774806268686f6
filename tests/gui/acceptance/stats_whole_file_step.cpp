// The acceptance run's statistics step: on "File output/Save" "/ minute and
// export" and "Include medians?" ticked, the run held to split 1 (the split
// saved before) and "Stats whole file" pressed: "All done!" answered, the
// per-minute statistics file written, and its rows, read by Python's csv
// module, equal to numpy's statistics of the saved columns over each minute
// the saved file holds whole.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"

namespace zark::test {
namespace {

std::string box_text(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e->text().toStdString() : std::string();
}

}  // namespace

bool AcceptanceRun::stats_whole_file_matches_saved_columns() {
    const std::string step = "stats_whole_file_matches_saved_columns";
    if (saved_.empty()) {
        ADD_FAILURE() << step << ": skipped, no file was saved";
        return false;
    }
    bool ok = set_ticked("all_file_stats_per_minute_cb", true, step);
    ok = set_ticked("all_file_stats_include_median_cb", true, step) && ok;
    ok = type_into("all_file_stats_per_minute_tb", "1", step) && ok;
    const std::string counter = box_text(control("split_counter", step));
    const auto wanted = dir_ / ("Filename_all_file_per_minute_stats_" + counter + ".csv");
    auto done = std::make_shared<std::string>();
    answer_next_dialog([done](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || box->text() != "All done!") return false;
        *done = box->text().toStdString();
        QAbstractButton* b = box->buttons().isEmpty() ? nullptr : box->buttons().front();
        if (!b) return false;
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        return true;
    });
    if (!click("all_file_stats", step)) return false;
    const bool finished = wait_until([&] { return !done->empty() && QApplication::activeModalWidget() == nullptr; },
                                     "the statistics run's \"All done!\" answered", std::chrono::seconds(90));
    screenshot("stats_whole_file");
    if (!finished) return false;
    if (!std::filesystem::exists(wanted)) {
        ADD_FAILURE() << step << ": no file " << wanted;
        return false;
    }
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("/usr/bin/python3", {QString(ZARK_SOURCE_DIR "/tests/gui/acceptance/compare_minute_stats.py"),
                                      QString::fromStdString(wanted.string()), QString::fromStdString(saved_.string())});
    if (!python.waitForFinished(60000)) {
        ADD_FAILURE() << step << ": python3 did not finish: " << python.errorString().toStdString();
        return false;
    }
    const std::string said = python.readAll().toStdString();
    EXPECT_EQ(python.exitCode(), 0) << step << ": the statistics differ from numpy's over the saved columns:\n" << said;
    return ok && python.exitCode() == 0;
}

}  // namespace zark::test
