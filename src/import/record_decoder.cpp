#include "import/record_decoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "core/fixed_point.h"
#include "core/geometry.h"
#include "core/state.h"
#include "gps/state.h"
#include "import/file_cursor.h"
#include "import/logger_analysis.h"
#include "import/logger_header.h"
#include "import/pressure_formulas.h"
#include "import/sector_layouts.h"
#include "app/state.h"
#include "import/state.h"

namespace zark {

namespace {

inline std::int32_t be16(const std::uint8_t* p) { return static_cast<std::int16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t be16u(const std::uint8_t* p) { return static_cast<std::uint32_t>((p[0] << 8) | p[1]); }
inline std::int32_t le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// Magnitude of three channel values, sqrt((a/4096)^2 + (b/4096)^2 + (c/4096)^2) x 4096.
// Scaling by powers of two is exact, so this equals sqrt(a^2 + b^2 + c^2)
// computed from the exact integer sum.
inline std::int32_t magnitude(std::int32_t a, std::int32_t b, std::int32_t c) {
    const std::int64_t s = std::int64_t(a) * a + std::int64_t(b) * b + std::int64_t(c) * c;
    return to_channel(std::sqrt(static_cast<double>(s)));
}

// Largest second of the day that three time bytes can give.
constexpr int kMaxSecondOfDay = (255 * 60 + 255) * 60 + 255;

// Fix seconds of the split being decoded (reset_gps_matching_for_split).
GpsMatchIndex g_index;

// Decoded values of every raw word, computed once per factor with the same
// arithmetic as a single decode, so a lookup gives the identical result.
const std::int32_t* mag_division_table(double divisor) {
    static std::map<double, std::vector<std::int32_t>> tables;
    auto& t = tables[divisor];
    if (t.empty()) {
        t.resize(65536);
        for (int w = -32768; w <= 32767; ++w) t[w + 32768] = to_channel(w / divisor * 4096.0);
    }
    return t.data();
}

const std::int32_t* acc_12bit_table(double range) {
    static std::map<double, std::vector<std::int32_t>> tables;
    auto& t = tables[range];
    if (t.empty()) {
        t.resize(4096);
        for (int v = -2048; v <= 2047; ++v) t[v + 2048] = to_channel(v * range * 4096.0);
    }
    return t.data();
}

}  // namespace

RecordPlan plan_from_globals() {
    RecordPlan pl;
    pl.record_bytes = std::max(5, byte_length);
    pl.time_at = record_time_position();
    const int limit = pl.time_at;  // fields must end before the time bytes
    int p = 1;
    // `used` bytes of a field of `size` must lie before the time bytes.
    auto place = [&](bool present, int size, int& at, int used = 0) {
        if (!present) return;
        if (p + (used > 0 ? used : size) <= limit) at = p;
        p += size;
    };
    place(acc != 0, 6, pl.acc_at);
    pl.acc_12bit = issue3b != 0;
    pl.range = g_range_coeff;
    place(fly_wire_loaded && fire_wire_tp, 12, pl.flywire_at);
    place(mag != 0, 6, pl.mag_at);
    if (issue3b) pl.mag_div[0] = 1100, pl.mag_div[1] = 980, pl.mag_div[2] = 1100;
    for (int k = 0; k < 3; ++k) pl.mag_table[k] = mag_division_table(pl.mag_div[k]);
    if (pl.acc_12bit) pl.acc_table = acc_12bit_table(pl.range);
    place(fly_wire_loaded && !fire_wire_tp, 12, pl.flywire_at);
    place(tmp && keller != 1, 2, pl.tmp_at);
    place(prs && keller != 1, 4, pl.prs_at);
    pl.bmp085 = calc_pressure_on_load != 0;
    place(keller == 1, mag_speed_sensor ? 4 : 6, pl.keller_at, 4);  // pressure and temperature words
    pl.keller_range = keller_sensor_range;
    place(mag_speed_sensor != 0, 6, pl.speed_at);
    place(anlg && !mag_speed_sensor, 2, pl.anlg_at);
    pl.f60 = f60 != 0;
    pl.gps_matching = gps == 1 && !skip_gps_sync;
    return pl;
}

void GpsMatchIndex::build(std::span<const double> fix_times) {
    marks_.assign(kMaxSecondOfDay + 1, 0);
    for (double t : fix_times) {
        if (!(t >= 0 && t <= kMaxSecondOfDay)) continue;
        const double whole = std::floor(t);
        if (whole == t) marks_[static_cast<std::size_t>(whole)] = 1;
    }
}

namespace {

// Row pointers of every channel, taken once so the record loop writes without
// looking rows up again.
struct Rows {
    std::array<std::int32_t*, kNumberOfChannels> r{};
    explicit Rows(ChannelMatrix& m) {
        for (int c = 0; c < kNumberOfChannels; ++c) r[c] = m.row(c);
    }
};

// Truncation toward zero of a value known to lie well inside the 32-bit range.
inline std::int32_t trunc32(double v) { return static_cast<std::int32_t>(v); }

[[gnu::always_inline]] inline void decode_into(const RecordPlan& pl, const std::uint8_t* r, std::int32_t* const* rows, std::int64_t i,
                        const GpsMatchIndex* gps_index) {
    auto put = [&](int ch, std::int32_t v) { rows[ch][i] = v; };
    if (pl.acc_at >= 0) {
        const std::uint8_t* a = r + pl.acc_at;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t v = le16(a + 2 * k);
            const std::int32_t c = pl.acc_12bit ? (pl.acc_table ? pl.acc_table[(v >> 4) + 2048]
                                                                : to_channel((v >> 4) * pl.range * 4096.0))
                                                : v * 16;
            put(49 + k, c);
            put(k, c);
        }
    }
    if (pl.flywire_at >= 0) {
        const std::uint8_t* f = r + pl.flywire_at;
        for (int k = 0; k < 6; ++k) {
            const std::int32_t v = be16(f + 2 * k);  // value / 4096 g, x 4096
            put(90 + k, v);
            put(96 + k, v);
        }
    }
    if (pl.mag_at >= 0) {
        const std::uint8_t* g = r + pl.mag_at;
        auto decoded = [&](int axis, const std::uint8_t* w) {
            return pl.mag_table[axis] ? pl.mag_table[axis][be16(w) + 32768] : trunc32(be16(w) / pl.mag_div[axis] * 4096.0);
        };
        const std::int32_t first = decoded(0, g), second = decoded(1, g + 2), third = decoded(2, g + 4);
        put(3, first), put(5, second), put(4, third);
        put(134, first), put(136, second), put(135, third);
        put(137, magnitude(first, third, second));
    }
    if (pl.bmp085 && (pl.tmp_at >= 0 || pl.prs_at >= 0)) {
        const std::uint16_t ut = pl.tmp_at >= 0 ? static_cast<std::uint16_t>(be16u(r + pl.tmp_at)) : 0;
        const std::uint16_t up = pl.prs_at >= 0 ? static_cast<std::uint16_t>(be16u(r + pl.prs_at)) : 0;
        const Bmp085Result b = bmp085_compensate(bmp085_from_globals(), ut, up);
        if (pl.tmp_at >= 0) put(6, b.temperature_tenths * 10);
        if (pl.prs_at >= 0) put(7, to_channel(static_cast<double>(b.pressure_pa) * 1000.0));
    } else {
        if (pl.tmp_at >= 0) put(6, be16(r + pl.tmp_at) * 10);
        if (pl.prs_at >= 0) {
            const std::uint8_t* q = r + pl.prs_at;
            const std::uint32_t raw = (std::uint32_t(q[1]) << 16) | (std::uint32_t(q[2]) << 8) | q[3];
            put(7, to_channel(raw * 1000.0));
        }
    }
    if (pl.keller_at >= 0) {
        const std::uint8_t* k = r + pl.keller_at;
        put(7, keller_pressure_channel(k[0], k[1], pl.keller_range));
        put(6, keller_temperature_centi(static_cast<std::uint16_t>(be16u(k + 2))));
    }
    if (pl.speed_at >= 0) {
        const std::uint8_t* s = r + pl.speed_at;
        const std::int32_t x = be16(s) * 10, y = be16(s + 2) * 10, z = be16(s + 4) * 10;
        put(120, x), put(121, y), put(122, z);
        put(123, magnitude(x, y, z));
    }
    if (pl.anlg_at >= 0) {
        const std::int32_t v = be16(r + pl.anlg_at);
        if (pl.f60) put(38, v), put(8, 0);
        else put(8, v);
    }
    const int sec = r[pl.time_at], min = r[pl.time_at + 1], hour = r[pl.time_at + 2];
    const int sod = (hour * 60 + min) * 60 + sec;
    put(10, sec), put(11, min), put(12, hour), put(13, sod);
    put(18, 0), put(20, 0), put(21, 0), put(22, 0), put(82, 0);
    put(19, gps_coord_counter);
    if (pl.gps_matching && gps_index && gps_index->has_fix(sod)) {
        put(18, 4095);
        if (sod != gps_timer_value_previous) {
            ++gps_coord_counter;
            put(19, gps_coord_counter);
            gps_timer_value_previous = sod;
        }
        const std::size_t c = static_cast<std::size_t>(gps_coord_counter);
        const double dist = c < gps_dist.size() ? gps_dist[c] : 0.0;
        const double dt = c < gps_time_diff.size() ? gps_time_diff[c] : 0.0;
        put(20, to_channel(dist * 4096000.0));
        put(21, to_channel(dt));
        put(22, dt != 0.0 ? to_channel(dist / dt * 4096000.0) : 0);
    }
}

}  // namespace

void decode_record(const RecordPlan& pl, const std::uint8_t* r, ChannelMatrix& m, std::int64_t i,
                   const GpsMatchIndex* gps_index) {
    if (i < 0 || i >= m.points() || m.channels() < kNumberOfChannels) return;
    const Rows rows(m);
    decode_into(pl, r, rows.r.data(), i, gps_index);
}

void reset_gps_matching_for_split() {
    gps_coord_counter = 0;
    gps_timer_value_previous = -1;
    const std::size_t n =
        std::min<std::size_t>(gps_accum_time.size(), static_cast<std::size_t>(std::max(0, GPS_coords)));
    g_index.build(std::span<const double>(gps_accum_time.data(), n));
}

void translate_a_record_and_store() {
    const RecordPlan pl = plan_from_globals();
    if (static_cast<int>(memblock.size()) < pl.record_bytes) return;
    decode_record(pl, memblock.data(), graph_data, ctr_1000000, pl.gps_matching ? &g_index : nullptr);
}

bool tail_light_battery(int bl, bool speed_sensor, std::span<const std::uint8_t> t, std::int32_t& a, std::int32_t& b) {
    auto pair = [&](std::size_t x, std::size_t y) {
        if (y + 2 > t.size()) return false;
        a = be16(t.data() + x);
        b = be16(t.data() + y);
        return true;
    };
    switch (bl) {
        case 25: return pair(8, 10);
        case 19: return pair(14, 16);
        case 13: return pair(0, 2);
        case 17:
            if (t.size() < 2) return false;
            a = t[0] * 16;
            b = t[1] * 16;
            return true;
        case 27: return speed_sensor && pair(22, 24);
        default: return false;
    }
}

void get_and_store_light_battery_levels() {
    if (!issue3b || byte_length < 1) return;
    std::int32_t a = 0, b = 0;
    const int r = kSectorBytes / byte_length;
    const std::size_t tail = static_cast<std::size_t>(kSectorBytes - r * byte_length);
    if (!tail_light_battery(byte_length, mag_speed_sensor != 0,
                            std::span<const std::uint8_t>(memblock.data(), std::min(tail, memblock.size())), a, b))
        return;
    const std::int64_t last = std::min<std::int64_t>(ctr_1000000, std::min(target_events, graph_data.points()) - 1);
    for (std::int64_t i = std::max<std::int64_t>(0, ctr_1000000 - r + 1); i <= last; ++i) {
        graph_data.set(38, i, a);
        graph_data.set(39, i, b);
    }
}

void clear_battery_and_light_channels() {
    const std::int64_t n = std::min(target_events, graph_data.points());
    for (int ch : {38, 39})
        if (auto* row = graph_data.row(ch)) std::fill(row, row + std::max<std::int64_t>(0, n), 0);
}

SplitLayout current_split_layout() { return split_layout_of(selected_layout()); }

SplitLoadResult load_record_mode_split(const std::filesystem::path& file, std::int64_t v, std::int64_t split_length,
                                       UiPort* ui) {
    SplitLoadResult res;
    const RecordPlan pl = plan_from_globals();
    const int bl = pl.record_bytes;
    const int r = kSectorBytes / bl;
    const int tail = kSectorBytes - r * bl;
    const SplitLayout layout = record_mode_layout(bl);
    const SplitSeek seek = seek_to_split(v, split_length, layout);
    target_events = std::min(split_points(v, split_length, max_number_of_events), graph_data.points());
    ctr_1000000 = 0;
    reset_gps_matching_for_split();
    clear_battery_and_light_channels();
    FileCursor f;
    if (!f.open(file) || !f.seek(seek.byte_offset)) {
        res.end_of_file = true;
        return res;
    }
    const GpsMatchIndex* index = pl.gps_matching ? &g_index : nullptr;
    if (graph_data.channels() < kNumberOfChannels) {
        res.end_of_file = true;
        return res;
    }
    const Rows rows(graph_data);
    std::uint8_t first = 0, last = 0;
    bool markers = false;
    auto take_markers = [&](const std::uint8_t* rec) {
        if (!markers) first = rec[0], last = rec[bl - 1], markers = true;
    };
    int k = 0;
    int progress_countdown = 5000;
    for (; k < seek.drop_records; ++k) {
        const std::uint8_t* rec = f.take(bl);
        if (!rec) {
            res.end_of_file = true;
            return res;
        }
        take_markers(rec);
    }
    memblock.resize(std::max<std::size_t>(memblock.size(), kSectorBytes));
    while (ctr_1000000 < target_events) {
        const std::uint8_t* rec = f.take(bl);
        if (!rec) {
            res.end_of_file = true;
            break;
        }
        take_markers(rec);
        if (rec[0] != first || rec[bl - 1] != last) res.marker_change = true;
        decode_into(pl, rec, rows.r.data(), ctr_1000000, index);
        ++ctr_1000000;
        if (++k == r) {
            k = 0;
            if (tail > 0) {
                const std::uint8_t* t = f.take(tail);
                if (!t) {
                    res.end_of_file = ctr_1000000 < target_events;
                    break;
                }
                if (!res.marker_change && issue3b) {
                    std::copy(t, t + tail, memblock.begin());
                    --ctr_1000000;  // at the sector's last data point
                    get_and_store_light_battery_levels();
                    ++ctr_1000000;
                }
            }
        }
        if (ui && --progress_countdown == 0) {
            progress_countdown = 5000;
            ui->show_progress(static_cast<int>(ctr_1000000 * 100 / std::max<std::int64_t>(1, target_events)), 100,
                              std::to_string(ctr_1000000));
            ui->pump_events();
        }
    }
    res.points = ctr_1000000;
    return res;
}

}  // namespace zark
