// The whole-file formats in the program: the analysis reads the chosen file
// whole and keeps its values; the load copies a split of them.
#include <algorithm>
#include <new>

#include "core/binary_io.h"
#include "core/channel_catalogue.h"
#include "core/control_store.h"
#include "core/split_geometry.h"
#include "core/state.h"
#include "analyses/state.h"
#include "import/analysis_results.h"
#include "import/logger_header.h"
#include "import/state.h"
#include "import/allocation_labels.h"
#include "import/text_loaders.h"

namespace zark {

namespace {

SplitLoadResult copy_split(std::int64_t v, std::int64_t split_length);

// Data points the start page shows for a point cloud (its points are not a recording).
constexpr std::int64_t kLidarDataPoints = 1000000;

// The most bytes a file of the chosen kind is read whole with.
std::uint64_t chosen_kind_max_bytes() {
    if (lidar) return kLidarMaxBytes;
    if (col_file) return kColumnTextMaxBytes;
    if (csv) return kCsvFileMaxBytes;
    if (finger_acc) return kHexDatMaxBytes;
    return kOldMaxBytes;
}

std::string_view text_of(const std::vector<std::uint8_t>& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// The CSV set beside the chosen "accx" file.
TextReadResult read_csv_set(const std::filesystem::path& accx_path, std::string_view accx) {
    const std::string name = accx_path.filename().string();
    if (!name.starts_with("accx")) {
        TextReadResult r;
        r.message = "An accelerometer CSV set is opened from its X file, whose name begins with \"accx\"; \"" + name +
                    "\" does not.";
        return r;
    }
    std::string texts[5];
    bool present[5] = {};
    const char* parts[5] = {"accy", "accz", "hrav", "temp", "alt"};
    for (int k = 0; k < 5; ++k) {
        // A sibling that is no regular file counts as missing; one too large
        // for the set is refused with the set.
        const std::filesystem::path p = accx_path.parent_path() / csv_sibling_name(name, parts[k]);
        FileBytes sibling = read_file(p, kCsvFileMaxBytes);
        if (sibling.status == FileReadStatus::too_large) {
            TextReadResult r;
            r.message = "The file " + p.filename().string() + " of the set is too large to be read whole.\n" +
                        sibling.error;
            return r;
        }
        present[k] = static_cast<bool>(sibling);
        if (present[k]) texts[k].assign(text_of(sibling.bytes));
    }
    CsvSiblings s;
    const std::string** slots[5] = {&s.accy, &s.accz, &s.hrav, &s.temp, &s.alt};
    for (int k = 0; k < 5; ++k)
        if (present[k]) *slots[k] = &texts[k];
    return read_accelerometer_csv_set(accx, s, name);
}

AnalysisOutcome refuse(UiPort& ui, const std::string& message) {
    analysis_controls.textBox4 = "0";
    analysis_controls.convertnow_enabled = false;
    ui.show_message(message, "Incompatible file", MessageIcon::warning);
    return AnalysisOutcome::no_data;
}

AnalysisOutcome analyse_kept(UiPort& ui) {
    // No logger layout or sensor of an earlier recording applies to these files.
    reset_logger_flags();
    dud_file = 0;
    analysis_controls.textBox4 = "0";
    const std::filesystem::path path = analysis_controls.textBox2;
    // Through the regular-file check, bounded by what the format can hold.
    FileBytes file;
    try {
        // A finger file is read whole before its records are looked for.
        if (finger_acc)
            allocate_labelled("memblock finger!", [&] { file = read_file(path, chosen_kind_max_bytes()); });
        else
            file = read_file(path, chosen_kind_max_bytes());
    } catch (const LabelledAllocationFailure& e) {
        return refuse(ui, allocation_failure_message(e.label()));
    }
    if (file.status == FileReadStatus::too_large)
        return refuse(ui, "The file is too large to be read whole as this kind of file.\n" + file.error);
    if (!file) {
        ui.show_message("Unable to open file\n" + file.error, "", MessageIcon::none);
        return AnalysisOutcome::unable_to_open;
    }
    const std::vector<std::uint8_t>& contents = file.bytes;
    TextReadResult r;
    LidarCloud cloud;
    try {
        if (lidar) {
            std::string why;
            if (!read_lidar(contents, cloud, why)) return refuse(ui, why);
            r.ok = true;
            r.points = kLidarDataPoints;
        } else if (col_file) {
            r = read_column_text(text_of(contents));
        } else if (csv) {
            r = read_csv_set(path, text_of(contents));
        } else if (finger_acc) {
            r = read_hex_dat(contents);
        } else {
            r = read_old(contents);
        }
    } catch (const LabelledAllocationFailure& e) {
        return refuse(ui, allocation_failure_message(e.label()));
    }
    if (!r.ok) return refuse(ui, r.message);
    const std::int64_t n = r.points;
    try {
        allocate_labelled("day_counter_info (col)", [&] { day_counter_info.assign(n); });
        allocate_labelled("marked_events_global", [&] { marked_events_global.assign(n); });
    } catch (const LabelledAllocationFailure& e) {
        day_counter_info.clear();
        marked_events_global.clear();
        return refuse(ui, allocation_failure_message(e.label()));
    }
    // Only a file read whole replaces what the last one left.
    col_store = std::move(r.xyz);
    whole_file_rows = std::move(r.rows);
    if (lidar) lidar_cloud = std::move(cloud);
    max_number_of_events = n;
    for (const std::string& note : r.notes) ui.show_message(note, "", MessageIcon::information);
    if (csv) analysis_controls.freq_det_val = "100";
    // An accelerometer CSV set is taken as goose ECG data; any other kind is not.
    set_given_value("load_goose_ECG_data", csv ? 1 : 0);
    analysis_controls.textBox4 = std::to_string(n);
    recalc_file_count();
    analysis_controls.convertnow_enabled = true;
    return AnalysisOutcome::analysed;
}

}  // namespace

bool whole_file_kind_selected() { return col_file || csv || finger_acc || old || lidar; }

AnalysisOutcome analyse_whole_file(UiPort& ui) {
    AnalysisResultsKeeper keeper;
    FileFindings found;
    const AnalysisOutcome outcome = analyse_kept(ui);
    return settle_analysis(ui, keeper, outcome, found);
}

SplitLoadResult load_whole_file_split(std::int64_t v, std::int64_t split_length) {
    if (col_file || csv) return load_accel_text(v, split_length);
    if (finger_acc) return load_finger_data_into_array(v, split_length);
    if (old) return load_old_data_into_array(v, split_length);
    return copy_split(v, split_length);
}

SplitLoadResult load_accel_text(std::int64_t v, std::int64_t split_length) { return copy_split(v, split_length); }
SplitLoadResult load_finger_data_into_array(std::int64_t v, std::int64_t split_length) {
    return copy_split(v, split_length);
}
SplitLoadResult load_old_data_into_array(std::int64_t v, std::int64_t split_length) {
    return copy_split(v, split_length);
}

namespace {

// The split's part of what the analysis kept (col_store, whole_file_rows);
// a point cloud's split stays at 0.
SplitLoadResult copy_split(std::int64_t v, std::int64_t split_length) {
    SplitLoadResult res;
    const std::int64_t total = lidar ? 0 : std::max<std::int64_t>(whole_file_rows.points, static_cast<std::int64_t>(col_store.size() / 3));
    const std::int64_t e = std::max<std::int64_t>(split_length, 1);
    const std::int64_t first = (v - 1) / 2 * e + (v % 2 == 0 ? e / 2 : 0);
    target_events = std::min(split_points(v, e, std::max(total, max_number_of_events)), graph_data.points());
    if (lidar) {
        // A point cloud has no channel values: the split stays at 0.
        ctr_1000000 = res.points = target_events;
        return res;
    }
    const std::int64_t n = std::clamp<std::int64_t>(std::min(target_events, total - first), 0, target_events);
    if (n < target_events) res.end_of_file = true;
    const std::size_t from = static_cast<std::size_t>(std::max<std::int64_t>(first, 0));
    if (!col_store.empty() && static_cast<std::int64_t>(col_store.size()) >= 3 * (first + n)) {
        for (int axis = 0; axis < 3; ++axis) {
            std::int32_t* working = graph_data.row(ch::acc_x + axis);
            std::int32_t* decoded = graph_data.row(ch::acc_decoded_x + axis);
            for (std::int64_t i = 0; i < n; ++i) {
                const std::int32_t value = col_store[3 * (from + static_cast<std::size_t>(i)) + static_cast<std::size_t>(axis)];
                if (working) working[i] = value;
                if (decoded) decoded[i] = value;
            }
        }
    }
    for (std::size_t k = 0; k < whole_file_rows.channels.size(); ++k) {
        std::int32_t* row = graph_data.row(whole_file_rows.channels[k]);
        const std::vector<std::int32_t>& src = whole_file_rows.rows[k];
        if (!row || static_cast<std::int64_t>(src.size()) < first + n) continue;
        std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(from), n, row);
    }
    ctr_1000000 = res.points = n;
    return res;
}

}  // namespace

}  // namespace zark
