// The entry of the whole-file fuzzer and of its corpus test. Byte 0 chooses
// the format (column text, accelerometer CSV set, hexadecimal .dat, .old,
// .ldat); the rest is the file. For the CSV set the rest is cut at bytes 0x1E
// into the "accx", "accy", "accz", "hrav", "temp" and "alt" files (a part
// that is not there: a missing sibling). What a reader takes is then loaded
// split by split as the program does, and column text written again as text
// must read back the same.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "analyses/state.h"
#include "core/split_geometry.h"
#include "core/state.h"
#include "format_entries.h"
#include "import/state.h"
#include "import/text_loaders.h"

namespace zark::fuzzing {

inline constexpr char kCsvPartSeparator = '\x1e';

// Loads every split (split length from byte 1) of what the reader took.
inline void load_every_split(const TextReadResult& r, std::uint8_t length_byte) {
    col_store = r.xyz;
    whole_file_rows = r.rows;
    max_number_of_events = r.points;
    const std::int64_t e = 1 + length_byte * 4;
    const std::int64_t n = split_count(r.points, e);
    if (n < 1 || n > 64 || !graph_data.allocate(e)) return;
    for (std::int64_t v = 1; v <= 2 * n - 1; ++v) {
        graph_data.clear();
        load_whole_file_split(v, e);
    }
    graph_data.release();
    col_store.clear();
    whole_file_rows = WholeFileRows{};
    max_number_of_events = 0;
}

inline RoundTrip run_whole_file(std::span<const std::uint8_t> data) {
    RoundTrip rt;
    if (data.empty()) return rt;
    const int kind = data[0] % 5;
    const std::span<const std::uint8_t> file = data.subspan(1);
    const std::string text(reinterpret_cast<const char*>(file.data()), file.size());
    TextReadResult r;
    switch (kind) {
        case 0: r = read_column_text(text); break;
        case 1: {
            std::vector<std::string> parts(1);
            for (char c : text) {
                if (c == kCsvPartSeparator) parts.emplace_back();
                else parts.back() += c;
            }
            parts.resize(6);
            const std::size_t given = std::count(text.begin(), text.end(), kCsvPartSeparator) + 1;
            CsvSiblings s;
            const std::string** slots[5] = {&s.accy, &s.accz, &s.hrav, &s.temp, &s.alt};
            for (std::size_t k = 0; k < 5; ++k)
                if (k + 1 < given) *slots[k] = &parts[k + 1];
            r = read_accelerometer_csv_set(parts[0], s, "accx_fuzz.csv");
            break;
        }
        case 2: r = read_hex_dat(file); break;
        case 3: r = read_old(file); break;
        default: {
            LidarCloud cloud;
            std::string why;
            rt.accepted = read_lidar(file, cloud, why);
            if (rt.accepted && cloud.store.size() != static_cast<std::size_t>(3 * cloud.points)) {
                rt.same = false;
                rt.what = "the cloud holds another number of points than its header";
            }
            if (!rt.accepted && why.empty()) {
                rt.same = false;
                rt.what = "a refused cloud gave no reason";
            }
            return rt;
        }
    }
    rt.accepted = r.ok;
    if (!r.ok) {
        if (r.message.empty()) rt.same = false, rt.what = "a refused file gave no reason";
        return rt;
    }
    if (r.points < 1) {
        rt.same = false;
        rt.what = "a file was taken with no data point";
        return rt;
    }
    for (const auto& row : r.rows.rows)
        if (static_cast<std::int64_t>(row.size()) != r.points) rt.same = false, rt.what = "a channel row is short";
    if (!r.xyz.empty() && static_cast<std::int64_t>(r.xyz.size()) != 3 * r.points)
        rt.same = false, rt.what = "the acceleration store is short";
    if (kind == 0) {
        // Written again as text (the stored values over 4096, exact) it reads back the same.
        std::string again;
        char number[40];
        for (std::int32_t v : r.xyz) {
            std::snprintf(number, sizeof number, "%.17g ", v / 4096.0);
            again += number;
        }
        const TextReadResult back = read_column_text(again);
        if (!back.ok || back.xyz != r.xyz) rt.same = false, rt.what = "column text written again read back otherwise";
    }
    if (r.points <= 100000) load_every_split(r, file.empty() ? 0 : file[0]);
    return rt;
}

}  // namespace zark::fuzzing
