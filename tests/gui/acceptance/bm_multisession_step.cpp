// The acceptance run's bookmark multisession step: with the two bookmarks of
// the bookmark-file step loaded, "Initialise BM multisession (text/column)"
// pressed on "Bookmarks", "Save bookmarks in range to multisession" over
// bookmarks 1 to 2 ("All done!" answered), the button pressed again to stop:
// the header file, read by Python's csv module, holds one row per bookmark
// with its number and its count of data points.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "export/bookmark_multisession.h"
#include "export/export_all.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "markers/state.h"

namespace zark::test {
namespace {

// Runs python3 on the csv_rows.py reference script with the file and "tab", waiting up to 60 s. A
// timeout or a non-zero exit leaves the rows empty and puts python's stderr in `error`. Otherwise
// each output line becomes one row.
std::vector<std::vector<std::string>> csv_rows(const std::filesystem::path& file, std::string& error) {
    QProcess python;
    python.start("/usr/bin/python3",
                 {QString(ZARK_SOURCE_DIR "/tests/reference/csv_rows.py"), QString::fromStdString(file.string()), "tab"});
    std::vector<std::vector<std::string>> rows;
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        error = "python3 failed: " + python.readAllStandardError().toStdString();
        return rows;
    }
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
    // `k + 1 < lines.size()` drops the empty piece after the final newline. Fields within a line
    // are parted by the unit separator 0x1F, not by tabs.
    for (int k = 0; k + 1 < lines.size(); ++k) {
        std::vector<std::string> fields;
        for (const QString& f : lines[k].split(QChar(0x1f))) fields.push_back(f.toStdString());
        rows.push_back(fields);
    }
    return rows;
}

// Returns the first entry whose file name contains `part`, in directory order, or an empty path.
// The callers' wait loops read an empty path as "not written yet".
std::filesystem::path file_named(const std::filesystem::path& dir, const std::string& part) {
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find(part) != std::string::npos) return e.path();
    return {};
}

}  // namespace

// Needs exactly the two bookmarks left by the bookmark-file step. The multisession is started and
// the range 1 to 2 saved, then it is stopped and its header file checked. Returns true only if
// both typings succeeded and both rows carry the right number and count.
bool AcceptanceRun::bookmark_multisession_rows_from_range_save() {
    const std::string step = "bookmark_multisession_rows_from_range_save";
    if (bookmark_table.size() != 2) {
        ADD_FAILURE() << step << ": skipped, " << bookmark_table.size() << " bookmarks instead of 2";
        return false;
    }
    // The counts are inclusive of both ends. A bookmark from 100 to 149 counts 50 points, which
    // must match the header file's "Number events".
    const std::int64_t lengths[2] = {bookmark_table[0].stop - bookmark_table[0].start + 1,
                                     bookmark_table[1].stop - bookmark_table[1].start + 1};
    // The same button starts the multisession here and stops it again further on. Its caption
    // toggles between the start and stop captions, and stopping is what completes the header file.
    if (!click("initialise_bm_multisession_button", step)) return false;
    if (!wait_until([] { return bm_multisession_running(); }, "the bookmark multisession started")) {
        ADD_FAILURE() << step << ": the bookmark multisession did not start";
        return false;
    }
    auto* button = qobject_cast<QAbstractButton*>(control("initialise_bm_multisession_button", step));
    EXPECT_TRUE(button && button->text() == kBmMultisessionStopCaption) << step << ": the button's caption";
    // A typing failure does not abort the step. It only makes the final result false.
    bool ok = type_into("bookmark_export_start", "1", step);
    ok = type_into("bookmark_export_stop", "2", step) && ok;

    auto done = std::make_shared<bool>(false);
    // Only an "All done!" box is answered, by clicking its first button. The flag lives behind a
    // shared pointer so the handler's copy stays valid for as long as the handler is kept.
    answer_next_dialog([done](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || box->text() != "All done!") return false;
        QAbstractButton* b = box->buttons().isEmpty() ? nullptr : box->buttons().front();
        if (!b) return false;
        *done = true;
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        return true;
    });
    if (!click("save_bookmarks_in_range_to_multisession_button", step)) return false;
    // The save can take a while, so this waits up to 90 s. It needs the box answered, the bookmark
    // run finished and no modal window left.
    if (!wait_until([&] { return *done && !bookmark_run_active() && QApplication::activeModalWidget() == nullptr; },
                    "the range saved and \"All done!\" answered", std::chrono::seconds(90))) {
        ADD_FAILURE() << step << ": the range save did not finish";
        return false;
    }
    screenshot("bookmark_multisession_saved");
    if (!click("initialise_bm_multisession_button", step)) return false;
    std::filesystem::path header;
    // The condition assigns `header` as a side effect. It only becomes true once the multisession
    // has stopped and a "_bookmark_multi_header_" file exists.
    if (!wait_until([&] { return !bm_multisession_running() && !(header = file_named(dir_.path(), "_bookmark_multi_header_")).empty(); },
                    "the header file completed")) {
        ADD_FAILURE() << step << ": no bookmark multisession header file in " << dir_.path();
        return false;
    }
    EXPECT_TRUE(button && button->text() == kBmMultisessionStartCaption) << step << ": the button's caption";
    std::string error;
    const auto rows = csv_rows(header, error);
    EXPECT_TRUE(error.empty()) << step << ": " << error;
    EXPECT_EQ(rows.size(), 3u) << step << ": header line and one row per bookmark";
    if (rows.size() != 3u) return false;
    // Columns are found by their header names. The row width serves as the "not found" mark.
    std::size_t number = rows[0].size(), count = rows[0].size();
    for (std::size_t k = 0; k < rows[0].size(); ++k) {
        if (rows[0][k] == "Bookmark number") number = k;
        if (rows[0][k] == "Number events") count = k;
    }
    if (number == rows[0].size() || count == rows[0].size()) {
        ADD_FAILURE() << step << ": the header file lacks its bookmark or count column";
        return false;
    }
    // Data row r + 1 must name bookmark r + 1 and carry the length computed above for it.
    for (std::size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(rows[r + 1].at(number), std::to_string(r + 1)) << step << ": row " << r + 1;
        EXPECT_EQ(rows[r + 1].at(count), std::to_string(lengths[r])) << step << ": row " << r + 1;
        ok = ok && rows[r + 1].at(number) == std::to_string(r + 1) && rows[r + 1].at(count) == std::to_string(lengths[r]);
    }
    return ok;
}

}  // namespace zark::test
