#include "loop/select_file.h"

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "analyses/state.h"
#include "core/text_number.h"
#include "gps/load.h"
#include "import/block_files.h"
#include "loop/first_load_warm_up.h"
#include "import/logger_analysis.h"
#include "import/raw_reader.h"
#include "import/state.h"
#include "import/text_loaders.h"
#include "loop/state.h"
#include "orientation/state.h"
#include "platform/forwarding_ui.h"
#include "core/control_store.h"

namespace zark {
namespace {

constexpr std::array<DataFileFilter, 17> kFilters{{
    {"data files (*.dat)", "*.dat"},
    {"txt files (*.txt)", "*.txt"},
    {"raw files (*.raw)", "*.raw"},
    {"issue1 files (*.old)", "*.old"},
    {"cyto files (*.cyt)", "*.cyt"},
    {"Vicon files (*.vic)", "*.vic"},
    {"col file (*.txt)", "*.txt"},
    {"Goose accx csv file (accx ###.csv)", "*.csv"},
    {"Binatone VeDBA file (*.csv)", "*.csv"},
    {"EEG files (*.data)", "*.data"},
    {"CAP files (*.cap)", "*.cap"},
    {"CAT files (*.cat)", "*.cat"},
    {"VUX files (*.csv)", "*.csv"},
    {"zark files (*.zark)", "*.zark"},
    {"ombrel files (*.obx)", "*.obx"},
    {"LAS files(*.ldat)", "*.ldat"},
    {"QEV files (*.qev)", "*.qev"},
}};

// The buttons that choose a file on the start screen.
constexpr const char* kFileChoiceButtons[] = {"select_file_to_convert_button", "quick_select_file_to_convert_button"};
// The GPS and elevation pre-load buttons.
constexpr const char* kPreloadButtons[] = {"load_gps_raw_file", "preload_elevation_data", "preload_imasen_file_button"};

void set_if_present(ControlStore& controls, std::string_view name, bool enabled) {
    if (controls.has(name)) controls.set_enabled(name, enabled);
}

}  // namespace

std::string data_file_filter_string() {
    std::string s;
    for (const auto& f : kFilters) {
        if (!s.empty()) s += '|';
        s += f.text;
        s += '|';
        s += f.pattern;
    }
    return s;
}

namespace {

std::filesystem::path home_folder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::current_path();
}

// Column text and point clouds hold acceleration (or points) only: the
// displays of the channels they do not hold are unticked (polled values of the
// store, which the 2D traces read).
void untick_unread_channel_displays(ControlStore& controls) {
    for (const char* box : {"display_tab_mag_cb", "display_tab_temp_cb", "display_tab_press_cb", "CB2", "CB3", "CB4",
                            "CB5", "disp_mag", "disp_dr_data", "disp_temp", "disp_behav_cascade", "disp_press",
                            "disp_anlg", "disp_anlg_sm", "disp_activity"})
        if (controls.has(box)) controls.set_checked(box, false);
}

constexpr const char* kIncompatibleMessage = "File incompatible with ZARK. Please select a different file";

// The start page's boxes and buttons that choosing a file changes, as they
// were before: a file that is not taken leaves the page as it found it.
class StartPageBoxes {
public:
    explicit StartPageBoxes(const ControlStore& controls) {
        for (const char* box : kBoxes) texts_.emplace_back(box, controls.text(box));
        working_folder_enabled_ = controls.at("set_working_directory_button").enabled;
    }
    void restore(ControlStore& controls) const {
        for (const auto& [box, text] : texts_) controls.set_text(box, text);
        controls.set_enabled("set_working_directory_button", working_folder_enabled_);
    }

private:
    static constexpr const char* kBoxes[] = {"save_file_name_tb", "vl_filename_tb", "vl_filename_tb2", "textBox2",
                                             "textBox3",          "textBox4",       "xfiles",          "freq_det_val"};
    std::vector<std::pair<const char*, std::string>> texts_;
    bool working_folder_enabled_ = false;
};

// The analysis of a chosen file talks to the user through this: questions,
// progress and events go through at once, messages wait. A file that is not
// taken then says why in one box; a file that is taken shows its notes (a
// recording cut short...) one by one, as they came.
class HeldMessages : public ForwardingUi {
public:
    explicit HeldMessages(UiPort& ui) : ForwardingUi(ui) {}

