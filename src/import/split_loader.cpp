#include "import/split_loader.h"

#include <algorithm>
#include <string>

#include "app/state.h"
#include "core/state.h"
#include "import/file_cursor.h"
#include "import/logger_header.h"
#include "import/sector_layouts.h"
#include "import/state.h"

namespace zark {

namespace {

constexpr std::int64_t kFirstDataSector = 1024;

// Sector loop of one split of a sector layout: positions the file at the
// sector that holds the split's first data point, decodes whole sectors (the
// records before the split's first point are not written) until the split is
// full, the marker bytes change (end of the data) or the file ends.
}  // namespace

SplitLoadResult load_layout_split(const LayoutDescriptor& d, const std::filesystem::path& file, std::int64_t v,
                                  std::int64_t split_length, UiPort* ui) {
    SplitLoadResult res;
    const SplitLayout layout = split_layout_of(d);
    const SplitSeek seek = seek_to_split(v, split_length, layout);
    target_events = std::min(split_points(v, split_length, max_number_of_events), graph_data.points());
    ctr_1000000 = 0;
    // Per-split vectors hold the current split only.
    flywire1.clear(), flywire2.clear();
    dual_keller_1.clear(), dual_keller_2.clear(), dual_kellerT_1.clear(), dual_kellerT_2.clear();
    // Logger sector layouts end their data where the marker bytes of the
    // first data sector change.
    const bool vantalog = d.first_record >= 12;
    FileCursor f;
    if (!f.open(file) || graph_data.channels() < kNumberOfChannels) {
        res.end_of_file = true;
        return res;
    }
    std::uint8_t m10 = 0, m11 = 0;
    if (vantalog) {
        const std::uint8_t* first = f.seek(kFirstDataSector) ? f.take(kSectorBytes) : nullptr;
        if (!first) {
            res.end_of_file = true;
            return res;
        }
        m10 = first[10], m11 = first[11];
    }
    if (!f.seek(seek.byte_offset)) {
        res.end_of_file = true;
        return res;
    }
    const bool check_range = v == 1 && d.kind == SectorKind::acc_mag_32gb_kobbin_38;
    std::int64_t point = -seek.drop_records;
    int progress_countdown = 200;
    while (point < target_events) {
        const std::uint8_t* sec = f.take(kSectorBytes);
        if (!sec) {
            res.end_of_file = true;
            break;
        }
        if (vantalog && (sec[10] != m10 || sec[11] != m11)) {
            res.marker_change = true;
            break;
        }
        if (check_range && point == 0) kobbin_auto_range_check(sec);
        // A sector that holds no data points (a .qev transfer sector) moves
        // the file on, not the data point; the end of the file ends the split.
        point += decode_sector(d.kind, sec, graph_data, point, target_events);
        if (ui && --progress_countdown == 0) {
            progress_countdown = 200;
            ui->show_progress(static_cast<int>(std::max<std::int64_t>(0, point) * 100 /
                                               std::max<std::int64_t>(1, target_events)),
                              100, std::to_string(std::max<std::int64_t>(0, point)));
            ui->pump_events();
        }
    }
    ctr_1000000 = std::clamp<std::int64_t>(point, 0, target_events);
    res.points = ctr_1000000;
    return res;
}

SplitLoadResult load_split(const std::filesystem::path& file, std::int64_t v, std::int64_t split_length,
                           UiPort* ui) {
    const LayoutDescriptor& d = selected_layout();
    if (d.kind == SectorKind::record_mode) return load_record_mode_split(file, v, split_length, ui);
    return load_layout_split(d, file, v, split_length, ui);
}

SplitLayout loaded_recording_layout() { return split_layout_of(selected_layout()); }

}  // namespace zark
