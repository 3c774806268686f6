// The acceptance run's saved columns of a recording with analogue and
// magnetometer data, loaded in splits that cut its seconds: on the save page
// "Mag vec-sum smooth" and "Cumulative heading" are offered only where
// something fills them (disabled with the reason as their tool tip
// otherwise); "Analogue smoothed" of the saved file equals the moving
// average of its "Anlg" column worked out here, and "Decimal secs" steps by
// the logger's 20 points a second on every row, the split's first and last
// seconds included, where they go on in the neighbouring splits.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "app/qt/main_form.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "support/logger_generator.h"

namespace zark::test {
namespace {

constexpr int kPerSecond = 20;
constexpr std::int64_t kPoints = 6000;
// Splits of a length that is no whole number of seconds.
constexpr int kSplitPoints = 1990;

std::int16_t analogue_at(std::int64_t i) {
    return static_cast<std::int16_t>(500 + 300 * std::sin(static_cast<double>(i) * 0.07) + (i % 7) * 11);
}

void write_analogue_recording(const std::filesystem::path& path) {
    RecordFormat f;
    f.mag = true;
    f.anlg = true;
    LoggerFile file;
    file.command_for(f);
    file.records(f, kPoints, [](std::int64_t i) {
        PointValues v;
        const double t = static_cast<double>(i);
        v.acc = {static_cast<std::int16_t>(200 * std::sin(t * 0.05)), 60, -256};
        v.mag = {300, static_cast<std::int16_t>(200 * std::sin(t * 0.002)), 120};
        v.anlg = analogue_at(i);
        v.t = steady_time(8, 0, 0, kPerSecond)(i);
        return v;
    });
    file.erased_sectors(1);
    file.write(path);
}

// Tab-separated file with a header line: its columns by header name.
std::map<std::string, std::vector<double>> read_columns(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> names;
    std::map<std::string, std::vector<double>> columns;
    if (!std::getline(in, line)) return columns;
    std::stringstream header(line);
    for (std::string name; std::getline(header, name, '\t');) names.push_back(name);
    while (std::getline(in, line)) {
        std::stringstream row(line);
        std::string cell;
        for (std::size_t k = 0; k < names.size() && std::getline(row, cell, '\t'); ++k)
            columns[names[k]].push_back(std::strtod(cell.c_str(), nullptr));
    }
    return columns;
}

}  // namespace

bool AcceptanceRun::analogue_and_time_columns_saved() {
    const std::string step = "analogue_and_time_columns_saved";
    auto& form = *window_->form;
    if (form.analysis().recording_open()) {
        if (!click("reset_load_file_button", step)) return false;
        if (!wait_until([&] { return !form.analysis().recording_open(); }, "the recording closed")) return false;
    }
    const auto recording = dir_ / "analogue.txt";
    write_analogue_recording(recording);
    if (!type_into("eventsperfile", QString::number(kSplitPoints), step)) return false;
    if (!choose_in_file_dialog(recording, "txt files (*.txt)", step)) return false;
    if (!click("convertnow", step)) return false;
    if (!wait_until([&] { return form.analysis().recording_open() && !form.analysis().loading(); },
                    "the analogue recording loaded"))
        return false;
    // Split 2 starts and ends inside a second (995 points = 49.75 s on).
    auto* split = qobject_cast<QLineEdit*>(control("split_loaded_tb", step));
    if (!split || !click("next_portion", step)) return false;
    if (!wait_until([&] { return split->text() == "2" && !form.analysis().loading(); }, "split 2 loaded")) return false;

    bool ok = type_into("textBox3", QString::fromStdString(dir_.path().string()), step);
    ok = click("save_deselect_all_button", step) && ok;
    ok = click("save_select_all_button", step) && ok;
    // Columns nothing fills are not offered, whatever "Select all" did.
    for (const char* box : {"save_mag_vec_sum_smooth", "save_cumulative_heading"}) {
        auto* b = qobject_cast<QAbstractButton*>(control(box, step));
        if (!b) return false;
        EXPECT_FALSE(b->isEnabled()) << step << ": \"" << box << "\" offered";
        EXPECT_FALSE(b->isChecked()) << step << ": \"" << box << "\" ticked";
        EXPECT_TRUE(b->toolTip().startsWith("Not available")) << step << ": " << box << " says "
                                                             << b->toolTip().toStdString();
    }
    ok = click("save_deselect_all_button", step) && ok;
    for (const char* column : {"save_local_event_number", "save_time_decimal", "save_analogue", "save_analogue_sm"})
        ok = set_ticked(column, true, step) && ok;
    ok = set_ticked("save_extended_cb", true, step) && ok;
    ok = set_ticked("save_split_cb", true, step) && ok;
    screenshot("analogue_save_page");
    const auto wanted = dir_ / "Filename_split#2_0.txt";
    std::filesystem::remove(wanted);
    if (!ok || !click("save_data_button", step)) return false;
    if (!wait_until([&] { return std::filesystem::exists(wanted) && !form.analysis().loading(); },
                    "the saved file written", std::chrono::seconds(30))) {
        ADD_FAILURE() << step << ": no file " << wanted;
        return false;
    }
    auto columns = read_columns(wanted);
    for (const char* name : {"Datapoint no.", "Decimal secs", "Anlg", "Analogue smoothed"})
        if (columns[name].size() != static_cast<std::size_t>(kSplitPoints)) {
            ADD_FAILURE() << step << ": \"" << name << "\" holds " << columns[name].size() << " rows";
            return false;
        }
    EXPECT_EQ(columns.count("Mag vec-sum smooth"), 0u) << step;
    EXPECT_EQ(columns.count("Cumulative heading"), 0u) << step;
    // "Next" goes forward by half a split: split 2 starts there, inside a second.
    const std::int64_t first = kSplitPoints / 2;
    const auto& anlg = columns["Anlg"];
    const auto& smoothed = columns["Analogue smoothed"];
    const auto& decimal = columns["Decimal secs"];
    int wrong_anlg = 0, wrong_smoothed = 0, wrong_decimal = 0;
    // Moving average of 20 points (10 back, 9 forward), truncated; the first
    // and last 10 points are 0.
    constexpr int w = 20;
    for (int i = 0; i < kSplitPoints; ++i) {
        if (anlg[i] != analogue_at(first + i) && wrong_anlg++ < 5)
            ADD_FAILURE() << step << ": row " << i + 1 << " Anlg " << anlg[i] << ", recorded " << analogue_at(first + i);
        long long expected = 0;
        if (i >= w / 2 && i < kSplitPoints - w / 2) {
            long long sum = 0;
            for (int k = i - w / 2; k < i + w / 2; ++k) sum += static_cast<long long>(anlg[k]);
            expected = sum / w;
        }
        if (smoothed[i] != static_cast<double>(expected) && wrong_smoothed++ < 5)
            ADD_FAILURE() << step << ": row " << i + 1 << " Analogue smoothed " << smoothed[i] << ", expected " << expected;
        const double due = static_cast<double>((first + i) % kPerSecond) / kPerSecond;
        if (std::abs(decimal[i] - due) > 1e-9 && wrong_decimal++ < 5)
            ADD_FAILURE() << step << ": row " << i + 1 << " Decimal secs " << decimal[i] << ", due " << due;
    }
    EXPECT_EQ(wrong_anlg + wrong_smoothed + wrong_decimal, 0) << step;
    return wrong_anlg + wrong_smoothed + wrong_decimal == 0;
}

}  // namespace zark::test