    void add(std::string text) { texts_.push_back({std::move(text), {}, MessageIcon::none}); }
    // Every held message in one box (none when nothing is held).
    void show_as_one(MessageIcon icon) {
        if (texts_.empty()) return;
        std::string text;
        for (const auto& m : texts_) text += (text.empty() ? "" : "\n") + m.text;
        texts_.clear();
        to().show_message(text, "Incompatible file", icon);
    }
    void show_each() {
        for (const auto& m : texts_) to().show_message(m.text, m.caption, m.icon);
        texts_.clear();
    }
    void show_message(const std::string& text, const std::string& caption, MessageIcon icon) override {
        texts_.push_back({text, caption, icon});
    }

private:
    struct Message {
        std::string text, caption;
        MessageIcon icon;
    };
    std::vector<Message> texts_;
};

AnalysisOutcome analyse_own_raw_file(UiPort& ui) {
    return analyse_raw_file(ui) ? AnalysisOutcome::analysed : AnalysisOutcome::no_data;
}

}  // namespace

const std::array<DataFileFilter, 17>& data_file_filters() { return kFilters; }

std::string loaded_window_title(std::string_view short_name) {
    return std::string("ZARK, 2025 (Ver: 11/Feb/2025)") + " : -------->" + std::string(short_name) + " <--------";
}

bool select_file_kind_by_extension(std::string_view file_name) {
    if (file_name.size() < 3) return false;
    const std::string_view e = file_name.substr(file_name.size() - 3);
    if (e == "dat") finger_acc = 1;
    else if (e == "cap") cap_file = 1, heading_or_magnetometry_present = true;
    else if (e == "ark") zark_file = 1;
    else if (e == "cat") cat_file = 1, heading_or_magnetometry_present = false;
    else if (e == "raw") raw = 1;
    else if (e == "old") old = 1;
    else if (e == "csv") csv = 1;
    else if (e == "obx") obx_file = 1;
    else if (e == "qev") qev_file = 1;
    else return false;
    return true;
}

void reset_file_type_state(ControlStore& controls) {
    qev_file = obx_file = csv = vic_this_time = vic = cyto = old = col_file = lidar = finger_acc = cap_file =
        zark_file = cat_file = raw = 0;
    heading_or_magnetometry_present = true;
    controls.set_visible("scale_column_acc_tb", false);
    controls.set_visible("disp_raw_ident", false);
    controls.set_checked("load_goose_ECG_data", false);
    controls.set_text("select_file_to_convert_button", "Select data file");
    controls.set_enabled("select_file_to_convert_button", true);
    controls.set_enabled("set_working_directory_button", false);
    // No file is chosen: nothing to load.
    controls.set_enabled("convertnow", false);
}

