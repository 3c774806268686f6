// The acceptance run's recording tools: a sector recording from the test's
// logger generator split into three on "Cut files" through its own file
// dialog, the whole recording loaded, then part 2 loaded through "Select data
// file": its channels are the whole recording's from its offset. Two splits
// of the recording saved as .raw files from the save page, merged on "Merge
// .raw files" (both chosen at once in the file dialog), and the merged file
// loaded in splits of the saved ones: split 1 holds the first file's values,
// split 2 after "Next" the second's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>
#include <vector>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "import/raw_reader.h"
#include "loop/analysis_loop.h"
#include "orientation/state.h"
#include "support/logger_generator.h"

namespace zark::test {
namespace {

constexpr int kToolSectors = 20;  // 1080 data points
constexpr int kHalf = kToolSectors * 54 / 2;

void write_tool_recording(const std::filesystem::path& path) {
    LoggerFile file;
    file.command(0, "AMTP").command(9, "20").command(86, "S").command(90, "R16");
    file.structure("ZVR");
    file.bmp085({408, -72, -14383, 32741, 32757, 23153, 6190, 4, -32768, -8711, 2868});
    file.sectors(sector_format("ZVR"), kToolSectors, steady_time(9, 30, 0, 20), {}, [](std::int64_t p) {
        SectorPoint v;
        v.acc = {static_cast<std::int16_t>(16 * (p % 200 - 100)), static_cast<std::int16_t>(-16 * (p % 150)),
                 static_cast<std::int16_t>(16 * ((p * 7) % 200 - 100))};
        v.mag = {static_cast<std::int16_t>(p % 2000 + 11), static_cast<std::int16_t>(-(p % 2000) - 2),
                 static_cast<std::int16_t>(2 * (p % 1000) + 3)};
        return v;
    });
    file.write(path);
}

// Channels of the loaded split: the sensors and the time of day.
constexpr int kCompared[] = {0, 1, 2, 3, 4, 5, 10, 11, 12};

std::map<int, std::vector<std::int32_t>> loaded_channels(std::span<const int> channels,
                                                         const std::array<std::int32_t, 3>& offsets = {0, 0, 0}) {
    std::map<int, std::vector<std::int32_t>> out;
    for (const int c : channels) {
        const std::int32_t off = c >= 3 && c <= 5 ? offsets[static_cast<std::size_t>(c - 3)] : 0;
        auto& v = out[c];
        for (std::int64_t i = 0; i < target_events; ++i) v.push_back(graph_data.at(c, i) - off);
    }
    return out;
}

// Answers the next message box whose text starts with `prefix` with its OK button.
void answer_ok(const std::string& prefix, std::shared_ptr<std::string> said) {
    answer_next_dialog([prefix, said](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->text().toStdString().starts_with(prefix)) return false;
        QAbstractButton* b = box->button(QMessageBox::Ok);
        if (!b) return false;
        *said = box->text().toStdString();
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
        return true;
    });
}

}  // namespace

bool AcceptanceRun::load_new_file(const std::filesystem::path& file, const char* name_filter, int per_split,
                                  const std::string& step) {
    auto& form = *window_->form;
    if (form.analysis().recording_open()) {
        if (!click("reset_load_file_button", step)) return false;
        if (!wait_until([&] { return !form.analysis().recording_open(); }, "the recording closed")) {
            ADD_FAILURE() << step << ": \"Load new file\" did not close the recording";
            return false;
        }
    }
    if (!set_points_per_split(per_split)) return false;
    if (!choose_in_file_dialog(file, name_filter, step)) return false;
    if (!click("convertnow", step)) return false;
    if (!wait_until([&] { return form.analysis().recording_open() && form.view_open() && view_on_screen(form); },
                    "the file loaded")) {
        ADD_FAILURE() << step << ": \"Load data\" did not open " << file;
        return false;
    }
    return true;
}

