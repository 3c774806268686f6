// The acceptance run's fly-wire step: an own .raw file with fly-wire
// channels ("RG") written by the test's generator, loaded through the file
// dialog; on the "2D Sliders" page the first sensor's X offset bar moved by
// ten presses of the arrow key to 0.1 g; the box shows the offset and the
// saved "Fly1 Acc X" column, read by python3's csv module, is the file's
// channel 90 up by 409 (0.1 g) on every row.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>
#include <QTest>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/qt/main_form.h"
#include "channels/state.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "import/state.h"
#include "loop/analysis_loop.h"
#include "support/own_raw_file.h"

namespace zark::test {

bool AcceptanceRun::fly_wire_offset_moves_its_saved_channel() {
    const std::string step = "fly_wire_offset_moves_its_saved_channel";
    constexpr int kRate = 25;
    constexpr std::int64_t kPoints = 1500;
    const auto file = dir_.path() / "flywire.raw";
    write_fly_wire_raw(file, "flywire.txt", kPoints, [](int c, std::int64_t i) { return resting_raw_value(c, i, kRate); });
    if (!load_new_file(file, "raw files (*.raw)", static_cast<int>(kPoints), step)) return false;
    if (fly_wire_loaded == 0) {
        ADD_FAILURE() << step << ": the \"RG\" file did not load as fly-wire data";
        return false;
    }
    EXPECT_EQ(target_events, kPoints) << step << ": the split held whole";
    EXPECT_EQ(graph_data.at(90, 700), fly_wire_value(90, 700)) << step << ": channel 90 as stored";

    // Sensor "Fly1" chosen, then its X offset bar moved with the keys.
    bool ok = choose_combo_item("fly_accel_offset_select", 0, step);
    auto* bar = qobject_cast<QSlider*>(control("fly_accx_offset_slider", step));
    if (bar == nullptr || !show(bar, step)) return false;
    EXPECT_EQ(bar->value(), 25) << step << ": no offset at the start";
    bar->setFocus();
    for (int k = 0; k < 10; ++k) QTest::keyClick(bar, Qt::Key_Right);
    auto* box = qobject_cast<QLineEdit*>(control("fly_accel_offset_x", step));
    const bool moved = wait_until(
        [&] {
            return bar->value() == 35 && box != nullptr && box->text() == "0.1" &&
                   graph_data.at(90, 700) == fly_wire_value(90, 700) + 409;
        },
        "the offset applied to channel 90");
    EXPECT_TRUE(moved) << step << ": bar " << bar->value() << ", box \"" << (box ? box->text().toStdString() : "")
                       << "\", channel 90 at 700 " << graph_data.at(90, 700);
    screenshot("fly_wire_offset");
    if (!moved) return false;
    EXPECT_EQ(graph_data.at(93, 700), fly_wire_value(93, 700)) << step << ": the other sensor keeps its values";

    // The column saved from the save page and read back by python3.
    ok = type_into("textBox3", QString::fromStdString(dir_.path().string()), step) && ok;
    ok = click("save_deselect_all_button", step) && ok;
    for (const char* column : {"save_total_event_number", "save_fly_accel", "save_split_cb"})
        ok = set_ticked(column, true, step) && ok;
    if (!ok) return false;
    std::set<std::filesystem::path> before;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) before.insert(e.path());
    if (!click("save_data_button", step)) return false;
    std::filesystem::path saved;
    const bool written = wait_until(
        [&] {
            for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
                if (!before.count(e.path()) && e.path().filename().string().rfind("Filename_split#", 0) == 0)
                    saved = e.path();
            return !saved.empty();
        },
        "the fly-wire column saved", std::chrono::seconds(30));
    if (!written) {
        ADD_FAILURE() << step << ": no new saved file in " << dir_.path();
        return false;
    }
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start("python3", {"-c",
                             "import csv,sys\n"
                             "rows=list(csv.reader(open(sys.argv[1],newline=''),delimiter='\\t'))\n"
                             "h=rows[0]; t=h.index('Total Datapoint no.'); x=h.index('Fly1 Acc X')\n"
                             "print(' '.join(r[t]+':'+str(round(float(r[x])*4096)) for r in rows[1:] if len(r)>x))\n",
                             QString::fromStdString(saved.string())});
    if (!python.waitForFinished(60000)) {
        ADD_FAILURE() << step << ": python3 did not finish";
        return false;
    }
    std::istringstream out(python.readAll().toStdString());
    std::int64_t rows = 0, wrong = 0;
    for (std::string field; out >> field;) {
        const auto colon = field.find(':');
        if (colon == std::string::npos) {
            ADD_FAILURE() << step << ": python3 printed " << field;
            return false;
        }
        const std::int64_t point = std::stoll(field.substr(0, colon)) - 1;
        const std::int64_t value = std::stoll(field.substr(colon + 1));
        wrong += value != fly_wire_value(90, point) + 409;
        ++rows;
    }
    EXPECT_EQ(rows, kPoints) << step << ": rows saved";
    EXPECT_EQ(wrong, 0) << step << ": saved \"Fly1 Acc X\" rows not the stored channel 90 up by 409";
    // The offset taken off again for the steps after.
    click("fly_offsets_reset", step);
    return rows == kPoints && wrong == 0;
}

}  // namespace zark::test