SelectResult select_data_file_actual(UiPort& ui, ControlStore& controls) {
    const GivenControlsScope given(controls);
    FileDialogRequest request;
    request.title = "Select data file";
    request.filter = data_file_filter_string();
    request.filter_index = select_data_file_selection;
    request.initial_folder = home_folder();
    const auto chosen = ui.open_file(request);
    SelectResult result;
    if (!chosen || chosen->paths.empty()) {
        reset_file_type_state(controls);
        return result;
    }
    const std::filesystem::path path = chosen->paths.front();
    const int index = chosen->filter_index;
    // What the start page shows now: a file that is not taken gives it back.
    const StartPageBoxes before(controls);
    if (index == 7) {
        col_file = 1;
        controls.set_visible("scale_column_acc_tb", true);
        heading_or_magnetometry_present = false;
    } else if (index == 16) {
        lidar = 1;
        heading_or_magnetometry_present = false;
    }
    if (index == 2 || index == 3 || index == 7 || (index >= 13 && index <= 17)) {
        controls.set_text("textBox3", default_output_folder().string());
        controls.set_enabled("set_working_directory_button", true);
    }
    const std::string short_name = path.filename().string();
    controls.set_text("save_file_name_tb", short_name);
    controls.set_text("vl_filename_tb", short_name);
    controls.set_text("vl_filename_tb2", path.parent_path().string());
    controls.set_text("textBox2", path.string());
    if (index != 7 && index != 16) select_file_kind_by_extension(short_name);

    controls.set_text("select_file_to_convert_button", "Analysing Stage 1/2");
    ui.pump_events();

    analysis_controls.textBox2 = path.string();
    analysis_controls.eventsperfile = controls.text("eventsperfile");
    // Files of their own block formats have their own analysis.
    HeldMessages held(ui);
    const bool logger_file = !raw && !whole_file_kind_selected() && !block_file_kind_selected();
    const AnalysisOutcome analysed = raw                          ? analyse_own_raw_file(held)
                                     : whole_file_kind_selected() ? analyse_whole_file(held)
                                     : block_file_kind_selected() ? analyse_block_file(held)
                                                                  : analyse_textfile(held);
    const auto not_taken = [&](SelectOutcome outcome) {
        reset_file_type_state(controls);
        before.restore(controls);
        result.outcome = outcome;
        return result;
    };
    if (analysed == AnalysisOutcome::refused) {
        // Declined as implausible: the start page shows what it showed before.
        held.show_as_one(MessageIcon::warning);
        return not_taken(SelectOutcome::refused);
    }
    // The logger's own GPS records, read by a complete analysis, become the fixes in use.
    if (logger_file && (analysed == AnalysisOutcome::analysed || analysed == AnalysisOutcome::gps_recovery) &&
        gps_transfer == 1 && !gps_data_preloaded)
        derive_gps_fix_tables();
    const std::int64_t count = parse_integer(analysis_controls.textBox4).value_or(0);
    const bool counted = analysed == AnalysisOutcome::analysed || analysed == AnalysisOutcome::gps_recovery;
    if (!counted || count < 1) {
        // One box says why the file is not taken.
        held.add(kIncompatibleMessage);
        held.show_as_one(MessageIcon::warning);
        return not_taken(SelectOutcome::incompatible);
    }
    if (dud_file != 0 || vic_this_time != 0) {
        held.add("That file appears to contain no VL data");
        held.show_as_one(MessageIcon::warning);
        not_taken(SelectOutcome::empty_file);
        controls.set_text("select_file_to_convert_button", "Select file to convert");
        return result;
    }
    held.show_each();
    if (col_file || lidar) untick_unread_channel_displays(controls);
    if (csv) controls.set_visible("scale_column_acc_tb", true);
    controls.set_text("textBox4", analysis_controls.textBox4);
    // Whether the recording brings GPS data of its own (a preloaded GPS file keeps its "Yes").
    if (!gps_data_preloaded) controls.set_text("GPS_yes_no", analysis_controls.GPS_yes_no);
    if (!analysis_controls.xfiles.empty()) controls.set_text("xfiles", analysis_controls.xfiles);
    if (!analysis_controls.freq_det_val.empty()) controls.set_text("freq_det_val", analysis_controls.freq_det_val);
    // The recording's start date as the analysis read it, for the time and date page.
    if (!analysis_controls.year_offset.empty()) controls.set_text("year_offset", analysis_controls.year_offset);
    if (!analysis_controls.month_offset.empty()) controls.set_text("month_offset", analysis_controls.month_offset);
    if (!analysis_controls.day_offset.empty()) controls.set_text("day_offset", analysis_controls.day_offset);
    if (zark_file) {
        // A .zark file names its Marked Event values and the bits of its bitwise channel.
        const auto& me = zark_header.marked_event_labels;
        for (std::size_t k = 0; k < me.size() && k < 9; ++k)
            controls.set_text("marked_event_label_tb" + std::to_string(k + 1), me[k]);
        const auto& bits = zark_header.analogue_labels;
        for (std::size_t k = 0; k < bits.size() && k < 16; ++k)
            controls.set_text("combined_analogue_label" + std::to_string(k + 1) + "_tb", bits[k]);
    }
    if (raw) {
        // A .raw file stores no rate: the box to enter one is shown.
        controls.set_visible("finger_set_frequency_groupbox", true);
    }
    // Files held whole or without the logger's split geometry have no bookmark split to go to.
    if (controls.has("go_to_bookmark_split"))
        controls.set_enabled("go_to_bookmark_split", !(raw || zark_file || obx_file || qev_file));
    for (const char* b : kPreloadButtons) set_if_present(controls, b, false);
    for (const char* b : kFileChoiceButtons) controls.set_enabled(b, false);
    controls.set_text("select_file_to_convert_button", "File analysed");
    controls.set_enabled("set_working_directory_button", true);
    controls.set_enabled("convertnow", true);
    result.window_title = loaded_window_title(short_name);
    result.outcome = SelectOutcome::analysed;
    // The split's length is known now: the rows its load writes are made
    // ready while the user chooses.
    warm_up_for_first_load(controls);
    return result;
}

std::filesystem::path default_output_folder() {
    // A folder the user chose stays the output folder from file to file.
    std::error_code ec;
    if (!chosen_working_folder.empty() && std::filesystem::is_directory(chosen_working_folder, ec))
        return chosen_working_folder;
    const std::filesystem::path home = home_folder();
    const std::filesystem::path desktop = home / "Desktop";
    return std::filesystem::is_directory(desktop, ec) ? desktop : home;
}

void set_working_directory_actual(UiPort& ui, ControlStore& controls) {
    directory_set = 1;
    const auto folder = ui.choose_folder("Set working directory", home_folder());
    if (!folder) return;
    chosen_working_folder = *folder;
    controls.set_text("textBox3", folder->string());
    if (vic_this_time == 0)
        for (const char* b : kFileChoiceButtons) controls.set_enabled(b, false);
}

}  // namespace zark
