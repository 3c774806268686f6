#include "import/record_decoder_wide.h"

#include "core/fixed_point.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZARK_WIDE_DECODE 1
#endif

namespace zark {

namespace {

// The words a record's shuffles make, four to a register: group 0 holds the
// acceleration's three values and the temperature, group 1 the
// magnetometer's three and the pressure, group 2 the time, the markers and
// the analogue value. Signed 16-bit values sit in the upper half of their
// word, so an arithmetic shift gives them with their sign.
constexpr int kGroups = 3;

// Source byte of each byte of a group's four words (-1: zero).
struct GroupBytes {
    int b[16];
};

void put_be16_high(GroupBytes& g, int word, int at) {  // value << 16
    if (at < 0) return;
    g.b[word * 4 + 2] = at + 1, g.b[word * 4 + 3] = at;
}
void put_le16_high(GroupBytes& g, int word, int at) {
    if (at < 0) return;
    g.b[word * 4 + 2] = at, g.b[word * 4 + 3] = at + 1;
}

}  // namespace

// 4096 / divisor enlarged by a ten-billionth moves no quotient across a whole
// number (one that is not whole lies at least 1 / divisor away from it for a
// whole divisor) yet lifts a whole one above the product's rounding error.
// Tried on every word, once per divisor.
double factor_for_divisor(double divisor) {
    static std::mutex lock;
    static std::map<double, double> known;
    const std::lock_guard<std::mutex> hold(lock);
    if (const auto it = known.find(divisor); it != known.end()) return it->second;
    double k = divisor > 0 ? 4096.0 / divisor * (1.0 + 1e-10) : 0.0;
    for (int w = -32768; w <= 32767 && k != 0; ++w) {
        const double v = w * k;
        if (!(v > -2147483648.0 && v < 2147483647.0) || static_cast<std::int32_t>(v) != to_channel(w / divisor * 4096.0))
            k = 0;
    }
    known.emplace(divisor, k);
    return k;
}

bool wide_record_decode_available() {
#if defined(ZARK_WIDE_DECODE)
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

WideRecordDecoder::WideRecordDecoder(const WideRecordFields& f) : f_(f) {
    GroupBytes g[kGroups];
    for (auto& x : g) std::fill(std::begin(x.b), std::end(x.b), -1);
    if (f.acc_at >= 0)
        for (int k = 0; k < 3; ++k) put_le16_high(g[0], k, f.acc_at + 2 * k);
    put_be16_high(g[0], 3, f.tmp_at);
    if (f.mag_at >= 0)
        for (int k = 0; k < 3; ++k) put_be16_high(g[1], k, f.mag_at + 2 * k);
    if (f.prs_at >= 0)  // bytes 1, 2, 3 of the field, most significant first
        g[1].b[12] = f.prs_at + 3, g[1].b[13] = f.prs_at + 2, g[1].b[14] = f.prs_at + 1;
    g[2].b[0] = f.time_at, g[2].b[1] = f.time_at + 1, g[2].b[2] = f.time_at + 2;
    g[2].b[4] = 0, g[2].b[5] = f.record_bytes - 1;
    put_be16_high(g[2], 2, f.anlg_at);
    // Bytes 0-15 of a record come from its first 16-byte load, bytes 16-31
    // from the second; the same shuffle in both halves of a register.
    for (int k = 0; k < kGroups; ++k)
        for (int i = 0; i < 16; ++i) {
            const int b = g[k].b[i];
            const std::uint8_t lo = b >= 0 && b < 16 ? static_cast<std::uint8_t>(b) : 0x80;
            const std::uint8_t hi = b >= 16 ? static_cast<std::uint8_t>(b - 16) : 0x80;
            lo_[k][i] = lo_[k][i + 16] = lo;
            hi_[k][i] = hi_[k][i + 16] = hi;
            if (b >= 16) need_hi_[k] = true;
        }
    const int r = f.records_per_sector, bl = f.record_bytes, tail = 512 - r * bl;
    for (int q = 0; q < std::min(r, kMaxRecordsPerSector); ++q)
        for (int i = 0; i < 8; ++i) offsets_[q][i] = i * bl + (q + i >= r ? tail : 0);
}

#if defined(ZARK_WIDE_DECODE)

namespace {

#define WIDE [[gnu::target("avx2"), gnu::always_inline]] inline

WIDE __m256i two_records(const std::uint8_t* a, const std::uint8_t* b) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), 1);
}

