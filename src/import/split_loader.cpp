#include "import/split_loader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/state.h"
#include "import/block_files.h"
#include "import/file_cursor.h"
#include "import/logger_header.h"
#include "import/sector_layouts.h"
#include "import/state.h"
#include "import/text_loaders.h"
#include "import/zark_record.h"

namespace zark {

namespace {

constexpr std::int64_t kFirstDataSector = 1024;

void show_progress(UiPort* ui, int& countdown, std::int64_t point) {
    if (!ui || --countdown > 0) return;
    countdown = 200;
    ui->show_progress(static_cast<int>(std::max<std::int64_t>(0, point) * 100 / std::max<std::int64_t>(1, target_events)),
                      100, std::to_string(std::max<std::int64_t>(0, point)));
    ui->pump_events();
}

// Formats whose data blocks lie between other blocks (.qev time sectors, .obx
// time blocks): the blocks of the analysis's list from the one that holds the
// split's first data point; the list's end ends the split.
SplitLoadResult load_listed_blocks(const LayoutDescriptor& d, const std::filesystem::path& file, std::int64_t first,
                                   UiPort* ui, SplitLoadResult res) {
    const std::int64_t r = d.records_per_block;
    const std::size_t bytes = static_cast<std::size_t>(d.block_bytes);
    FileCursor f;
    if (!f.open(file, kBlockFileBuffer)) {
        res.end_of_file = true;
        return res;
    }
    // A file loaded without its analysis (the list is the analysis's) is scanned here.
    if (block_file_data_blocks.empty()) block_file_data_blocks = scan_data_blocks(f, d.is_obx(), nullptr);
    std::size_t block = static_cast<std::size_t>(first / r);
    std::int64_t point = -(first % r);
    int countdown = 200;
    while (point < target_events) {
        if (block >= block_file_data_blocks.size()) {
            res.end_of_file = true;
            break;
        }
        const std::uint8_t* b = f.seek(block_file_data_blocks[block]) ? f.take(bytes) : nullptr;
        if (!b) {
            res.end_of_file = true;
            break;
        }
        ++block;
        // A listed block always holds its records; a .qev block that does not
        // (not a data sector after all) still moves the split on by them.
        const int held = decode_sector(d.kind, b, graph_data, point, target_events);
        point += held > 0 ? held : r;
        show_progress(ui, countdown, point);
    }
    ctr_1000000 = std::clamp<std::int64_t>(point, 0, target_events);
    res.points = ctr_1000000;
    return res;
}

// .zark: one record of C doubles per data point from the data start. At
// data point 3 of the first split the file check is made; a failed check ends
// the split there with a message.
SplitLoadResult load_zark_split(const std::filesystem::path& file, std::int64_t v, std::int64_t first, UiPort* ui,
                                SplitLoadResult res) {
    const std::int64_t c = zark_header.channels;
    FileCursor f;
    if (c < 1 || !f.open(file, kBlockFileBuffer) || !f.seek(zark_header.data_start + first * 8 * c)) {
        res.end_of_file = true;
        return res;
    }
    zark_file_preload_record.assign(static_cast<std::size_t>(c), 0.0);
    ctr_1000000 = 0;
    int countdown = 200;
    while (ctr_1000000 < target_events) {
        if (cyph_fail) {
            if (ui) ui->show_message("The file's check value does not match its first data points: it is loaded "
                                     "only up to data point " + std::to_string(ctr_1000000) + ".",
                                     "Damaged file", MessageIcon::warning);
            res.end_of_file = true;
            break;
        }
        const std::uint8_t* p = f.take(static_cast<std::size_t>(8 * c));
        if (!p) {
            res.end_of_file = true;
            break;
        }
        std::memcpy(zark_file_preload_record.data(), p, static_cast<std::size_t>(8 * c));
        translate_a_record_zark_file_method(v == 1);
        show_progress(ui, countdown, ctr_1000000);
    }
    res.points = ctr_1000000;
    return res;
}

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
    if (d.kind == SectorKind::zark_record) return load_zark_split(file, v, seek.first_point, ui, res);
    if (d.kind == SectorKind::qev_52 || d.is_obx()) return load_listed_blocks(d, file, seek.first_point, ui, res);
    const bool vantalog = d.first_record >= 12;
    FileCursor f;
    if (!f.open(file, kBlockFileBuffer) || graph_data.channels() < kNumberOfChannels) {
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
    if (whole_file_kind_selected()) return load_whole_file_split(v, split_length);
    const LayoutDescriptor& d = selected_layout();
    if (d.kind == SectorKind::record_mode) return load_record_mode_split(file, v, split_length, ui);
    return load_layout_split(d, file, v, split_length, ui);
}

SplitLayout loaded_recording_layout() { return split_layout_of(selected_layout()); }

}  // namespace zark
