/*
 * Builds byte images of synthetic recordings for tests in four block layouts: fixed 512-byte
 * blocks of 40 points, sectors of 52 points after a 1024-byte header, 256-byte blocks after a
 * 256-byte header in several variants, and a versioned stream of 32-bit integers and doubles. Each
 * builder asks the caller's callbacks for the point and time of each point index, so one data
 * source can be written in any layout. DayCount turns hour wrap-arounds in those times into day
 * numbers for the headers. write_bytes saves an image to disk, and random_bytes gives seeded
 * noise.
 */
#include "support/block_file_generator.h"

#include <random>

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace zark::test {

namespace {

// Writes the low 16 bits of v high byte first; le16 and le24 write the low 16 or 24 bits low byte
// first, and higher bits are dropped.
void be16(std::uint8_t* p, std::int32_t v) {
    p[0] = static_cast<std::uint8_t>((v >> 8) & 0xFF), p[1] = static_cast<std::uint8_t>(v & 0xFF);
}
void le16(std::uint8_t* p, std::int32_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF), p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
void le24(std::uint8_t* p, std::int32_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF), p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    p[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
}
// Appends v in the host's byte order, as memcpy copies its object representation.
void push_i32(std::vector<std::uint8_t>& o, std::int32_t v) {
    const std::size_t at = o.size();
    o.resize(at + 4);
    std::memcpy(o.data() + at, &v, 4);
}
void push_f64(std::vector<std::uint8_t>& o, double v) {
    std::uint8_t b[8];
    std::memcpy(b, &v, 8);
    o.insert(o.end(), b, b + 8);
}
// A name is stored as its 32-bit length followed by its bytes, with no terminator.
void push_name(std::vector<std::uint8_t>& o, const std::string& s) {
    push_i32(o, static_cast<std::int32_t>(s.size()));
    o.insert(o.end(), s.begin(), s.end());
}

// Day of the recording (0 on the first) for each point: one more whenever the
// hour goes down.
struct DayCount {
    // The first call only records the hour; for hours 23, 23, 0 the calls return 0, 0, 1.
    int day = 0, prev_hour = -1;
    int at(const TimeOfDay& t) {
        if (prev_hour >= 0 && t.h < prev_hour) ++day;
        prev_hour = t.h;
        return day;
    }
};

}  // namespace

// Each 512-byte block holds 40 records of 12 bytes (480 bytes), and the rest stays zero; 41 points
// give 2 blocks, 1024 bytes, with point 40 at offset 512 and the unused slots of the last block
// all zero.
std::vector<std::uint8_t> cap_cat_bytes(std::int64_t points, const BlockPointFn& point) {
    const std::int64_t blocks = (points + 39) / 40;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(512 * blocks), 0);
    for (std::int64_t i = 0; i < points; ++i) {
        std::uint8_t* r = out.data() + 512 * (i / 40) + 12 * (i % 40);
        const BlockPoint v = point(i);
        le24(r, v.acc[0]), le24(r + 3, v.acc[1]), le24(r + 6, v.acc[2]), le24(r + 9, v.slow);
    }
    return out;
}

// Each data sector's size is checked: 8 header bytes, 7 bytes per point, 6 magnetic bytes on every
// 4th point (13 times) and 6 group bytes on every 8th (7 times).
std::vector<std::uint8_t> qev_bytes(std::int64_t data_sectors, int range_g, int rate, const TimeFn& time,
                                    const BlockPointFn& point, int time_sector_every) {
    std::vector<std::uint8_t> out(1024, 0);
    out[512 + 11] = static_cast<std::uint8_t>(range_g);
    out[512 + 12] = 4;
    out[512 + 13] = static_cast<std::uint8_t>(rate);
    DayCount days;
    for (std::int64_t d = 0; d < data_sectors; ++d) {
        std::uint8_t s[512] = {};
        s[0] = ':';
        // The sector header takes the time of its first point, 52 * d, and days count from 12.
        const TimeOfDay t0 = time(52 * d);
        const int day = 12 + days.at(t0);
        s[1] = static_cast<std::uint8_t>(t0.h), s[2] = static_cast<std::uint8_t>(t0.m);
        s[3] = static_cast<std::uint8_t>(t0.s), s[4] = static_cast<std::uint8_t>(day), s[5] = 3, s[6] = 24;
        int pos = 8;
        for (int k = 0; k < 52; ++k) {
            const std::int64_t i = 52 * d + k;
            const BlockPoint v = point(i);
            be16(s + pos, v.acc[0]), be16(s + pos + 2, v.acc[1]), be16(s + pos + 4, v.acc[2]);
            s[pos + 6] = static_cast<std::uint8_t>(time(i).s);
            pos += 7;
            if (k % 4 == 0) {
                le16(s + pos, v.mag[0]), le16(s + pos + 2, v.mag[1]), le16(s + pos + 4, v.mag[2]);
                pos += 6;
            }
            if (k % 8 == 0) {
                std::memcpy(s + pos, v.group.data(), 6);
                pos += 6;
            }
        }
        // The records run to byte 491: bytes 254-255, read as the light level,
        // lie inside them.
        if (pos > 512) throw std::logic_error("qev sector overflow");
        out.insert(out.end(), s, s + 512);
        // With time_sector_every 3, a zeroed sector starting with ';' follows data sectors 2, 5, 8
        // and so on; 0 or less adds none.
        if (time_sector_every > 0 && (d + 1) % time_sector_every == 0) {
            std::uint8_t ts[512] = {};
            ts[0] = ';';
            out.insert(out.end(), ts, ts + 512);
        }
    }
    return out;
}

