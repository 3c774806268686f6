#include "import/record_decoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "core/binary_io.h"
#include "core/fresh_pages.h"
#include "core/fixed_point.h"
#include "core/geometry.h"
#include "core/state.h"
#include "gps/state.h"
#include "import/file_cursor.h"
#include "import/import_threads.h"
#include "import/logger_analysis.h"
#include "import/logger_header.h"
#include "import/pressure_formulas.h"
#include "import/record_decoder_wide.h"
#include "import/sector_layouts.h"
#include "import/state.h"

namespace zark {

namespace {

inline std::int32_t be16(const std::uint8_t* p) { return static_cast<std::int16_t>((p[0] << 8) | p[1]); }
inline std::uint32_t be16u(const std::uint8_t* p) { return static_cast<std::uint32_t>((p[0] << 8) | p[1]); }
inline std::int32_t le16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// Magnitude of three channel values, sqrt((a/4096)^2 + (b/4096)^2 + (c/4096)^2) x 4096.
// Scaling by powers of two is exact, so this equals sqrt(a^2 + b^2 + c^2)
// computed from the exact integer sum.
// A value never negative nor NaN to a channel value, as to_channel gives it:
// held at the top of the 32-bit range (2147483647.0 truncates to INT_MAX),
// without a branch, which values that reach the top now and then would mispredict.
inline std::int32_t clamped_to_int32_top(double v) {
#if defined(__SSE2__)
    return _mm_cvttsd_si32(_mm_min_sd(_mm_set_sd(v), _mm_set_sd(2147483647.0)));
#else
    return static_cast<std::int32_t>(v < 2147483647.0 ? v : 2147483647.0);
#endif
}

// The sum is never negative, so the root is never NaN and only the top of the
// 32-bit range needs a test (what to_channel gives for such a value): the
// root is taken by the processor's own instruction, without the library
// call std::sqrt keeps beside it for a negative argument's error number.
inline std::int32_t magnitude(std::int32_t a, std::int32_t b, std::int32_t c) {
    const std::int64_t s = std::int64_t(a) * a + std::int64_t(b) * b + std::int64_t(c) * c;
#if defined(__SSE2__)
    const double root = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(static_cast<double>(s))));
#else
    const double root = std::sqrt(static_cast<double>(s));
#endif
    return clamped_to_int32_top(root);
}

// A 24-bit pressure count in thousandths: never negative nor NaN (to_channel
// without its NaN and lower tests).
inline std::int32_t pressure_thousandths(std::uint32_t raw) {
    return clamped_to_int32_top(raw * 1000.0);
}

#if defined(__SSE2__)
// Four records at once: the 32-bit little-endian words at byte `at` of the
// records at rec, rec + bl, rec + 2 bl and rec + 3 bl, one to a lane. Every
// word read lies inside its record: a field ends before the time bytes, and
// those end before the record's last byte.
inline __m128i words_of_four(const std::uint8_t* rec, std::int64_t bl, int at) {
    auto one = [&](std::int64_t k) {
        std::int32_t v;
        std::memcpy(&v, rec + k * bl + at, 4);
        return _mm_cvtsi32_si128(v);
    };
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(one(0), one(1)), _mm_unpacklo_epi32(one(2), one(3)));
}
// Signed 16-bit values of each lane's bytes 0-1 and 2-3, little-endian (le16).
inline __m128i le16_low(__m128i d) { return _mm_srai_epi32(_mm_slli_epi32(d, 16), 16); }
inline __m128i le16_high(__m128i d) { return _mm_srai_epi32(d, 16); }
// The same big-endian (be16) of bytes 0-1.
inline __m128i be16_low(__m128i d) {
    const __m128i b1 = _mm_and_si128(_mm_slli_epi32(d, 8), _mm_set1_epi32(0x00FF0000));
    return _mm_srai_epi32(_mm_or_si128(_mm_slli_epi32(d, 24), b1), 16);
}
inline void store4(std::int32_t* to, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v); }
// magnitude of four lanes of values of at most 2^25 in size: their squares
// and sums are whole numbers below 2^53, so the doubles hold them exactly and
// the root is that of the same sum.
inline __m128i magnitude4(__m128i a, __m128i b, __m128i c) {
    const __m128d top = _mm_set1_pd(2147483647.0);
    auto half = [&](__m128i x, __m128i y, __m128i z) {
        const __m128d dx = _mm_cvtepi32_pd(x), dy = _mm_cvtepi32_pd(y), dz = _mm_cvtepi32_pd(z);
        const __m128d sum = _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
        return _mm_cvttpd_epi32(_mm_min_pd(_mm_sqrt_pd(sum), top));
    };
    const __m128i lo = half(a, b, c);
    const __m128i hi = half(_mm_shuffle_epi32(a, 0xEE), _mm_shuffle_epi32(b, 0xEE), _mm_shuffle_epi32(c, 0xEE));
    return _mm_unpacklo_epi64(lo, hi);
}
// pressure_thousandths of four 24-bit counts.
inline __m128i pressure_thousandths4(__m128i raw) {
    const __m128d k = _mm_set1_pd(1000.0), top = _mm_set1_pd(2147483647.0);
    const __m128d lo = _mm_min_pd(_mm_mul_pd(_mm_cvtepi32_pd(raw), k), top);
    const __m128d hi = _mm_min_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(raw, 0xEE)), k), top);
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi));
}
#endif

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

