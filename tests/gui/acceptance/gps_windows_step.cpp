// The acceptance run's window export: on the GPS page "Export windows" over
// the fixes in memory of the synchronised split; the file read back by
// Python's csv module: one block per fix after the first of the range, each
// block the view window around its fix and followed by one empty line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"

namespace zark::test {
namespace {

std::string line_text(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e->text().toStdString() : std::string();
}

// Rows as Python's csv module reads the tab-separated file (empty lines are empty rows).
std::vector<std::vector<std::string>> python_rows(const std::filesystem::path& file, std::string& error) {
    QProcess python;
    python.start("/usr/bin/python3",
                 {QString(ZARK_SOURCE_DIR "/tests/reference/csv_rows.py"), QString::fromStdString(file.string()), "tab"});
    std::vector<std::vector<std::string>> rows;
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        error = "python3 failed: " + python.readAllStandardError().toStdString();
        return rows;
    }
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
    for (int k = 0; k + 1 < lines.size(); ++k) {  // the output ends with a line end
        std::vector<std::string> fields;
        if (!lines[k].isEmpty())
            for (const QString& f : lines[k].split(QChar(0x1f))) fields.push_back(f.toStdString());
        rows.push_back(fields);
    }
    return rows;
}

}  // namespace

bool AcceptanceRun::gps_windows_exported_and_read_back() {
    const std::string step = "gps_windows_exported_and_read_back";
    if (!gps_synced_) {
        ADD_FAILURE() << step << ": skipped, no GPS data were synchronised";
        return false;
    }
    // The fixes in memory as the page shows them; the split synchronised again when it shows none.
    if (std::stoi("0" + line_text(control("gps_ptp_loaded_stop", step))) <= 0) {
        if (!click("gps_sync_to_vl_button", step)) return false;
    }
    QWidget* last_box = control("gps_ptp_loaded_stop", step);
    if (!wait_until([&] { return std::stoi("0" + line_text(last_box)) > 0 && !QApplication::activeModalWidget(); },
                    "the fixes in memory shown", std::chrono::seconds(20))) {
        ADD_FAILURE() << step << ": \"In memory:\" shows no fix";
        return false;
    }
    const int first = std::stoi(line_text(control("gps_ptp_loaded_start", step)));
    const int last = std::stoi(line_text(last_box));
    // The window width of the point-to-point display, as its box shows it.
    const int width = std::stoi("0" + line_text(control("gps_ptp_window", step)));
    bool ok = type_into("gps_window_range_start", QString::number(first), step);
    ok = type_into("gps_window_range_stop", QString::number(last), step) && ok;
    const std::string counter = line_text(control("split_counter", step));
    const auto wanted = dir_ / ("Filename_GPS windows_" + counter + ".txt");
    if (!click("gps_export_windows", step)) return false;
    if (!wait_until([&] { return std::filesystem::exists(wanted) && !QApplication::activeModalWidget(); },
                    "the windows file written", std::chrono::seconds(30))) {
        ADD_FAILURE() << step << ": no file " << wanted;
        return false;
    }
    screenshot("gps_windows");
    // The export leaves the save range on the selection; the user ticks "Full split" again.
    ok = set_ticked("save_split_cb", true, step) && ok;

    // Expected: for fixes first + 1 .. last, the window around the data point
    // holding the fix (channel 19), half the width each side, held inside the split.
    struct Block {
        std::int64_t left = 0, rows = 0;
    };
    std::vector<Block> expected;
    const std::int64_t points = std::min(target_events, graph_data.points());
    for (int fix = first + 1; fix <= last; ++fix) {
        std::int64_t p = -1;
        for (std::int64_t i = 0; i < points && p < 0; ++i)
            if (graph_data.at(19, i) == fix) p = i;
        if (p < 0) {
            expected.push_back({0, 0});
            continue;
        }
        const std::int64_t half = std::max(1, width / 2);
        const std::int64_t left = std::clamp<std::int64_t>(p - half, 0, points - 1);
        const std::int64_t right = std::clamp<std::int64_t>(p + half, left + 1, points);
        expected.push_back({left, right - left});
    }
    std::string error;
    const auto rows = python_rows(wanted, error);
    if (!error.empty() || rows.empty()) {
        ADD_FAILURE() << step << ": " << error;
        return false;
    }
    const auto& header = rows.front();
    const auto at = std::find(header.begin(), header.end(), "Event no.");
    EXPECT_NE(at, header.end()) << step << ": no \"Event no.\" column";
    const std::size_t local = static_cast<std::size_t>(at - header.begin());
    // Blocks: runs of rows, each ended by one empty row.
    std::vector<Block> found;
    Block current;
    bool in_block = false;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (rows[r].empty()) {
            found.push_back(in_block ? current : Block{0, 0});
            current = {};
            in_block = false;
            continue;
        }
        if (!in_block && local < rows[r].size()) current.left = std::stoll(rows[r][local]) - 1;
        in_block = true;
        ++current.rows;
    }
    EXPECT_FALSE(in_block) << step << ": the last block is not followed by an empty line";
    ok = found.size() == expected.size() && ok;
    EXPECT_EQ(found.size(), expected.size()) << step << ": blocks in the file against fixes " << first + 1 << " to " << last;
    for (std::size_t k = 0; k < std::min(found.size(), expected.size()); ++k) {
        EXPECT_EQ(found[k].rows, expected[k].rows) << step << ": rows of block " << k;
        EXPECT_EQ(found[k].left, expected[k].left) << step << ": first point of block " << k;
        ok = ok && found[k].rows == expected[k].rows && found[k].left == expected[k].left;
    }
    return ok;
}

}  // namespace zark::test