// The number of records per 256-byte block; a value outside the listed variants gives 0.
int obx_records(ObxVariant v) {
    switch (v) {
        case ObxVariant::standard: return 30;
        case ObxVariant::remag: return 18;
        case ObxVariant::wheel: return 80;
        case ObxVariant::v2:
        case ObxVariant::v2_fast: return 28;
        case ObxVariant::v2_1000: return 36;
        case ObxVariant::v2_865: return 19;
    }
    return 0;
}

// Records start at byte 2 of each block, and their sizes vary by variant: wheel takes 3 bytes, the
// others 7 plus optional magnetic and group fields. For v2, 2 + 28*7 + 7*6 + 2*6 comes to 252, and
// v2_1000 comes to 2 + 36*7 = 254, which is why its block limit is 254 and word252 is not written.
std::vector<std::uint8_t> obx_bytes(ObxVariant v, std::int64_t data_blocks, int range_code, const TimeFn& time,
                                    const BlockPointFn& point, int time_block_every,
                                    const std::array<std::uint8_t, 18>& coefficients,
                                    const std::function<ObxFooter(std::int64_t)>& footer) {
    std::vector<std::uint8_t> out(256, 0);
    out[0] = static_cast<std::uint8_t>(range_code);
    std::uint8_t rate = 1;  // 20 Hz
    if (v == ObxVariant::v2) rate = 2;                     // 40 Hz
    if (v == ObxVariant::v2_fast) rate = 4;                // 200 Hz
    if (v == ObxVariant::v2_865) rate = 5;
    if (v == ObxVariant::v2_1000) rate = 6;
    out[1] = rate;
    if (v == ObxVariant::remag) out[4] = 'r';
    const TimeOfDay t0 = time(0);
    out[5] = static_cast<std::uint8_t>(t0.h), out[6] = static_cast<std::uint8_t>(t0.m);
    out[7] = static_cast<std::uint8_t>(t0.s), out[8] = 31, out[9] = 12, out[10] = 23;
    std::memcpy(out.data() + 11, coefficients.data(), 18);
    const int r = obx_records(v);
    const bool v2 = v == ObxVariant::v2 || v == ObxVariant::v2_fast;
    for (std::int64_t d = 0; d < data_blocks; ++d) {
        std::uint8_t b[256] = {};
        // The first byte marks the block kind: '=' for wheel, '9' for standard and remag, '<' for
        // every v2 variant.
        b[0] = v == ObxVariant::wheel ? '=' : (v == ObxVariant::standard || v == ObxVariant::remag ? '9' : '<');
        int pos = 2;
        for (int k = 0; k < r; ++k) {
            const std::int64_t i = r * d + k;
            const BlockPoint p = point(i);
            const auto sec = static_cast<std::uint8_t>(time(i).s);
            if (v == ObxVariant::wheel) {
                be16(b + pos, p.wheel);
                b[pos + 2] = sec;
                pos += 3;
                continue;
            }
            if (v == ObxVariant::standard) {
                le16(b + pos, p.acc[0]), le16(b + pos + 2, p.acc[1]), le16(b + pos + 4, p.acc[2]);
            } else {  // z, x, y
                be16(b + pos, p.acc[2]), be16(b + pos + 2, p.acc[0]), be16(b + pos + 4, p.acc[1]);
            }
            b[pos + 6] = sec;
            pos += 7;
            // Standard blocks carry magnetic fields on records 0, 6, 12, 18 and 24, and v2 blocks
            // on records 0, 4, and so on up to 24; standard writes them high byte first, unlike
            // its little-endian acceleration.
            const bool mag = v == ObxVariant::remag || v == ObxVariant::v2_865 ||
                             (v == ObxVariant::standard && k % 6 == 0 && k <= 24) || (v2 && k % 4 == 0 && k <= 24);
            if (mag) {
                for (int a = 0; a < 3; ++a) {
                    if (v == ObxVariant::standard) be16(b + pos + 2 * a, p.mag[a]);
                    else le16(b + pos + 2 * a, p.mag[a]);
                }
                pos += 6;
            }
            // v2 gets group bytes on records 0 and 16, while v2_fast gets them only on record 0.
            if (v2 && (k == 0 || (k == 16 && v == ObxVariant::v2))) {
                std::memcpy(b + pos, p.group.data(), 6);
                pos += 6;
            }
        }
        // Without a footer callback, word252 counts up from 3000 per block and word254 is 1234.
        const ObxFooter f = footer ? footer(d) : ObxFooter{static_cast<std::uint16_t>(3000 + d), 1234};
        if (pos > (v == ObxVariant::v2_1000 ? 254 : 252)) throw std::logic_error("obx block overflow");
        if (v != ObxVariant::v2_1000) be16(b + 252, f.word252);
        be16(b + 254, f.word254);
        out.insert(out.end(), b, b + 256);
        if (time_block_every > 0 && (d + 1) % time_block_every == 0) {
            std::uint8_t tb[256] = {};
            tb[0] = ';';
            out.insert(out.end(), tb, tb + 256);
            std::uint8_t after[256];
            std::memset(after, '9', sizeof after);  // looks like data, but belongs to the time block
            out.insert(out.end(), after, after + 256);
        }
    }
    return out;
}