bool AcceptanceRun::split_tool_part_loads_from_its_offset() {
    const std::string step = "split_tool_part_loads_from_its_offset";
    const auto recording = dir_ / "tools_rec.txt";
    write_tool_recording(recording);
    const auto parts = dir_ / "parts";
    std::filesystem::create_directories(parts);

    if (!click("split_vl_files_panel_button", step)) return false;
    bool chosen = false;
    answer_file_dialog(recording, "txt files (*.txt)", &chosen);
    if (!click("split_file_select_file_button", step)) return false;
    auto* points = qobject_cast<QLineEdit*>(control("split_file_original_events_tb", step));
    if (!points || !wait_until([&] { return chosen && points->text() == "1080"; }, "the recording analysed")) {
        ADD_FAILURE() << step << ": the split tool did not analyse the recording (data points \""
                      << (points ? points->text().toStdString() : "") << "\")";
        return false;
    }
    bool ok = type_into("split_file_number_of_files_tb", "3", step);
    ok = click("split_file_calculate_events_button", step) && ok;
    auto* per_file = qobject_cast<QLineEdit*>(control("split_file_events_per_file_tb", step));
    EXPECT_TRUE(per_file && per_file->text() == "378") << step << ": data points per file";
    ok = type_into("split_file_working_directory_tb", QString::fromStdString(parts.string()), step) && ok;
    screenshot("split_tool");
    if (!ok || !click("split_file_go_button", step)) return false;
    auto* whole = qobject_cast<QLabel*>(control("split_file_full_progress", step));
    const auto part = [&](int i) { return parts / ("tools_rec_" + std::to_string(i) + ".txt"); };
    if (!wait_until([&] { return std::filesystem::exists(part(2)) && whole && whole->text() == "100 %"; },
                    "the three parts written")) {
        ADD_FAILURE() << step << ": the split did not write its three files";
        return false;
    }

    if (!load_new_file(recording, "txt files (*.txt)", 2000, step)) return false;
    if (target_events != 1080) ADD_FAILURE() << step << ": the whole recording loaded " << target_events << " points";
    const auto all = loaded_channels(kCompared);
    if (!load_new_file(part(1), "txt files (*.txt)", 2000, step)) return false;
    screenshot("split_part_2_loaded");
    EXPECT_EQ(target_events, 378) << step << ": points of part 2";
    const auto second = loaded_channels(kCompared);
    for (const auto& [c, values] : second) {
        const auto& from = all.at(c);
        // The magnetometer's blends between its samples stop a sector short of
        // a split's ends (as at every split's): there it is compared inside them.
        const std::size_t edge = c >= 3 && c <= 5 ? 54 : 0;
        const bool same = values.size() == 378 && from.size() == 1080 &&
                          std::equal(values.begin() + edge, values.end() - edge, from.begin() + 378 + edge);
        EXPECT_TRUE(same) << step << ": channel " << c << " of part 2 differs from the whole recording's from point 378";
        ok = ok && same;
    }
    tool_recording_ = recording;
    return ok;
}

