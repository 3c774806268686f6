// The acceptance run's own-.raw step: the loaded split saved as a .raw file
// from the save page ("Raw data" ticked), "Load new file", the file chosen in
// the file dialog by typing its path under the "raw files" filter and loaded;
// its traces drawn in the 3D view and its stored channels equal to the first
// load's (the magnetometer without its offsets).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

#include "app/qt/main_form.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "import/raw_reader.h"
#include "loop/analysis_loop.h"
#include "orientation/state.h"

namespace zark::test {
namespace {

// The channels a plain .raw file stores, as the loaded split holds them.
std::map<int, std::vector<std::int32_t>> stored_channels(const std::array<std::int32_t, 3>& offsets) {
    std::map<int, std::vector<std::int32_t>> out;
    for (const int c : raw_channels_of('V')) {
        const std::int32_t off = c >= 3 && c <= 5 ? offsets[static_cast<std::size_t>(c - 3)] : 0;
        auto& v = out[c];
        for (std::int64_t i = 0; i < target_events; ++i) v.push_back(graph_data.at(c, i) - off);
    }
    return out;
}

}  // namespace

bool AcceptanceRun::save_raw_and_load_again() {
    const std::string step = "save_raw_and_load_again";
    auto& form = *window_->form;
    if (!loaded_ || !form.analysis().recording_open()) {
        ADD_FAILURE() << step << ": skipped, no recording loaded";
        return false;
    }
    const auto first = stored_channels({magxoff, magyoff, magzoff});
    const std::int64_t rows = target_events;
    bool ok = type_into("textBox3", QString::fromStdString(dir_.path().string()), step);
    ok = set_ticked("save_split_cb", true, step) && ok;
    ok = set_ticked("output_raw_cb", true, step) && ok;
    screenshot("raw_save_page");
    if (!click("save_data_button", step)) return false;
    std::filesystem::path saved;
    const bool written = wait_until(
        [&] {
            for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
                if (e.path().extension() == ".raw") saved = e.path();
            return !saved.empty();
        },
        "the .raw file written", std::chrono::seconds(30));
    if (!written) {
        ADD_FAILURE() << step << ": no .raw file in " << dir_.path();
        return false;
    }
    auto* name_label = qobject_cast<QLabel*>(control("save_filename", step));
    EXPECT_TRUE(name_label && name_label->text().toStdString() == saved.string())
        << step << ": the save page shows " << (name_label ? name_label->text().toStdString() : "nothing");
    set_ticked("output_raw_cb", false, step);

    if (!click("reset_load_file_button", step)) return false;
    if (!wait_until([&] { return !form.analysis().recording_open(); }, "the recording closed")) {
        ADD_FAILURE() << step << ": \"Load new file\" did not close the recording";
        return false;
    }
    if (!choose_in_file_dialog(saved, "raw files (*.raw)", step)) return false;
    auto* points_box = qobject_cast<QLineEdit*>(control("textBox4", step));
    EXPECT_EQ(points_box ? points_box->text().toStdString() : std::string(), std::to_string(rows)) << step << ": points found in the .raw file";
    if (!click("convertnow", step)) return false;
    if (!wait_until([&] { return form.analysis().recording_open() && form.view_open() && view_on_screen(form); },
                    "the .raw file loaded")) {
        ADD_FAILURE() << step << ": \"Load data\" did not open the .raw file in the 3D view";
        return false;
    }
    EXPECT_EQ(target_events, rows) << step << ": the split held whole";
    ok = traces_drawn() && ok;
    screenshot("raw_loaded");
    // The file holds the magnetometer without its offsets.
    const auto again = stored_channels({0, 0, 0});
    for (const auto& [c, values] : first) {
        const bool same = again.at(c) == values;
        EXPECT_TRUE(same) << step << ": channel " << c << " differs from the first load's";
        ok = ok && same;
    }
    return ok;
}

}  // namespace zark::test