// For example, 2024-01-05 gives 64 * 10000 + 100 + 5 = 640105.
double zark_date_double(int year, int month, int day) { return (year - 1960) * 10000.0 + month * 100.0 + day; }
// Each field is shifted by 10, so 13:05:07.250 gives (23*10000 + 15*100 + 17) * 1000 + 250 =
// 231517250.
double zark_time_double(int hour, int minute, int second, int millisecond) {
    return ((hour + 10) * 10000.0 + (minute + 10) * 100.0 + (second + 10)) * 1000.0 + millisecond;
}

// The header fields appear by version: the point count and check value from 2, analogue count from
// 6, rate from 9, and burst names from 10. The sections after the codes follow the same version
// rule.
std::vector<std::uint8_t> zark_bytes(const ZarkFileSpec& spec, std::int64_t points, const TimeFn& time,
                                     const std::function<double(std::int64_t, std::int32_t)>& value) {
    std::vector<std::uint8_t> o;
    const int v = spec.version;
    push_i32(o, v);
    if (v >= 2) {
        // A non-negative declared_points is written instead of the real count, so the header can
        // disagree with the data.
        push_i32(o, static_cast<std::int32_t>(spec.declared_points >= 0 ? spec.declared_points : points));
        push_i32(o, spec.check_value);
    }
    push_i32(o, static_cast<std::int32_t>(spec.codes.size()));
    if (v >= 6) push_i32(o, spec.analogue);
    if (v >= 9) push_i32(o, spec.rate);
    if (v >= 10) {
        push_i32(o, static_cast<std::int32_t>(spec.burst_names.size()));
        for (const auto& n : spec.burst_names) push_name(o, n);
    }
    for (std::int32_t c : spec.codes) push_i32(o, c);
    DayCount days;
    for (std::int64_t i = 0; i < points; ++i) {
        const TimeOfDay t = time(i);
        const int day = 1 + days.at(t);
        // Milliseconds step by 37 per point and wrap at 1000, so point 30 gets 110.
        const int ms = static_cast<int>((i * 37) % 1000);
        for (std::int32_t c : spec.codes) {
            // Only codes 8, 9 and 10 add a time column, and code 10 joins date and time as date *
            // 1e9 + time.
            if (c == 8) push_f64(o, zark_date_double(2024, 1, day));
            if (c == 9) push_f64(o, zark_time_double(t.h, t.m, t.s, ms));
            if (c == 10) push_f64(o, zark_date_double(2024, 1, day) * 1e9 + zark_time_double(t.h, t.m, t.s, ms));
        }
    }
    // From version 3 on, each point gets a 32-bit value cycling through 0, 1 and 2.
    if (v >= 3)
        for (std::int64_t i = 0; i < points; ++i) push_i32(o, static_cast<std::int32_t>(i % 3));
    if (v >= 5) {
        push_i32(o, static_cast<std::int32_t>(spec.marked_event_labels.size()));
        for (const auto& n : spec.marked_event_labels) push_name(o, n);
    }
    if (v >= 6)
        for (int a = 0; a < spec.analogue; ++a) push_name(o, "analogue " + std::to_string(a + 1));
    // Values are written point by point, one double per code, including the time codes, all taken
    // from the value callback.
    for (std::int64_t i = 0; i < points; ++i)
        for (std::int32_t c : spec.codes) push_f64(o, value(i, c));
    return o;
}

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Throws if the file could not be opened or any write failed.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> random_bytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 engine(seed);
    std::vector<std::uint8_t> out(n);
    // Keeps the top 8 bits of each 32-bit draw, so the same seed always gives the same bytes.
    for (auto& b : out) b = static_cast<std::uint8_t>(engine() >> 24);
    return out;
}

}  // namespace zark::test
