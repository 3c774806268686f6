// The acceptance run's bookmark-file and bitwise steps: two bookmarks added
// in the view saved through "Bookmark files" / "Do action", the recording
// loaded again and the file loaded back through the file dialog; a Marked
// Event copied to a bitwise layer, exported as a .gbw file, the layer cleared
// and the file loaded again.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <vector>

#include "app/qt/main_form.h"
#include "core/channel_catalogue.h"
#include "core/state.h"
#include "gui/acceptance/acceptance_steps.h"
#include "gui/support/x_display.h"
#include "loop/analysis_loop.h"
#include "markers/state.h"

namespace zark::test {
namespace {

// The first file in `dir` with the extension, or an empty path.
std::filesystem::path file_with(const std::filesystem::path& dir, const char* extension) {
    // Takes the first match in directory order. The steps rely on the folder holding just one file
    // of that extension.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == extension) return e.path();
    return {};
}

// A start/stop pair with a defaulted `==`, so two vectors of ranges compare element by element, in
// order.
struct Range {
    std::int64_t start, stop;
    bool operator==(const Range&) const = default;
};
// Copies the ranges in bookmark-table order, which makes the comparison after loading
// order-sensitive.
std::vector<Range> table_ranges() {
    std::vector<Range> v;
    for (const Bookmark& b : bookmark_table) v.push_back({b.start, b.stop});
    return v;
}

}  // namespace

// Opens the list by a real click, goes Home to the first entry and presses Down `index` times,
// then Return. For index 1 that is Home, one Down, Return. It succeeds only once the list has
// closed and the combo shows that index.
bool AcceptanceRun::choose_combo_item(const char* name, int index, const std::string& step) {
    auto* combo = qobject_cast<QComboBox*>(control(name, step));
    if (!combo || !click(combo, step)) return false;
    if (!wait_until([&] { return combo->view()->isVisible(); }, "the list open")) {
        ADD_FAILURE() << step << ": " << name << " did not open its list";
        return false;
    }
    QWidget* list = combo->view();
    QTest::keyClick(list, Qt::Key_Home);
    for (int k = 0; k < index; ++k) QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    if (!wait_until([&] { return !combo->view()->isVisible() && combo->currentIndex() == index; }, "the entry chosen")) {
        ADD_FAILURE() << step << ": " << name << " shows entry " << combo->currentIndex() << ", " << index << " chosen";
        return false;
    }
    return true;
}

// The answer is armed before the click, so the dialog finds its reply waiting as soon as it opens.
// Success needs the dialog seen and no modal window left.
bool AcceptanceRun::press_and_answer_file_dialog(const char* button, const std::filesystem::path& file,
                                                 const char* name_filter, const std::string& step) {
    bool seen = false;
    answer_file_dialog(file, name_filter, &seen);
    if (!click(button, step)) return false;
    if (!wait_until([&] { return seen && !QApplication::activeModalWidget(); }, "the file dialog answered")) {
        ADD_FAILURE() << step << ": the file dialog of " << button << " was not answered";
        return false;
    }
    return true;
}

// "Load new file" must first close the recording. The same split size, selection and load then run
// in that order, so the reload has the first load's split geometry.
bool AcceptanceRun::load_recording_again(const std::string& step) {
    auto& form = *window_->form;
    if (!click("reset_load_file_button", step)) return false;
    if (!wait_until([&] { return !form.analysis().recording_open(); }, "the recording closed")) {
        ADD_FAILURE() << step << ": \"Load new file\" did not close the recording";
        return false;
    }
    loaded_ = false;
    return set_points_per_split(split_points_) && select_recording() && load();
}

// Two bookmarks are added and saved as a .bmk file. After a fresh load, the file is loaded back
// through the dialog. Each range must come back unchanged, the list must hold two, and each
// bookmark must show as a change in the view.
bool AcceptanceRun::bookmarks_saved_and_loaded_again() {
    const std::string step = "bookmarks_saved_and_loaded_again";
    if (!loaded_) {
        ADD_FAILURE() << step << ": skipped, no recording loaded";
        return false;
    }
    // The generated recording, freshly loaded: its own split geometry.
    if (!load_recording_again(step)) return false;
    // Two disjoint stretches, 0.15–0.30 and 0.50–0.70 of the window width, give two distinct
    // ranges.
    if (!drag_white_lines(0.15, 0.30) || !add_bookmark_in_view()) return false;
    if (!drag_white_lines(0.50, 0.70) || !add_bookmark_in_view()) return false;
    const std::vector<Range> added = table_ranges();
    EXPECT_EQ(added.size(), 2u) << step;

    // The folder typed here is where "Do action" writes the .bmk, together with a .txt of the same
    // name.
    if (!type_into("textBox3", QString::fromStdString(dir_.path().string()), step)) return false;
    if (!choose_combo_item("load_save_bookmark_action_combo", 1, step)) return false;  // "Save bookmarks (*.bmk)"
    screenshot("bookmarks_save_chosen");
    if (!click("load_save_bookmark_action_button", step)) return false;
    std::filesystem::path saved;
    if (!wait_until([&] { return !(saved = file_with(dir_.path(), ".bmk")).empty(); }, "the .bmk file written")) {
        ADD_FAILURE() << step << ": no .bmk file in " << dir_.path();
        return false;
    }
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(saved).replace_extension(".txt"))) << step;

    // The second reload starts with no bookmarks, so the ones found later can only have come from
    // the file. The image grabbed before serves as the unchanged reference.
    if (!load_recording_again(step)) return false;
    EXPECT_EQ(bookmark_index, 0) << step << ": a fresh load starts without bookmarks";
    if (!view_ready(step)) return false;
    const QImage before = grab_view();
    if (!choose_combo_item("load_save_bookmark_action_combo", 0, step)) return false;  // "Load bookmarks ..."
    if (!press_and_answer_file_dialog("load_save_bookmark_action_button", saved, "Bookmark files (*.bmk)", step))
        return false;
    if (!wait_until([&] { return bookmark_index == 2; }, "the bookmarks loaded", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": " << bookmark_index << " bookmarks after loading the file, 2 expected";
        return false;
    }
    bool ok = true;
    EXPECT_EQ(table_ranges(), added) << step << ": the loaded bookmarks' ranges";
    ok = ok && table_ranges() == added;
    auto* list = qobject_cast<QComboBox*>(control("bookmark_combo", step));
    EXPECT_TRUE(list && list->count() == 2) << step << ": the bookmark list holds " << (list ? list->count() : -1);
    ok = ok && list && list->count() == 2;
    // Each bookmark drawn in the strip over its own columns.
    const std::int64_t first = split_start() + Left_extreme_value;
    for (const Range& r : added) {
        const int x0 = white_line_point(r.start - first, 0).x() + 3;
        const int x1 = white_line_point(r.stop - first, 0).x() - 3;
        // The call comes before `&& ok`, so every bookmark is checked even after one fails.
        ok = wait_for_change(before, x0, x1, 100, "a loaded bookmark drawn", step) && ok;
    }
    screenshot("bookmarks_loaded");
    return ok;
}