WIDE void store8(std::int32_t* to, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), v); }

// Four words of each of eight records (records k and k + 4 in the two
// halves of v[k]) as four registers of one word each, records in order.
WIDE void transpose(const __m256i v[4], __m256i out[4]) {
    const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpacklo_epi32(v[2], v[3]);
    const __m256i t2 = _mm256_unpackhi_epi32(v[0], v[1]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
    out[0] = _mm256_unpacklo_epi64(t0, t1), out[1] = _mm256_unpackhi_epi64(t0, t1);
    out[2] = _mm256_unpacklo_epi64(t2, t3), out[3] = _mm256_unpackhi_epi64(t2, t3);
}

// Truncated min(v, 2^31 - 1) of four doubles, as the single decode's
// clamped_to_int32_top.
WIDE __m128i clamped4(__m256d v) { return _mm256_cvttpd_epi32(_mm256_min_pd(v, _mm256_set1_pd(2147483647.0))); }

WIDE __m128i magnitude4(__m128i x, __m128i y, __m128i z) {
    const __m256d dx = _mm256_cvtepi32_pd(x), dy = _mm256_cvtepi32_pd(y), dz = _mm256_cvtepi32_pd(z);
    const __m256d sum = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)), _mm256_mul_pd(dz, dz));
    return clamped4(_mm256_sqrt_pd(sum));
}

// The single decode's magnitude of values of at most 2^25 in size, whose
// squares and sums the doubles hold exactly.
WIDE __m256i magnitude8(__m256i a, __m256i b, __m256i c) {
    const __m128i lo = magnitude4(_mm256_castsi256_si128(a), _mm256_castsi256_si128(b), _mm256_castsi256_si128(c));
    const __m128i hi =
        magnitude4(_mm256_extracti128_si256(a, 1), _mm256_extracti128_si256(b, 1), _mm256_extracti128_si256(c, 1));
    return _mm256_set_m128i(hi, lo);
}

// Counts in thousandths, as the single decode's pressure_thousandths.
WIDE __m256i thousandths8(__m256i raw) {
    const __m256d k = _mm256_set1_pd(1000.0);
    const __m128i lo = clamped4(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(raw)), k));
    const __m128i hi = clamped4(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(raw, 1)), k));
    return _mm256_set_m128i(hi, lo);
}

// trunc(word x k) of eight words, each product well inside the 32-bit range.
WIDE __m256i scaled8(__m256i word, __m256d k) {
    const __m128i lo = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(word)), k));
    const __m128i hi = _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(word, 1)), k));
    return _mm256_set_m128i(hi, lo);
}

#undef WIDE