// The channels a record of the plan writes: the fields it holds, the time,
// the GPS match channels and light and battery (cleared, or filled from the
// sector tails).
std::vector<int> channels_written(const RecordPlan& pl) {
    std::vector<int> c = {10, 11, 12, 13, 18, 19, 20, 21, 22, 82, 38, 39};
    auto add = [&c](std::initializer_list<int> more) { c.insert(c.end(), more); };
    if (pl.acc_at >= 0) add({0, 1, 2, 49, 50, 51});
    if (pl.flywire_at >= 0)
        for (int k = 90; k < 102; ++k) c.push_back(k);
    if (pl.mag_at >= 0) add({3, 4, 5, 134, 135, 136, 137});
    if (pl.tmp_at >= 0 || pl.keller_at >= 0) c.push_back(6);
    if (pl.prs_at >= 0 || pl.keller_at >= 0) c.push_back(7);
    if (pl.speed_at >= 0) add({120, 121, 122, 123});
    if (pl.anlg_at >= 0) c.push_back(8);
    return c;
}

// Row pointers of the channels the plan writes, taken once so the record loop
// writes without looking rows up again. The other rows stay null and are not
// counted as written by the matrix, so a split change clears only these.
// `overwritten` > 0: the caller writes every value of [0, overwritten) of
// each row, so a row left over from the previous split is zeroed only past it.
// Rows in `left_at_zero` that nothing wrote since the matrix was last
// allocated or cleared read 0 already (a row cleared lazily is zeroed on its
// next use): they stay null, for a caller that would only write 0 into them.
struct Rows {
    std::array<std::int32_t*, kNumberOfChannels> r{};
    Rows(ChannelMatrix& m, const RecordPlan& pl, std::int64_t overwritten = 0, std::span<const int> left_at_zero = {}) {
        for (int c : channels_written(pl)) {
            if (std::find(left_at_zero.begin(), left_at_zero.end(), c) != left_at_zero.end() && !m.row_written(c))
                continue;
            r[static_cast<std::size_t>(c)] = overwritten > 0 ? m.row_for_overwrite(c, overwritten) : m.row(c);
        }
    }
};

// Whether a split decode applies the light and battery values of the sector
// tails (a tail of `tail` bytes after the records of each sector).
bool keeps_sector_tails(int tail) { return issue3b != 0 && tail > 0; }

// The rows a split decode fills with 0 over all its points: the GPS match
// channels without matching (the fix number too while it starts at 0), light
// and battery without sector tails (38 holds the analogue value of f60
// loggers), and 82 always.
std::vector<int> rows_the_decode_zeroes(const RecordPlan& pl, bool gps_matching, bool tails, int counter_start) {
    std::vector<int> z = {82};
    if (!gps_matching) {
        z.insert(z.end(), {18, 20, 21, 22});
        if (counter_start == 0) z.push_back(19);
    }
    if (!tails) {
        z.push_back(39);
        if (!(pl.anlg_at >= 0 && pl.f60)) z.push_back(38);
    }
    return z;
}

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
            put(7, pressure_thousandths(raw));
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
    const Rows rows(m, pl);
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

namespace {

// Complete records of `r` to a 512-byte sector (then the sector's tail) in the
// `bytes` that follow a sector start: a sector cut short keeps the records
// that fit whole.
std::int64_t complete_records(std::int64_t bytes, int r, int bl) {
    if (bytes <= 0) return 0;
    return bytes / kSectorBytes * r + std::min<std::int64_t>(r, bytes % kSectorBytes / bl);
}

// Light and battery of one sector tail, read while decoding.
struct SectorTail {
    std::int32_t first = 0, second = 0;
    bool present = false;  // the whole tail is in the file and follows a decoded last record
    bool values = false;   // the record length keeps values in its tail
};

// GPS matching over one chunk, before the fix number at its start is known:
// the first and last matched seconds and the steps after the first.
struct GpsChunk {
    bool any = false;
    int first = -1, last = -1;
    int steps_after_first = 0;
    int counter_in = 0, previous_in = -1;  // filled between the phases
};

// The read buffers of the split decode's chunks (RecordSplitDecode), at
// namespace scope: they outlive any work that makes them ready.
LentRows<std::uint8_t> lent_read_buffers;

// One split of a record-mode recording cut into chunks of whole sectors.
class RecordSplitDecode {
public:
    // 256 KiB read at a time per thread: fewer calls to the system than in
    // smaller reads, and the bytes still in the core's own cache when decoded.
    static constexpr std::int64_t kBatchSectors = 512;
    static constexpr std::int64_t kNoMismatch = INT64_MAX;

    RecordSplitDecode(const RecordPlan& pl, std::int32_t* const* rows, int fd, std::int64_t base, std::int64_t drop,
                      std::int64_t points, std::int64_t target, std::int64_t bytes_after_base, const GpsMatchIndex* gps,
                      DecodeLanes lanes)
        : pl_(pl), rows_(rows), fd_(fd), bl_(pl.record_bytes), r_(kSectorBytes / pl.record_bytes),
          tail_(kSectorBytes - r_ * pl.record_bytes), base_(base), drop_(drop), points_(points), target_(target),
          bytes_(bytes_after_base), gps_(gps), cal_(bmp085_from_globals()) {
        acc_table_ = pl.acc_12bit ? (pl.acc_table ? pl.acc_table : acc_12bit_table(pl.range)) : nullptr;
        for (int k = 0; k < 3; ++k) mag_table_[k] = pl.mag_table[k] ? pl.mag_table[k] : mag_division_table(pl.mag_div[k]);
        keep_tails_ = keeps_sector_tails(tail_);
        // A table's values are monotonic in the word, so its ends bound them.
        std::int64_t largest = 0;
        for (const std::int32_t* t : mag_table_)
            largest = std::max({largest, std::abs(std::int64_t{t[0]}), std::abs(std::int64_t{t[65535]})});
        mag_lanes_ = largest <= (std::int64_t{1} << 25);
        wide_lanes_ = lanes == DecodeLanes::widest && wide_record_decode_available() && bl_ <= kWideMaxRecordBytes &&
                      r_ >= 8;
        counter_start_ = gps_coord_counter;
        previous_start_ = gps_timer_value_previous;
    }

