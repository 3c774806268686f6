// The one entry of the recording fuzzer and of its corpus regression test:
// every block decoder and the .zark record decoder run straight over the
// bytes; then the bytes are written as a recording, analysed, and one split
// of the layout the analysis selected is decoded and interpolated (and, for
// the layouts that have one, the whole-file decode runs). A few bytes of the
// input choose the split and its length, so mutations reach every split shape;
// byte 511 chooses the kind of file (a logger recording, or a .cap, .cat,
// .qev, .obx or .zark file). A small recording (at most kLoadPathPoints data
// points) is then loaded as "Load data" does: set-up, the first split, the
// post-load chain, one interactive pass, the next split, and "Load new file".
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "channels/state.h"
#include "core/split_geometry.h"
#include "core/state.h"
#include "import/block_files.h"
#include "import/logger_analysis.h"
#include "import/logger_header.h"
#include "import/mag_interpolation.h"
#include "import/sector_layouts.h"
#include "import/split_loader.h"
#include "import/state.h"
#include "import/whole_file_decode.h"
#include "import/zark_record.h"
#include "app/resync.h"
#include "core/control_store.h"
#include "loop/analysis_loop.h"
#include "platform/silent_ui.h"
#include "ui/control_table.h"

namespace zark::fuzzing {


struct EntryResult {
    AnalysisOutcome outcome = AnalysisOutcome::unable_to_open;
    SplitLoadResult split;
    std::int64_t split_length = 0;
    bool loaded = false;  // the load path ran and "Load data" loaded a split
};

// Recordings up to this many data points also take the whole load path.
inline constexpr std::int64_t kLoadPathPoints = 4096;

// "Load data" over the analysed recording at `path` with splits of `split`
// data points, headless: the loop's set-up, the first split and its post-load
// chain, one pass, the next split, then back to the start screen.
inline bool run_load_path(const std::filesystem::path& path, std::int64_t split, UiPort& ui) {
    static ControlStore controls{control_table(), polled_controls()};
    controls.reset_to_start();
    controls.set_text("textBox2", path.string());
    controls.set_text("textBox4", analysis_controls.textBox4);
    controls.set_text("eventsperfile", std::to_string(split));
    if (!analysis_controls.freq_det_val.empty()) controls.set_text("freq_det_val", analysis_controls.freq_det_val);
    LoopPorts ports{ui, controls, {}, {}, {}, {}};
    ports.resync = [](ControlStore& c) { resync(c); };
    AnalysisLoop loop(ports);
    if (loop.analysis_loop() != LoadOutcome::loaded) return false;
    loop.run_pass();
    loop.next_portion_click();
    loop.run_pass();
    loop.reset_load_file_click();
    loop.run_pass();
    return true;
}

inline std::uint8_t byte_at(std::span<const std::uint8_t> d, std::size_t i) { return i < d.size() ? d[i] : 0; }

// Every layout's decoder over the input's 512-byte blocks, whatever the
// analysis chose, from a data point at or before 0 into a short split.
inline void decode_every_layout(std::span<const std::uint8_t> data, std::uint8_t control) {
    static ChannelMatrix direct;
    if (direct.points() == 0 && !direct.allocate(256)) return;
    const std::int64_t limit = 64 + (control >> 2);  // 64 .. 127 data points
    for (const LayoutDescriptor& d : sector_layout_table()) {
        std::int64_t point = -static_cast<std::int64_t>(control % 7);
        const auto step = static_cast<std::size_t>(d.block_bytes);
        for (std::size_t off = 0; off + step <= data.size() && point < limit; off += step)
            point += decode_sector(d.kind, data.data() + off, direct, point, limit);
    }
    flywire1.clear(), flywire2.clear();
    dual_keller_1.clear(), dual_keller_2.clear(), dual_kellerT_1.clear(), dual_kellerT_2.clear();
}

// The input read as a .zark channel list (byte 0: count, then one code a
// byte) and records of doubles behind it, decoded when the list is accepted.
inline void decode_zark_records(std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    const std::size_t c = data[0];
    if (data.size() < 1 + c) return;
    std::vector<std::int32_t> codes(data.begin() + 1, data.begin() + 1 + static_cast<std::ptrdiff_t>(c));
    std::string message;
    constexpr int kPlanes = 4;
    if (!zark_codes_acceptable(codes, kPlanes, message)) return;
    static ChannelMatrix m;
    if (m.points() == 0 && !m.allocate(16)) return;
    std::vector<float> burst(kPlanes * 16);
    std::vector<double> values(c);
    std::size_t at = 1 + c;
    for (std::int64_t point = 0; point < 16 && at + 8 * c <= data.size(); ++point, at += 8 * c) {
        std::memcpy(values.data(), data.data() + at, 8 * c);
        decode_zark_record(codes, values, m, point, burst, kPlanes, 16);
    }
}

// The analysis state a recording leaves behind, back to the program's start.
inline void reset_recording_globals() {
    reset_logger_flags();
    cap_file = cat_file = qev_file = obx_file = zark_file = 0;
    ombrel2 = ombrel_magwheel = ombrel_remag = ombrel20_865Hz = ombrel20_acc_1000Hz = 0;
    block_file_data_blocks.clear();
    cyph_fail = cyph_tested = 0;
    analysis_controls = AnalysisControls{};
    pressure_string = "Pressure hbar";
    keller_sensor_range = 30;
    audio_triggers.clear();
    gps_array.clear();
    graph_data.release();
    target_events = 0;
    ctr_1000000 = 0;
    memblock.assign(512, 0);
}

// Analyses `data` (written to `scratch`) and decodes one split. Split number
// and length come from command-sector bytes 508-510, which the recording
// format leaves unused; bit 0 of byte 508 answers the analysis's questions.
inline EntryResult run_recording(std::span<const std::uint8_t> data, const std::filesystem::path& scratch) {
    EntryResult res;
    {
        std::FILE* f = std::fopen(scratch.string().c_str(), "wb");
        if (!f) return res;
        if (!data.empty()) std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    // Every decoder straight over the bytes, whatever the analysis makes of them.
    decode_every_layout(data, byte_at(data, 508));
    decode_zark_records(data);
    reset_recording_globals();
    analysis_controls.textBox2 = scratch.string();
    const std::uint8_t control = byte_at(data, 508);
    SilentUi ui((control & 1) != 0);
    switch (byte_at(data, 511) % 8) {
        case 1: cap_file = 1; break;
        case 2: cat_file = 1; break;
        case 3: qev_file = 1; break;
        case 4: obx_file = 1; break;
        case 5: zark_file = 1; break;
        default: break;
    }
    res.outcome = block_file_kind_selected() ? analyse_block_file(ui) : analyse_textfile(ui);
    if (res.outcome != AnalysisOutcome::analysed) return res;
    // The whole-file decode of the layouts that have one, over the whole recording.
    if (max_number_of_events <= 200000) decode_whole_recording_full(scratch);
    const std::int64_t t = max_number_of_events;
    if (t < 1) return res;
    const std::int64_t asked = 1 + byte_at(data, 509) * 8;  // 1 .. 2041 data points
    const std::int64_t e = rounded_split_length(asked, t, loaded_recording_layout());
    const std::int64_t n = split_count(t, e);
    if (e < 1 || n < 1) return res;
    const std::int64_t v = 1 + byte_at(data, 510) % (2 * n - 1);
    res.split_length = e;
    if (!graph_data.allocate(e)) return res;
    res.split = load_split(scratch, v, e, &ui);
    interpolate_incoming_data = 1;
    interpolate_loaded_split();
    // The block-file routines over the same split: bounds of every block shape.
    global_sampling_freq = (control & 2) ? 100 : 50;
    interpolate_mag_data_by_30_per_sector_obx();
    interpolate_mag_data_by_28_per_sector_obx();
    interpolate_mag_data_by_52_per_sector_qevobx();
    if (t <= kLoadPathPoints) res.loaded = run_load_path(scratch, e, ui);
    return res;
}

}  // namespace zark::fuzzing