[[gnu::target("avx2")]] bool decode_groups(const WideRecordFields& f, const std::uint8_t (*lo_bytes)[32],
                                           const std::uint8_t (*hi_bytes)[32], const bool need_hi[kGroups],
                                           const std::int32_t (*offsets)[8],
                                           const std::uint8_t* rec, int q,
                                           std::int64_t groups, std::int64_t p) {
    __m256i shuffle_lo[kGroups], shuffle_hi[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        shuffle_lo[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lo_bytes[g]));
        shuffle_hi[g] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hi_bytes[g]));
    }
    const int r = f.records_per_sector, step = 8 * f.record_bytes, tail = 512 - r * f.record_bytes;
    const __m256i markers = _mm256_set1_epi32(f.first_marker | f.last_marker << 8);
    const __m256i byte = _mm256_set1_epi32(0xFF), sec_hour = _mm256_set1_epi32(3600 << 16 | 1);
    const __m256i sec_and_hour = _mm256_set1_epi32(0x00FF00FF);
    __m256i differ = _mm256_setzero_si256();
    const __m256d factor[3] = {_mm256_set1_pd(f.mag_factor[0]), _mm256_set1_pd(f.mag_factor[1]),
                               _mm256_set1_pd(f.mag_factor[2])};
    const bool acc = f.acc_at >= 0, mag = f.mag_at >= 0, tmp = f.tmp_at >= 0, prs = f.prs_at >= 0,
               anlg = f.anlg_at >= 0;
    const bool g0 = acc || tmp, g1 = mag || prs;
    for (std::int64_t k = 0; k < groups; ++k, p += 8) {
        const std::int32_t* o = offsets[q];
        __m256i w[kGroups][4];
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t *a = rec + o[i], *b = rec + o[i + 4];
            const __m256i lo = two_records(a, b);
            const __m256i hi = need_hi[0] || need_hi[1] || need_hi[2] ? two_records(a + 16, b + 16) : lo;
            for (int g = 0; g < kGroups; ++g) {
                w[g][i] = _mm256_shuffle_epi8(lo, shuffle_lo[g]);
                if (need_hi[g]) w[g][i] = _mm256_or_si256(w[g][i], _mm256_shuffle_epi8(hi, shuffle_hi[g]));
            }
        }
        if (q + 8 >= r) {
            rec += step + tail;
            q += 8 - r;
        } else {
            rec += step;
            q += 8;
        }
        __m256i v[4];
        if (g0) {
            transpose(w[0], v);
            if (acc)
                for (int c = 0; c < 3; ++c) {
                    const __m256i x = _mm256_srai_epi32(v[c], 12);  // the LE16 value x 16
                    store8(f.acc[c] + p, x), store8(f.acc[c + 3] + p, x);
                }
            if (tmp)  // x 2 + x 8
                store8(f.tmp + p, _mm256_add_epi32(_mm256_srai_epi32(v[3], 15), _mm256_srai_epi32(v[3], 13)));
        }
        if (g1) {
            transpose(w[1], v);
            if (mag) {
                __m256i m[3];
                for (int c = 0; c < 3; ++c) {
                    const __m256i word = _mm256_srai_epi32(v[c], 16);
                    m[c] = scaled8(word, factor[c]);
                    store8(f.mag[c] + p, m[c]), store8(f.mag[c + 3] + p, m[c]);
                }
                store8(f.mag[6] + p, magnitude8(m[0], m[2], m[1]));
            }
            if (prs) store8(f.prs + p, thousandths8(v[3]));
        }
        transpose(w[2], v);
        const __m256i t = v[0];
        const __m256i sec = _mm256_and_si256(t, byte), min = _mm256_and_si256(_mm256_srli_epi32(t, 8), byte);
        const __m256i hour = _mm256_srli_epi32(t, 16);
        store8(f.time[0] + p, sec), store8(f.time[1] + p, min), store8(f.time[2] + p, hour);
        // sec + hour x 3600 from the 16-bit halves (sec, hour), then + min x 60.
        const __m256i sh_ = _mm256_madd_epi16(_mm256_and_si256(t, sec_and_hour), sec_hour);
        store8(f.time[3] + p,
               _mm256_add_epi32(sh_, _mm256_sub_epi32(_mm256_slli_epi32(min, 6), _mm256_slli_epi32(min, 2))));
        differ = _mm256_or_si256(differ, _mm256_xor_si256(v[1], markers));
        if (anlg) store8(f.anlg + p, _mm256_srai_epi32(v[2], 16));
    }
    return !_mm256_testz_si256(differ, differ);
}

}  // namespace

bool WideRecordDecoder::decode(const std::uint8_t* record, int in_sector, std::int64_t groups,
                               std::int64_t first_point) const {
    return decode_groups(f_, lo_, hi_, need_hi_, offsets_, record, in_sector, groups, first_point);
}

#else

bool WideRecordDecoder::decode(const std::uint8_t*, int, std::int64_t, std::int64_t) const { return false; }

#endif

}  // namespace zark