    // Decodes with `threads` chunks; returns the first data point whose
    // markers differ from the first record's (kNoMismatch: none).
    std::int64_t run(int threads, std::uint8_t first_marker, std::uint8_t last_marker) {
        first_ = first_marker, last_ = last_marker;
        if (wide_lanes_) wide_.emplace(wide_fields());
        const std::int64_t sectors = (drop_ + points_ + r_ - 1) / r_;
        chunks_ = static_cast<int>(std::clamp<std::int64_t>(threads, 1, std::max<std::int64_t>(1, sectors)));
        sector_begin_.resize(static_cast<std::size_t>(chunks_) + 1);
        for (int c = 0; c <= chunks_; ++c) sector_begin_[static_cast<std::size_t>(c)] = chunk_begin(sectors, chunks_, c);
        mismatch_.assign(static_cast<std::size_t>(chunks_), kNoMismatch);
        gps_chunks_.assign(static_cast<std::size_t>(chunks_), GpsChunk{});
        if (keep_tails_) tails_.assign(static_cast<std::size_t>(sectors), SectorTail{});
        decoded_.resize(static_cast<std::size_t>(chunks_));
        for (int c = 0; c < chunks_; ++c) decoded_[static_cast<std::size_t>(c)] = chunk_points_begin(c);
        run_chunks(chunks_, [this](int c) { decode_chunk(c); });
        settle_between_phases();
        if (gps_ || keep_tails_) run_chunks(chunks_, [this](int c) { finish_chunk(c); });
        return first_mismatch_;
    }

    // Sector (from the base) of the last tail applied, -1 when none.
    std::int64_t last_applied_tail() const {
        for (std::int64_t s = static_cast<std::int64_t>(tails_.size()) - 1; s >= 0; --s)
            if (tail_applies(s)) return s;
        return -1;
    }
    // Points decoded from the first on: all of them unless the file was cut
    // after its size was read.
    std::int64_t points_read() const {
        for (int c = 0; c < chunks_; ++c)
            if (decoded_[static_cast<std::size_t>(c)] < chunk_points_end(c)) return decoded_[static_cast<std::size_t>(c)];
        return points_;
    }
    int counter_end() const { return counter_end_; }
    int previous_end() const { return previous_end_; }

private:
    std::int64_t first_point_of_sector(std::int64_t s) const { return std::max<std::int64_t>(0, s * r_ - drop_); }
    // Data point of the last record of sector s.
    std::int64_t last_point_of_sector(std::int64_t s) const { return (s + 1) * r_ - 1 - drop_; }
    bool tail_applies(std::int64_t s) const {
        const SectorTail& t = tails_[static_cast<std::size_t>(s)];
        return t.present && last_point_of_sector(s) < first_mismatch_;
    }

    // Points [pa, pb) of chunk c (the last chunk's clearing runs to the split's end).
    std::int64_t chunk_points_begin(int c) const {
        return first_point_of_sector(sector_begin_[static_cast<std::size_t>(c)]);
    }
    std::int64_t chunk_points_end(int c) const {
        return std::min(points_, first_point_of_sector(sector_begin_[static_cast<std::size_t>(c) + 1]));
    }

    // Every record of points [pa, pb), whose records lie in the sectors read
    // into buf from sector sa, in one walk: the records of each sector in
    // groups of kGroup by group(first record, its point) where a whole group
    // follows in the sector (the others at bl-byte steps), the rest one at a
    // time by one(record, point).
    // (The record geometry is taken into locals first: the rows the body
    // writes could otherwise be the members, read again after every store.)
    template <int kGroup, typename Group, typename One>
    void each_record(const std::uint8_t* buf, std::int64_t sa, std::int64_t pa, std::int64_t pb, Group&& group,
                     One&& one) const {
        const std::int64_t drop = drop_, r = r_, bl = bl_;
        std::int64_t j = pa + drop;
        const std::int64_t jb = pb + drop;
        // Sector of record j: divided once, then one sector after another.
        for (std::int64_t s = j / r; j < jb; ++s) {
            const std::int64_t end = std::min(jb, (s + 1) * r);
            const std::uint8_t* rec = buf + (s - sa) * kSectorBytes + (j - s * r) * bl;
            std::int64_t p = j - drop;
            for (; j + kGroup <= end; j += kGroup, p += kGroup, rec += kGroup * bl) group(rec, p);
            if constexpr (kGroup > 1)
                for (; j < end; ++j, ++p, rec += bl) one(rec, p);
        }
    }