bool AcceptanceRun::marked_event_through_bitwise_file() {
    const std::string step = "marked_event_through_bitwise_file";
    if (!view_ready(step)) return false;
    // Layers are numbered from 1, so layer 2 is bit 1: 1 << 1 = 2.
    constexpr int kValue = 3, kLayer = 2;
    constexpr std::int32_t kBit = 1 << (kLayer - 1);
    if (!drag_white_lines(0.80, 0.90) || !add_marked_event_in_view(kValue)) return false;
    // Whether layer 2 of every point of the split is set exactly where the Marked Event is.
    const auto layer_follows_marks = [&] {
        for (std::int64_t p = 0; p < target_events; ++p)
            if (((graph_data.at(ch::bitwise, p) & kBit) != 0) != (graph_data.at(ch::marked_events, p) == kValue))
                return false;
        return true;
    };
    const auto layer_clear = [&] {
        for (std::int64_t p = 0; p < target_events; ++p)
            if (graph_data.at(ch::bitwise, p) & kBit) return false;
        return true;
    };
    // The Marked Event value is copied to the layer. The layer is then exported, cleared and
    // loaded again, so only the file can restore it.
    if (!type_into("bitwise_marked_event_tb", QString::number(kValue), step)) return false;
    if (!type_into("bitwise_send_val_tb", QString::number(kLayer), step)) return false;
    if (!click("bitwise_send_me_button", step)) return false;
    if (!wait_until(layer_follows_marks, "the Marked Event copied to its layer", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": layer " << kLayer << " does not follow Marked Event " << kValue;
        return false;
    }
    if (!type_into("textBox3", QString::fromStdString(dir_.path().string()), step)) return false;
    // The .gbw file goes to the folder typed into textBox3.
    if (!click("export_global_bitwise_button", step)) return false;
    std::filesystem::path written;
    if (!wait_until([&] { return !(written = file_with(dir_.path(), ".gbw")).empty(); }, "the .gbw file written")) {
        ADD_FAILURE() << step << ": no .gbw file in " << dir_.path();
        return false;
    }
    if (!type_into("bitwise_clear_bit_tb", QString::number(kLayer), step)) return false;
    if (!click("bitwise_clear_bit_button", step)) return false;
    if (!wait_until(layer_clear, "the layer cleared", std::chrono::seconds(10))) {
        ADD_FAILURE() << step << ": \"Clear bit 1-16\" left layer " << kLayer << " set";
        return false;
    }
    if (!press_and_answer_file_dialog("load_global_bitwise_button", written, "Global Bitwise Events files (*.gbw)", step))
        return false;
    // The step's result is whether the loaded layer again matches the Marked Event exactly.
    const bool back = wait_until(layer_follows_marks, "the layer loaded again", std::chrono::seconds(10));
    EXPECT_TRUE(back) << step << ": after loading the .gbw file layer " << kLayer
                      << " is not set on exactly the points of the Marked Event";
    screenshot("bitwise_loaded");
    return back;
}

}  // namespace zark::test
