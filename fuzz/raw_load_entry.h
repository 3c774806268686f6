// The entry of the own-.raw load fuzzer and of its corpus test: the bytes
// after the first are written as a .raw file and go through the program's
// load as "Select data file" and "Load data" run it: the analysis of the
// file, then the whole file (every layout but W) or each split of a merged W
// file, with the derived channels, the time table and the source numbers.
// Byte 0: bit 0 answers the load's questions, bits 1-7 the split length (1 to
// 128 data points) of a W file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <span>
#include <string>

#include "core/control_store.h"
#include "core/geometry.h"
#include "core/split_geometry.h"
#include "core/state.h"
#include "core/text_number.h"
#include "export/state.h"
#include "format_entries.h"
#include "import/raw_reader.h"
#include "import/state.h"
#include "platform/silent_ui.h"
#include "raw_entry.h"
#include "ui/control_table.h"

namespace zark::fuzzing {

// Merged files of more splits than this are loaded only in their first ones.
inline constexpr std::int64_t kRawLoadMostSplits = 64;

inline void reset_raw_load_state() {
    graph_data.release();
    day_counter_info.clear();
    marked_events_global.clear();
    analysis_controls = AnalysisControls{};
    raw_ident_array.clear();
    merged_raw_file_filename_strings.clear();
    merged_raw_file_sizes.clear();
    max_number_of_events = 0;
    target_events = 0;
    rawpartial = raw_type = 0;
    fly_wire_loaded = 0;
    undersampled_raw = 0;
}

// What a loaded split of `points` data points (from `first`) must show.
inline void check_raw_split(const RawHeader& h, std::int64_t first, std::int64_t points, RoundTrip& r) {
    const auto fail = [&r](std::string what) {
        if (r.same) r.same = false, r.what = std::move(what);
    };
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    for (std::int64_t i = 0; i < points; ++i) {
        for (int c = 0; c < 3; ++c)
            if (graph_data.at(49 + c, i) != graph_data.at(c, i) || graph_data.at(134 + c, i) != graph_data.at(3 + c, i))
                fail("a derived acceleration or magnetometer channel is not its source");
        const std::int64_t second = std::clamp(std::int64_t{graph_data.at(12, i)} * 3600 +
                                                   std::int64_t{graph_data.at(11, i)} * 60 + graph_data.at(10, i),
                                               lo, hi);
        if (graph_data.at(13, i) != second) fail("the second of the day is not that of hours, minutes and seconds");
    }
    if (h.type == raw_w || h.type == raw_v) {
        if (static_cast<std::int64_t>(raw_ident_array.size()) != points) fail("not one source number a point");
        for (std::int32_t id : raw_ident_array)
            if (id < 0 || (h.type == raw_w && id >= std::max<std::int32_t>(1, static_cast<std::int32_t>(h.sources.size()))))
                fail("a source number past the merged sources");
    }
    if (day_counter_info.points() != (h.type == raw_w ? h.points : points))
        fail("the time table holds another number of points");
    (void)first;
}

inline RoundTrip run_raw_load(std::span<const std::uint8_t> data, const std::filesystem::path& scratch) {
    RoundTrip r;
    if (data.empty()) return r;
    const std::uint8_t control = data[0];
    {
        std::FILE* f = std::fopen(scratch.string().c_str(), "wb");
        if (!f) return r;
        if (data.size() > 1) std::fwrite(data.data() + 1, 1, data.size() - 1, f);
        std::fclose(f);
    }
    static ControlStore controls{control_table(), polled_controls()};
    controls.reset_to_start();
    reset_raw_load_state();
    SilentUi ui((control & 1) != 0);
    const std::int64_t e = 1 + (control >> 1);
    analysis_controls.textBox2 = scratch.string();
    analysis_controls.eventsperfile = std::to_string(e);
    controls.set_text("textBox2", scratch.string());
    if (!analyse_raw_file(ui)) {
        if (analysis_controls.textBox4 != "0") r.same = false, r.what = "a refused file left its count";
        return r;
    }
    r.accepted = true;
    const RawHeader& h = analysed_raw_header();
    if (analysis_controls.textBox4 != std::to_string(h.points)) {
        r.same = false, r.what = "the analysis shows another count than the header";
        return r;
    }
    if (raw_file_loaded_whole()) {
        if (!graph_data.allocate(std::max<std::int64_t>(1, h.points))) return r;
        target_events = h.points;
        if (!load_raw_data_into_array(ui, controls)) {
            r.same = false, r.what = "an analysed file did not load";
        } else {
            check_raw_split(h, 0, h.points, r);
        }
    } else {
        if (!graph_data.allocate(e)) return r;
        const std::int64_t n = std::min(split_count(h.points, e), kRawLoadMostSplits);
        for (std::int64_t v = 1; v <= 2 * n - 1 && r.same; ++v) {
            if (!load_raw_data_into_array_partial_initial(ui, controls, v, e)) {
                r.same = false, r.what = "split " + std::to_string(v) + " of an analysed file did not load";
                break;
            }
            if (target_events < 0 || target_events > e) r.same = false, r.what = "a split longer than its length";
            else check_raw_split(h, split_start(v, e), target_events, r);
        }
    }
    reset_raw_load_state();
    return r;
}

// Seeds: the .raw seeds (every layout the writers make, a merged file) with
// split lengths of 4 and 7 and both answers.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> raw_load_seeds() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    int k = 0;
    for (auto& [name, bytes] : raw_seeds()) {
        std::vector<std::uint8_t> b(bytes.size() + 1);
        b[0] = static_cast<std::uint8_t>(k % 2 == 0 ? (3 << 1) | 1 : (6 << 1));
        std::copy(bytes.begin(), bytes.end(), b.begin() + 1);
        seeds.push_back({"seed_load_" + name.substr(5), std::move(b)});
        ++k;
    }
    return seeds;
}

}  // namespace zark::fuzzing