    // Every channel of points [pa, pb), whose records lie in the sectors read
    // into buf from sector sa; the fields one after another, each over all points.
    void decode_points(const std::uint8_t* buf, std::int64_t sa, std::int64_t pa, std::int64_t pb, int c) {
        std::int32_t* const* R = rows_;
        const RecordPlan& pl = pl_;
        // The fields of the wide decode (wide_fields), eight records at a
        // time, up to pw; from there on, and the other fields throughout, as below.
        std::int64_t pw = pa;
        bool wide_differ = false;
        if (wide_) {
            pw = pa + (pb - pa) / 8 * 8;
            const std::int64_t j = pa + drop_, s = j / r_;
            const std::uint8_t* rec = buf + (s - sa) * kSectorBytes + (j - s * r_) * bl_;
            if (pw > pa) wide_differ = wide_->decode(rec, static_cast<int>(j - s * r_), (pw - pa) / 8, pa);
        }
        auto each = [&](auto&& one) { each_record<1>(buf, sa, pa, pb, one, one); };
        // With SSE2, the fields of plain arithmetic take four records at a
        // time (the same integer and double operations lane by lane).
#if defined(__SSE2__)
        const std::int64_t bl = bl_;
        auto each4 = [&](auto&& four, auto&& one) { each_record<4>(buf, sa, pw, pb, four, one); };
#else
        auto each4 = [&](auto&&, auto&& one) { each_record<1>(buf, sa, pw, pb, one, one); };
#endif
        if (pl.acc_at >= 0) {
            const int at = pl.acc_at;
            std::int32_t *a0 = R[49], *a1 = R[50], *a2 = R[51], *b0 = R[0], *b1 = R[1], *b2 = R[2];
            if (acc_table_) {
                const std::int32_t* t = acc_table_ + 2048;
                each([&](const std::uint8_t* r, std::int64_t p) {
                    const std::int32_t x = t[le16(r + at) >> 4], y = t[le16(r + at + 2) >> 4], z = t[le16(r + at + 4) >> 4];
                    a0[p] = x, a1[p] = y, a2[p] = z, b0[p] = x, b1[p] = y, b2[p] = z;
                });
            } else {
                each4(
                    [&](const std::uint8_t* r, std::int64_t p) {
#if defined(__SSE2__)
                        const __m128i d0 = words_of_four(r, bl, at), d1 = words_of_four(r, bl, at + 4);
                        const __m128i x = _mm_slli_epi32(le16_low(d0), 4), y = _mm_slli_epi32(le16_high(d0), 4),
                                      z = _mm_slli_epi32(le16_low(d1), 4);
                        store4(a0 + p, x), store4(a1 + p, y), store4(a2 + p, z);
                        store4(b0 + p, x), store4(b1 + p, y), store4(b2 + p, z);
#endif
                    },
                    [&](const std::uint8_t* r, std::int64_t p) {
                        const std::int32_t x = le16(r + at) * 16, y = le16(r + at + 2) * 16, z = le16(r + at + 4) * 16;
                        a0[p] = x, a1[p] = y, a2[p] = z, b0[p] = x, b1[p] = y, b2[p] = z;
                    });
            }
        }
        if (pl.flywire_at >= 0) {
            const int at = pl.flywire_at;
            for (int k = 0; k < 6; ++k) {
                std::int32_t *a = R[90 + k], *b = R[96 + k];
                each([&](const std::uint8_t* r, std::int64_t p) { a[p] = b[p] = be16(r + at + 2 * k); });
            }
        }
        if (pl.mag_at >= 0) {
            const int at = pl.mag_at;
            const std::int32_t *t0 = mag_table_[0] + 32768, *t1 = mag_table_[1] + 32768, *t2 = mag_table_[2] + 32768;
            std::int32_t *m3 = R[3], *m5 = R[5], *m4 = R[4], *c134 = R[134], *c136 = R[136], *c135 = R[135], *c137 = R[137];
            auto one = [&](const std::uint8_t* r, std::int64_t p) {
                const std::int32_t first = t0[be16(r + at)], second = t1[be16(r + at + 2)], third = t2[be16(r + at + 4)];
                m3[p] = first, m5[p] = second, m4[p] = third;
                c134[p] = first, c136[p] = second, c135[p] = third;
                c137[p] = magnitude(first, third, second);
            };
#if defined(__SSE2__)
            if (mag_lanes_) {
                // Four records' values looked up one by one, then stored with
                // their copies and magnitudes four at a time: seven stores for
                // the four records' twenty-eight values.
                const std::int64_t from = wide_ && wide_->fields().mag_at >= 0 ? pw : pa;
                each_record<4>(
                    buf, sa, from, pb,
                    [&](const std::uint8_t* r, std::int64_t p) {
                        const std::uint8_t *g0 = r + at, *g1 = g0 + bl, *g2 = g1 + bl, *g3 = g2 + bl;
                        const __m128i first = _mm_setr_epi32(t0[be16(g0)], t0[be16(g1)], t0[be16(g2)], t0[be16(g3)]);
                        const __m128i second =
                            _mm_setr_epi32(t1[be16(g0 + 2)], t1[be16(g1 + 2)], t1[be16(g2 + 2)], t1[be16(g3 + 2)]);
                        const __m128i third =
                            _mm_setr_epi32(t2[be16(g0 + 4)], t2[be16(g1 + 4)], t2[be16(g2 + 4)], t2[be16(g3 + 4)]);
                        store4(m3 + p, first), store4(m5 + p, second), store4(m4 + p, third);
                        store4(c134 + p, first), store4(c136 + p, second), store4(c135 + p, third);
                        store4(c137 + p, magnitude4(first, third, second));
                    },
                    one);
            } else
#endif
            each(one);
        }
        if (pl.bmp085 && (pl.tmp_at >= 0 || pl.prs_at >= 0)) {
            const int ta = pl.tmp_at, pa_ = pl.prs_at;
            std::int32_t *c6 = R[6], *c7 = R[7];
            each([&](const std::uint8_t* r, std::int64_t p) {
                const auto ut = ta >= 0 ? static_cast<std::uint16_t>(be16u(r + ta)) : std::uint16_t{0};
                const auto up = pa_ >= 0 ? static_cast<std::uint16_t>(be16u(r + pa_)) : std::uint16_t{0};
                const Bmp085Result b = bmp085_compensate(cal_, ut, up);
                if (ta >= 0) c6[p] = b.temperature_tenths * 10;
                if (pa_ >= 0) c7[p] = to_channel(static_cast<double>(b.pressure_pa) * 1000.0);
            });
        } else {
            if (pl.tmp_at >= 0) {
                const int at = pl.tmp_at;
                std::int32_t* c6 = R[6];
                each4(
                    [&](const std::uint8_t* r, std::int64_t p) {
#if defined(__SSE2__)
                        const __m128i v = be16_low(words_of_four(r, bl, at));
                        store4(c6 + p, _mm_add_epi32(_mm_slli_epi32(v, 3), _mm_slli_epi32(v, 1)));
#endif
                    },
                    [&](const std::uint8_t* r, std::int64_t p) { c6[p] = be16(r + at) * 10; });
            }
            if (pl.prs_at >= 0) {
                const int at = pl.prs_at;
                std::int32_t* c7 = R[7];
                each4(
                    [&](const std::uint8_t* r, std::int64_t p) {
#if defined(__SSE2__)
                        // Bytes 1, 2, 3 of the field, most significant first.
                        const __m128i d = words_of_four(r, bl, at), byte = _mm_set1_epi32(0xFF);
                        const __m128i raw = _mm_or_si128(
                            _mm_or_si128(_mm_slli_epi32(_mm_and_si128(_mm_srli_epi32(d, 8), byte), 16),
                                         _mm_and_si128(_mm_srli_epi32(d, 8), _mm_set1_epi32(0xFF00))),
                            _mm_srli_epi32(d, 24));
                        store4(c7 + p, pressure_thousandths4(raw));
#endif
                    },
                    [&](const std::uint8_t* r, std::int64_t p) {
                        const std::uint8_t* q = r + at;
                        const std::uint32_t raw = (std::uint32_t(q[1]) << 16) | (std::uint32_t(q[2]) << 8) | q[3];
                        c7[p] = pressure_thousandths(raw);
                    });
            }
        }
        if (pl.keller_at >= 0) {
            const int at = pl.keller_at, range = pl.keller_range;
            std::int32_t *c6 = R[6], *c7 = R[7];
            each([&](const std::uint8_t* r, std::int64_t p) {
                c7[p] = keller_pressure_channel(r[at], r[at + 1], range);
                c6[p] = keller_temperature_centi(static_cast<std::uint16_t>(be16u(r + at + 2)));
            });
        }
        if (pl.speed_at >= 0) {
            const int at = pl.speed_at;
            std::int32_t *x_ = R[120], *y_ = R[121], *z_ = R[122], *m_ = R[123];
            each([&](const std::uint8_t* r, std::int64_t p) {
                const std::int32_t x = be16(r + at) * 10, y = be16(r + at + 2) * 10, z = be16(r + at + 4) * 10;
                x_[p] = x, y_[p] = y, z_[p] = z;
                m_[p] = magnitude(x, y, z);
            });
        }
        if (pl.anlg_at >= 0) {
            const int at = pl.anlg_at;
            std::int32_t* to = pl.f60 ? R[38] : R[8];
            each4(
                [&](const std::uint8_t* r, std::int64_t p) {
#if defined(__SSE2__)
                    store4(to + p, be16_low(words_of_four(r, bl, at)));
#endif
                },
                [&](const std::uint8_t* r, std::int64_t p) { to[p] = be16(r + at); });
            if (pl.f60) std::fill(R[8] + pa, R[8] + pb, 0);
        }
        {
            const int t = pl.time_at;
            std::int32_t *s_ = R[10], *m_ = R[11], *h_ = R[12], *d_ = R[13];
            const std::uint8_t first = first_, last = last_;
            const int lb = bl_ - 1;
            // Marker bytes that differ from the first record's are gathered
            // over the block; only a block that holds some is searched again
            // for the first of them.
            unsigned differ = wide_differ ? 1u : 0u;
#if defined(__SSE2__)
            const __m128i byte = _mm_set1_epi32(0xFF), first4 = _mm_set1_epi32(first), last4 = _mm_set1_epi32(last);
            const __m128i sec_hour = _mm_set1_epi32(3600 << 16 | 1);
            __m128i differ4 = _mm_setzero_si128();
#endif
            // The time bytes mostly sit right before the last marker byte: the
            // word of the time then holds that marker too.
            auto time_and_markers = [&](auto last_in_time_word) {
                each4(
                    [&](const std::uint8_t* r, std::int64_t p) {
#if defined(__SSE2__)
                        const __m128i d = words_of_four(r, bl, t);
                        const __m128i sec = _mm_and_si128(d, byte), min = _mm_and_si128(_mm_srli_epi32(d, 8), byte),
                                      hour = _mm_and_si128(_mm_srli_epi32(d, 16), byte);
                        store4(s_ + p, sec), store4(m_ + p, min), store4(h_ + p, hour);
                        // sec + hour x 3600 from the 16-bit halves (sec, hour), then + min x 60.
                        const __m128i sh = _mm_madd_epi16(_mm_and_si128(d, _mm_set1_epi32(0x00FF00FF)), sec_hour);
                        store4(d_ + p, _mm_add_epi32(sh, _mm_sub_epi32(_mm_slli_epi32(min, 6), _mm_slli_epi32(min, 2))));
                        const __m128i f = _mm_and_si128(words_of_four(r, bl, 0), byte);
                        const __m128i l = _mm_srli_epi32(last_in_time_word ? d : words_of_four(r, bl, lb - 3), 24);
                        differ4 = _mm_or_si128(differ4, _mm_or_si128(_mm_xor_si128(f, first4), _mm_xor_si128(l, last4)));
#endif
                    },
                    [&](const std::uint8_t* r, std::int64_t p) {
                        const int sec = r[t], min = r[t + 1], hour = r[t + 2];
                        s_[p] = sec, m_[p] = min, h_[p] = hour;
                        d_[p] = (hour * 60 + min) * 60 + sec;
                        differ |= static_cast<unsigned>(r[0] ^ first) | static_cast<unsigned>(r[lb] ^ last);
                    });
            };
            if (t + 3 == lb) time_and_markers(std::true_type{});
            else time_and_markers(std::false_type{});
#if defined(__SSE2__)
            differ |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(differ4, _mm_setzero_si128())) != 0xFFFF);
#endif
            if (differ != 0) {
                std::int64_t mismatch = kNoMismatch;
                each([&](const std::uint8_t* r, std::int64_t p) {
                    if (mismatch == kNoMismatch && (r[0] != first || r[lb] != last)) mismatch = p;
                });
                auto& m = mismatch_[static_cast<std::size_t>(c)];
                m = std::min(m, mismatch);
            }
        }
        if (!gps_) return;  // the GPS channels are filled once per chunk
        // Fix marks now; fix numbers once the number at the chunk's start is known.
        GpsChunk& g = gps_chunks_[static_cast<std::size_t>(c)];
        const std::int32_t* sod = R[13];
        std::int32_t* c18 = R[18];
        for (std::int64_t p = pa; p < pb; ++p) {
            const int s = sod[p];
            const bool fix = gps_->has_fix(s);
            c18[p] = fix ? 4095 : 0;
            if (!fix) continue;
            if (!g.any) g.any = true, g.first = s;
            else if (s != g.last) ++g.steps_after_first;
            g.last = s;
        }
    }

    void decode_chunk(int c) {
        const std::int64_t sa = sector_begin_[static_cast<std::size_t>(c)];
        const std::int64_t sb = sector_begin_[static_cast<std::size_t>(c) + 1];
        const LentRows<std::uint8_t>::Lease lease = read_buffers().borrow(kReadBufferBytes);
        std::uint8_t* const buf = lease.data();
        // The wide decode may read a little past the bytes read: zeros there,
        // as in a fresh buffer.
        std::fill(buf + kReadBufferBytes - kWideReadPast, buf + kReadBufferBytes, 0);
        for (std::int32_t* row : {R38(), R39()})
            if (row) std::fill(row + chunk_points_begin(c), row + clear_end(c), 0);
        for (std::int64_t s = sa; s < sb; s += kBatchSectors) {
            const std::int64_t n = std::min(kBatchSectors, sb - s);
            const std::int64_t want = std::min(n * kSectorBytes, bytes_ - s * kSectorBytes);
            const std::int64_t got = read_at(fd_, base_ + s * kSectorBytes, buf, want);
            // Points of these sectors that the file holds whole (the count was
            // taken from the file's size; a file cut meanwhile ends it sooner).
            const std::int64_t pa = std::max(chunk_points_begin(c), first_point_of_sector(s));
            const std::int64_t pb = std::min({chunk_points_end(c), first_point_of_sector(s + n),
                                              std::max<std::int64_t>(0, s * r_ + complete_records(got, r_, bl_) - drop_)});
            if (pb > pa) {
                decode_points(buf, s, pa, pb, c);
                decoded_[static_cast<std::size_t>(c)] = pb;
            }
            if (keep_tails_) {
                for (std::int64_t k = s; k < s + n; ++k) {
                    const std::int64_t last = last_point_of_sector(k);
                    const std::int64_t tail_end = (k - s + 1) * kSectorBytes;
                    if (last < pa || last >= pb || tail_end > got) continue;
                    SectorTail& t = tails_[static_cast<std::size_t>(k)];
                    t.present = true;
                    const std::uint8_t* tb = buf + (k - s) * kSectorBytes + r_ * bl_;
                    t.values = tail_light_battery(bl_, mag_speed_sensor != 0, std::span<const std::uint8_t>(tb, tail_),
                                                  t.first, t.second);
                }
            }
            if (got < want) break;
        }
        // Channels that hold one value per chunk without GPS matching, and the
        // ones GPS matching leaves at 0 between fixes: a fill each.
        const std::int64_t pa = chunk_points_begin(c), pb = decoded_[static_cast<std::size_t>(c)];
        if (pb <= pa) return;
        // (A row left null reads 0 already.)
        auto fill = [&](int ch, std::int32_t v) {
            if (R(ch)) std::fill(R(ch) + pa, R(ch) + pb, v);
        };
        for (int ch : {20, 21, 22, 82}) fill(ch, 0);
        if (!gps_) fill(18, 0), fill(19, counter_start_);
    }

    // Between the phases: the first marker change, and the GPS fix number and
    // last matched second at the start of every chunk.
    void settle_between_phases() {
        first_mismatch_ = *std::min_element(mismatch_.begin(), mismatch_.end());
        int counter = counter_start_, previous = previous_start_;
        for (auto& g : gps_chunks_) {
            g.counter_in = counter, g.previous_in = previous;
            if (!g.any) continue;
            counter += (g.first != previous ? 1 : 0) + g.steps_after_first;
            previous = g.last;
        }
        counter_end_ = counter, previous_end_ = previous;
    }

    void finish_chunk(int c) {
        const std::int64_t pa = chunk_points_begin(c), pb = decoded_[static_cast<std::size_t>(c)];
        if (gps_ && pb > pa) write_fix_numbers(c, pa, pb);
        if (!keep_tails_) return;
        const std::int64_t sa = sector_begin_[static_cast<std::size_t>(c)];
        const std::int64_t sb = sector_begin_[static_cast<std::size_t>(c) + 1];
        for (std::int64_t s = sa; s < sb; ++s) {
            if (!tail_applies(s) || !tails_[static_cast<std::size_t>(s)].values) continue;
            const SectorTail& t = tails_[static_cast<std::size_t>(s)];
            const std::int64_t last = std::min(last_point_of_sector(s), target_ - 1);
            for (std::int64_t i = std::max<std::int64_t>(0, last_point_of_sector(s) - r_ + 1); i <= last; ++i)
                R38()[i] = t.first, R39()[i] = t.second;
        }
    }

    void write_fix_numbers(int c, std::int64_t pa, std::int64_t pb) {
        const GpsChunk& g = gps_chunks_[static_cast<std::size_t>(c)];
        int counter = g.counter_in, previous = g.previous_in;
        const std::int32_t* sod = rows_[13];
        std::int32_t *c19 = rows_[19], *c20 = rows_[20], *c21 = rows_[21], *c22 = rows_[22];
        for (std::int64_t p = pa; p < pb; ++p) {
            const int s = sod[p];
            if (!gps_->has_fix(s)) {
                c19[p] = counter;
                continue;
            }
            if (s != previous) ++counter, previous = s;
            c19[p] = counter;
            const std::size_t k = static_cast<std::size_t>(counter);
            const double dist = k < gps_dist.size() ? gps_dist[k] : 0.0;
            const double dt = k < gps_time_diff.size() ? gps_time_diff[k] : 0.0;
            c20[p] = to_channel(dist * 4096000.0);
            c21[p] = to_channel(dt);
            c22[p] = dt != 0.0 ? to_channel(dist / dt * 4096000.0) : 0;
        }
    }