bool AcceptanceRun::merge_tool_joins_saved_raw_files() {
    const std::string step = "merge_tool_joins_saved_raw_files";
    auto& form = *window_->form;
    if (tool_recording_.empty()) {
        ADD_FAILURE() << step << ": skipped, no recording of the tools";
        return false;
    }
    // The recording in two splits, each saved as a .raw file into a folder of its own.
    if (!load_new_file(tool_recording_, "txt files (*.txt)", kHalf, step)) return false;
    const auto saved_dir = dir_ / "raw_in";
    std::filesystem::create_directories(saved_dir);
    bool ok = type_into("textBox3", QString::fromStdString(saved_dir.string()), step);
    ok = set_ticked("save_split_cb", true, step) && ok;
    ok = set_ticked("output_raw_cb", true, step) && ok;
    std::vector<std::filesystem::path> saved;
    std::vector<std::map<int, std::vector<std::int32_t>>> values;
    auto* split = form.controls().as<QLineEdit>("split_loaded_tb");
    for (int s = 1; s <= 2; ++s) {
        if (s == 2) {
            if (!click("next_portion", step)) return false;
            if (!wait_until([&] { return split && split->text() == "2"; }, "split 2 loaded")) {
                ADD_FAILURE() << step << ": \"Next\" did not load split 2";
                return false;
            }
        }
        values.push_back(loaded_channels(raw_channels_of('V'), {magxoff, magyoff, magzoff}));
        if (!click("save_data_button", step)) return false;
        std::filesystem::path written;
        if (!wait_until(
                [&] {
                    for (const auto& e : std::filesystem::directory_iterator(saved_dir))
                        if (e.path().extension() == ".raw" &&
                            std::find(saved.begin(), saved.end(), e.path()) == saved.end())
                            written = e.path();
                    return !written.empty();
                },
                "the .raw file written", std::chrono::seconds(30))) {
            ADD_FAILURE() << step << ": split " << s << " was not saved as a .raw file";
            return false;
        }
        saved.push_back(written);
    }
    set_ticked("output_raw_cb", false, step);

    // Both files chosen at once, the merged file written into a folder of its own.
    const auto merged_dir = dir_ / "merged";
    std::filesystem::create_directories(merged_dir);
    ok = type_into("textBox3", QString::fromStdString(merged_dir.string()), step) && ok;
    auto typed = std::make_shared<bool>(false);
    const QString names = QString("\"%1\" \"%2\"").arg(QString::fromStdString(saved[0].filename().string()),
                                                         QString::fromStdString(saved[1].filename().string()));
    const QString folder = QString::fromStdString(saved_dir.string());
    answer_next_dialog([typed, names, folder](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        if (!dialog) return false;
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
    if (!reach_tool_page("tab_merge", "Merge VL files", "merge_raw_tab", step) ||
        !click("merge_multiple_files_button", step))
        return false;
    auto* accepted = qobject_cast<QLineEdit*>(control("merge_multiple_files_tb", step));
    if (!wait_until([&] { return *typed && !QApplication::activeModalWidget() && accepted && accepted->text() == "2"; },
                    "both files accepted")) {
        ADD_FAILURE() << step << ": the merge did not accept both files (\""
                      << (accepted ? accepted->text().toStdString() : "") << "\")";
        return false;
    }
    screenshot("merge_page");
    auto note = std::make_shared<std::string>();
    answer_ok("Please delete all newly created files", note);
    if (!click("merge_file_go", step)) return false;
    std::string base = saved[0].filename().string();
    base.resize(base.size() - 4);
    const auto merged = merged_dir / (base + "_merged_1.raw");
    if (!wait_until([&] { return !note->empty() && !QApplication::activeModalWidget(); }, "the merge's note answered") ||
        !std::filesystem::exists(merged)) {
        ADD_FAILURE() << step << ": no merged file " << merged;
        return false;
    }
    EXPECT_NE(note->find(merged.string()), std::string::npos) << step << ": the note names " << *note;

    // The merged file in splits of the saved files' points, each split half
    // a split after the one before: split 1 holds the first file's values,
    // split 2 the second half of the first file's and the first half of the
    // second's, split 3 the second file's.
    if (!load_new_file(merged, "raw files (*.raw)", kHalf, step)) return false;
    screenshot("merged_raw_loaded");
    for (int s = 1; s <= 3; ++s) {
        if (s > 1) {
            if (!click("next_portion", step)) return false;
            if (!wait_until([&] { return split && split->text() == QString::number(s); }, "the next split of the merged file")) {
                ADD_FAILURE() << step << ": \"Next\" did not load split " << s << " of the merged file";
                return false;
            }
        }
        const auto now = loaded_channels(raw_channels_of('V'));
        for (const auto& [c, a] : values[0]) {
            // VeDBA is worked out again over each loaded split from its smoothed
            // acceleration, which across the join of the two files differs.
            if (c == ch::vedba && s == 2) continue;
            const auto& b = values[1].at(c);
            std::vector<std::int32_t> want;
            if (s == 1) want = a;
            else if (s == 3) want = b;
            else {
                want.assign(a.begin() + kHalf / 2, a.end());
                want.insert(want.end(), b.begin(), b.begin() + kHalf / 2);
            }
            const bool same = now.at(c) == want;
            EXPECT_TRUE(same) << step << ": channel " << c << " of split " << s << " of the merged file differs from the saved files'";
            ok = ok && same;
        }
    }
    return ok;
}

}  // namespace zark::test