public:
    // The sectors a chunk reads at a time, in a buffer lent for the chunk and
    // kept for the next chunk and the next split (its pages do not come
    // fresh each time), with room past them for the wide decode's reads.
    static constexpr std::size_t kReadBufferBytes = kBatchSectors * kSectorBytes + kWideReadPast;
    static LentRows<std::uint8_t>& read_buffers() { return lent_read_buffers; }

private:

    // The fields the wide decode takes, and their rows: those of plain
    // arithmetic and the looked-up magnetometer values (the ones decode_points
    // otherwise takes four records at a time), the analogue value and the time.
    WideRecordFields wide_fields() const {
        const RecordPlan& pl = pl_;
        std::int32_t* const* R = rows_;
        WideRecordFields f;
        f.record_bytes = bl_, f.records_per_sector = r_;
        f.time_at = pl.time_at;
        f.first_marker = first_, f.last_marker = last_;
        for (int c = 0; c < 4; ++c) f.time[c] = R[10 + c];
        if (pl.acc_at >= 0 && !acc_table_) {
            f.acc_at = pl.acc_at;
            for (int c = 0; c < 3; ++c) f.acc[c] = R[49 + c], f.acc[c + 3] = R[c];
        }
        // The magnetometer where its values are small enough for magnitude4
        // and a factor stands for each axis's table (made from its divisor).
        if (pl.mag_at >= 0 && mag_lanes_) {
            for (int c = 0; c < 3; ++c)
                if (mag_table_[c] == mag_division_table(pl.mag_div[c]))
                    f.mag_factor[c] = factor_for_divisor(pl.mag_div[c]);
            if (f.mag_factor[0] != 0 && f.mag_factor[1] != 0 && f.mag_factor[2] != 0) {
                f.mag_at = pl.mag_at;
                const int row[7] = {3, 5, 4, 134, 136, 135, 137};
                for (int c = 0; c < 7; ++c) f.mag[c] = R[row[c]];
            }
        }
        if (!pl.bmp085 || (pl.tmp_at < 0 && pl.prs_at < 0)) {
            if (pl.tmp_at >= 0) f.tmp_at = pl.tmp_at, f.tmp = R[6];
            if (pl.prs_at >= 0) f.prs_at = pl.prs_at, f.prs = R[7];
        }
        if (pl.anlg_at >= 0) f.anlg_at = pl.anlg_at, f.anlg = pl.f60 ? R[38] : R[8];
        return f;
    }

    std::int32_t* R(int ch) const { return rows_[ch]; }
    std::int32_t* R38() const { return rows_[38]; }
    std::int32_t* R39() const { return rows_[39]; }
    std::int64_t clear_end(int c) const {
        return c == chunks_ - 1 ? target_ : first_point_of_sector(sector_begin_[static_cast<std::size_t>(c) + 1]);
    }

    const RecordPlan& pl_;
    std::int32_t* const* rows_;
    int fd_;
    int bl_, r_, tail_;
    std::int64_t base_, drop_, points_, target_, bytes_;
    const GpsMatchIndex* gps_;
    Bmp085Calibration cal_;
    const std::int32_t* acc_table_ = nullptr;
    const std::int32_t* mag_table_[3] = {};
    bool keep_tails_ = false;
    bool mag_lanes_ = false;  // magnetometer values small enough for magnitude4
    bool wide_lanes_ = false;  // the plain fields decoded by WideRecordDecoder
    std::optional<WideRecordDecoder> wide_;
    int counter_start_ = 0, previous_start_ = -1, counter_end_ = 0, previous_end_ = -1;
    std::uint8_t first_ = 0, last_ = 0;
    int chunks_ = 1;
    std::vector<std::int64_t> sector_begin_;
    std::vector<std::int64_t> mismatch_;
    std::vector<GpsChunk> gps_chunks_;
    std::vector<SectorTail> tails_;
    std::vector<std::int64_t> decoded_;  // per chunk: end of the points decoded
    std::int64_t first_mismatch_ = kNoMismatch;
};

}  // namespace

SplitLoadResult load_record_mode_split(const std::filesystem::path& file, std::int64_t v, std::int64_t split_length,
                                       UiPort* ui) {
    return load_record_mode_split(file, v, split_length, ui, 0);
}

SplitLoadResult load_record_mode_split(const std::filesystem::path& file, std::int64_t v, std::int64_t split_length,
                                       UiPort* ui, int threads, DecodeLanes lanes) {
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
    // Through the regular-file check: a pipe put in the file's place never blocks the load.
    RegularFile opened(file, kAnyFileSize);
    const int fd = opened.release();
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || seek.byte_offset > st.st_size ||
        graph_data.channels() < kNumberOfChannels) {
        if (fd >= 0) ::close(fd);
        clear_battery_and_light_channels();
        res.end_of_file = true;
        return res;
    }
    const std::int64_t bytes = st.st_size - seek.byte_offset;
    const std::int64_t records = complete_records(bytes, r, bl);
    if (records < seek.drop_records) {
        ::close(fd);
        clear_battery_and_light_channels();
        res.end_of_file = true;
        return res;
    }
    memblock.resize(std::max<std::size_t>(memblock.size(), kSectorBytes));
    const std::int64_t points = std::min(target_events, records - seek.drop_records);
    std::uint8_t first[kSectorBytes];
    if (points <= 0 || read_at(fd, seek.byte_offset, first, bl) < bl) {
        ::close(fd);
        clear_battery_and_light_channels();
        res.end_of_file = target_events > 0;
        return res;
    }
    // Every chunk writes each of its rows over all its points, and light and
    // battery up to the split's end.
    const GpsMatchIndex* gps_index = pl.gps_matching ? &g_index : nullptr;
    const std::vector<int> zeroes =
        rows_the_decode_zeroes(pl, gps_index != nullptr, keeps_sector_tails(tail), gps_coord_counter);
    const Rows rows(graph_data, pl, points, zeroes);
    RecordSplitDecode decode(pl, rows.r.data(), fd, seek.byte_offset, seek.drop_records, points, target_events, bytes,
                             gps_index, lanes);
    // Without a given count, several chunks per thread, which the threads take
    // as they come free: a thread the system holds back (or slows with its
    // first writes to fresh rows) delays the split by a smaller share.
    constexpr int kChunksPerThread = 4;
    const int t = threads_for(points, 65536);
    const int n = threads >= 1 ? std::min(threads, 64)
                               : (t == 1 ? 1 : static_cast<int>(std::clamp<std::int64_t>(points / 32768, t, t * kChunksPerThread)));
    const std::int64_t mismatch = decode.run(n, first[0], first[bl - 1]);
    // The file may have been cut since its size was read: the decode ends at
    // the first point it could not read, and the rest of the rows reads 0.
    res.points = decode.points_read();
    if (res.points < points)
        for (int c : channels_written(pl))
            if (c != 38 && c != 39 && rows.r[c]) std::fill(rows.r[c] + res.points, rows.r[c] + points, 0);
    res.marker_change = mismatch < res.points;
    res.end_of_file = res.points < target_events;
    gps_coord_counter = decode.counter_end();
    gps_timer_value_previous = decode.previous_end();
    if (const std::int64_t s = decode.last_applied_tail(); s >= 0 && tail > 0)
        read_at(fd, seek.byte_offset + s * kSectorBytes + r * bl, memblock.data(), tail);
    ::close(fd);
    ctr_1000000 = res.points;
    if (ui && res.points >= 5000)
        ui->show_progress(static_cast<int>(res.points * 100 / std::max<std::int64_t>(1, target_events)), 100,
                          std::to_string(res.points));
    return res;
}

void make_split_decode_buffers_ready(int count) {
    RecordSplitDecode::read_buffers().make_ready(count, RecordSplitDecode::kReadBufferBytes);
}

}  // namespace zark
