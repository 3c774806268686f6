/*
 * Builds synthetic logger files byte by byte. A LoggerFile holds a 512-byte command sector, a
 * 512-byte header sector and a growing data vector, and bytes() joins them in that order. Each
 * chained call appends to the data in call order: records() packs record-mode points and adds a
 * sector tail after each full sector, sectors() writes whole 512-byte sectors laid out by
 * sector_format(), the erased_ calls pad with 0xFF, and gps_fixes() appends 36-byte fix texts.
 * records() keeps its in-sector count across calls, and only erased_rest_of_sector() resets it.
 */
#include "logger_generator.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace zark::test {

// Integer division makes `rate` consecutive points share one second. For example, 23:59:59 with
// rate 10 and i = 25 gives 86399 + 2 = 86401, which wraps to 1, so the time is 00:00:01.
std::function<TimeOfDay(std::int64_t)> steady_time(int h, int m, int s, int rate) {
    return [=](std::int64_t i) {
        const std::int64_t t = (static_cast<std::int64_t>(h) * 3600 + m * 60 + s + i / rate) % 86400;
        return TimeOfDay{static_cast<int>(t / 3600), static_cast<int>(t / 60 % 60), static_cast<int>(t % 60)};
    };
}

// The rate codes override the sensor flags. "90", "80" and "60" drop temperature and pressure,
// "70" also drops the magnetometer, and "WR" forces the magnetometer on and the analogue channel
// off.
RecordFormat RecordFormat::effective() const {
    RecordFormat e = *this;
    if (rate == "90" || rate == "80" || rate == "60") e.tmp = e.prs = false;
    if (rate == "70") e.mag = e.tmp = e.prs = false;
    if (rate == "WR") e.mag = true, e.tmp = e.prs = e.anlg = false;
    return e;
}

// Fixed-length rate codes ignore the flags. Otherwise, acc, mag, tmp and prs give 5 + 6 + 6 + 2 +
// 4 = 23 bytes. Keller adds nothing because it reuses the temperature and pressure bytes.
int RecordFormat::byte_length() const {
    if (rate == "90" || rate == "80" || rate == "60") return 19;
    if (rate == "70") return 13;
    if (rate == "WR") return 29;
    if (rate == "WP") return 37;
    return 5 + (acc ? 6 : 0) + (mag ? 6 : 0) + (tmp ? 2 : 0) + (prs ? 4 : 0) + (anlg ? 2 : 0) + (speed ? 4 : 0);
}

// Uses seven positions with '-' for each sensor that is off, so acc alone gives "A------".
std::string RecordFormat::letters() const {
    std::string l = "-------";
    if (acc) l[0] = 'A';
    if (mag) l[1] = 'M';
    if (tmp) l[2] = 'T';
    if (prs) l[3] = 'P';
    if (anlg) l[4] = 'X';
    if (keller) l[5] = 'D';
    if (speed) l[6] = 'S';
    return l;
}

// Starts from the SectorFormat defaults (54 records from byte 12, 7 bytes each, seconds at 6), and
// each code overrides part of them.
SectorFormat sector_format(std::string_view c) {
    SectorFormat f;
    f.code = std::string(c);
    // These codes keep the default records and add 6 bytes after every 4th record and another 6
    // after every 8th.
    if (c == "ZVR" || c == "ZVO" || c == "ZVJ" || c == "AAA" || c == "BVO" || c == "CVO") {
        f.extra = [](int k) { return ((k + 1) % 4 == 0 ? 6 : 0) + ((k + 1) % 8 == 0 ? 6 : 0); };
    } else if (c == "ZBO") {
        f.records = 38, f.base = 13, f.sec = 12;
    } else if (c == "ZVY") {
        f.records = 38, f.base = 13, f.sec = 6;
    } else if (c == "ZOI") {
        f.records = 47, f.base = 9;
        f.extra = [](int k) { return (k % 4 == 0 && k <= 44) ? 6 : 0; };
    } else if (c == "ZJO") {
        f.records = 52;
        f.extra = [](int k) { return ((k + 1) % 4 == 0 && k < 51 ? 8 : 0) + ((k + 1) % 8 == 0 ? 6 : 0); };
    } else if (c == "MVR") {
        f.records = 37, f.base = 13, f.sec = 12;
        f.extra = [](int k) { return (k == 5 || k == 24) ? 6 : 0; };
    } else if (c == "JQR") {
        f.records = 55, f.start = 13, f.base = 9, f.sec = 0;
    } else if (c == "JQO") {
        f.records = 23, f.base = 21, f.sec = 6;
    } else if (c == "FW2") {
        f.records = 23, f.base = 19;
        f.extra = [](int k) { return k % 3 == 2 ? 6 : 0; };
    } else if (c == "VBQ") {
        f.records = 43;
        f.extra = [](int k) { return (k % 3 == 2 ? 12 : 0) + (k % 6 == 5 ? 4 : 0); };
    } else {
        throw std::invalid_argument("no sector layout for this structure code");
    }
    // Sums the layout exactly as sectors() walks it. For the defaults this is 12 + 54 × 7 = 390,
    // plus 13 × 6 for every 4th record and 6 × 6 for every 8th, which gives 504.
    int end = f.start;
    for (int k = 0; k < f.records; ++k) end += f.base + f.extra(k);
    // Bytes 510 and 511 are written separately from SectorValues, so records must end before them.
    if (end > 510) throw std::logic_error("sector layout runs into bytes 510-511");
    return f;
}

namespace {

// Casting to uint16 before the shift keeps negative values from sign-extending into the high byte.
void put_be16(std::uint8_t* p, std::int16_t v) {
    p[0] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
    p[1] = static_cast<std::uint8_t>(v & 0xFF);
}
void put_le16(std::uint8_t* p, std::int16_t v) {
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}
// Acceleration is stored as three little-endian words, while magnetometer words are big-endian.
void put_acc(std::uint8_t* p, const SectorPoint& v) {
    for (int i = 0; i < 3; ++i) put_le16(p + 2 * i, v.acc[i]);
}
void put_mag(std::uint8_t* p, const std::array<std::int16_t, 3>& m) {
    for (int i = 0; i < 3; ++i) put_be16(p + 2 * i, m[i]);
}

// Record k of a sector of layout sf at `r`: the record's own bytes, then the
// extras that follow it (magnetometer before temperature and pressure).
void write_sector_record(const SectorFormat& sf, int k, const SectorPoint& v, std::uint8_t* r) {
    // Each branch must place its extras exactly where sf.extra(k) reserved room. Otherwise extras
    // overwrite the next record or leave gaps.
    const std::string& c = sf.code;
    const int base = sf.base;
    // A branch advances x past each extra it writes, so a following extra lands directly after it.
    std::uint8_t* x = r + base;  // extras
    if (c == "ZVR" || c == "ZVO" || c == "ZVJ" || c == "AAA" || c == "BVO" || c == "CVO") {
        put_acc(r, v);
        if ((k + 1) % 4 == 0) put_mag(x, v.mag), x += 6;
        if ((k + 1) % 8 == 0) std::memcpy(x, v.group.data(), 6);
    } else if (c == "ZJO") {
        put_acc(r, v);
        if ((k + 1) % 4 == 0 && k < 51) put_mag(x, v.mag), put_be16(x + 6, v.bend), x += 8;
        if ((k + 1) % 8 == 0) std::memcpy(x, v.group.data(), 6);
    } else if (c == "MVR") {
        // MVR puts acc at 0-5 and mag at 6-11, which leaves byte 12 (sec) for the seconds.
        put_acc(r, v), put_mag(r + 6, v.mag);
        if (k == 5 || k == 24) std::memcpy(x, v.group.data(), 6);
    } else if (c == "JQR") {
        // JQR writes no acceleration. Byte 0 is its seconds byte, followed by the group at 1-4 and
        // the second Keller sensor at 5-8.
        std::memcpy(r + 1, v.group.data(), 4), std::memcpy(r + 5, v.keller2.data(), 4);
    } else if (c == "JQO") {
        // JQO layout: acc 0-5, seconds at 6, mag 7-12, group 13-16, second Keller 17-20.
        put_acc(r, v), put_mag(r + 7, v.mag);
        std::memcpy(r + 13, v.group.data(), 4), std::memcpy(r + 17, v.keller2.data(), 4);
    } else if (c == "ZBO") {
        put_acc(r, v), put_mag(r + 6, v.mag);
    } else if (c == "ZVY") {
        put_acc(r, v), put_mag(r + 7, v.mag);
    } else if (c == "ZOI") {
        // ZOI layout: acc 0-5, seconds at 6, analogue word 7-8.
        put_acc(r, v), put_be16(r + 7, v.anlg);
        if (k % 4 == 0 && k <= 44) put_mag(x, v.mag);
    } else if (c == "FW2") {
        put_acc(r, v);
        // FW2 layout: acc 0-5, seconds at 6, then six fly-wire words at 7-18.
        for (int i = 0; i < 6; ++i) put_be16(r + 7 + 2 * i, v.flywire[i]);
        if (k % 3 == 2) put_mag(x, v.mag);
    } else if (c == "VBQ") {
        put_acc(r, v);
        if (k % 3 == 2) put_mag(x, v.mag), put_mag(x + 6, v.speed_mag), x += 12;
        if (k % 6 == 5) std::memcpy(x, v.group.data(), 4);
    }
}

}  // namespace

LoggerFile::LoggerFile() = default;

// The text must end at or before byte 510 of the command sector. Otherwise nothing is written and
// out_of_range is thrown.
LoggerFile& LoggerFile::command(std::size_t offset, std::string_view text) {
    if (offset + text.size() > 511) throw std::out_of_range("command text past the sector");
    std::memcpy(command_sector.data() + offset, text.data(), text.size());
    return *this;
}

LoggerFile& LoggerFile::command_for(const RecordFormat& f) {
    command(0, f.letters());
    return command(9, f.rate);
}

LoggerFile& LoggerFile::structure(std::string_view code, char variant, bool cut) {
    // Only the first three characters are copied. A shorter code leaves the remaining bytes as
    // they were.
    std::memcpy(header_sector.data() + 494, code.data(), std::min<std::size_t>(3, code.size()));
    header_sector[497] = static_cast<std::uint8_t>(variant);
    // Byte 448 is only set when `cut` is true and is never cleared.
    if (cut) header_sector[448] = 'C';
    return *this;
}

// The caller must keep o + 1 inside the 512-byte sector, because std::array indexing is unchecked.
LoggerFile& LoggerFile::header_be16(std::size_t o, std::uint16_t v) {
    header_sector[o] = static_cast<std::uint8_t>(v >> 8);
    header_sector[o + 1] = static_cast<std::uint8_t>(v);
    return *this;
}

LoggerFile& LoggerFile::header_le16(std::size_t o, std::uint16_t v) {
    header_sector[o] = static_cast<std::uint8_t>(v);
    header_sector[o + 1] = static_cast<std::uint8_t>(v >> 8);
    return *this;
}

LoggerFile& LoggerFile::bmp085(const std::array<int, 11>& set) {
    // Eleven words fill bytes 470-491. Each int keeps only its low 16 bits, so a negative value is
    // stored in two's complement.
    for (std::size_t k = 0; k < set.size(); ++k) header_be16(470 + 2 * k, static_cast<std::uint16_t>(set[k]));
    return *this;
}

namespace {
void le16(std::vector<std::uint8_t>& o, std::int16_t v) {
    o.push_back(static_cast<std::uint8_t>(v));
    o.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
}
void be16(std::vector<std::uint8_t>& o, std::int16_t v) {
    o.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
    o.push_back(static_cast<std::uint8_t>(v));
}
void be16_at(std::uint8_t* p, std::int16_t v) {
    p[0] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
// Where a record length keeps its two tail values, BE16 (17-byte records: single bytes / 16).
bool tail_positions(int bl, int& a, int& b) {
    // Offsets are inside the tail that follows r = 512 / bl records. For bl 19 there are 26
    // records (494 bytes), leaving an 18-byte tail with the values at 14-15 and 16-17. For bl 17
    // there are 30 records, and the 2-byte tail takes one byte each.
    switch (bl) {
        case 25: a = 8, b = 10; return true;
        case 19: a = 14, b = 16; return true;
        case 13: a = 0, b = 2; return true;
        case 17: a = 0, b = 1; return true;
        case 27: a = 22, b = 24; return true;
        default: return false;
    }
}
}  // namespace

LoggerFile& LoggerFile::records(const RecordFormat& asked, std::int64_t count,
                                const std::function<PointValues(std::int64_t)>& point,
                                const std::function<TailValues(std::int64_t)>& tail, std::uint8_t marker1,
                                std::uint8_t marker2) {
    // The length comes from the requested format, so fixed-length rate codes keep their size. The
    // fields come from the effective format.
    const int bl = asked.byte_length();
    const RecordFormat f = asked.effective();
    // This gives the number of whole records per sector, with the remaining tail_bytes completing
    // 512.
    const int r = 512 / bl;
    const int tail_bytes = 512 - r * bl;
    std::vector<std::uint8_t> rec;
    rec.reserve(bl);
    for (std::int64_t i = 0; i < count; ++i) {
        const PointValues v = point(i);
        rec.clear();
        rec.push_back(marker1);
        if (f.acc)
            for (auto a : v.acc) le16(rec, a);
        if (f.rate == "WP")
            for (auto w : v.flywire) be16(rec, w);
        if (f.mag)
            for (auto m : v.mag) be16(rec, m);
        if (f.rate == "WR")
            for (auto w : v.flywire) be16(rec, w);
        if (f.keller) {
            // The four Keller bytes plus two zeros fill the 6 bytes that tmp (2) and prs (4) take
            // in the length.
            rec.insert(rec.end(), v.keller.begin(), v.keller.end());
            rec.push_back(0), rec.push_back(0);
        } else {
            if (f.tmp) be16(rec, v.temp);
            if (f.prs) {
                // A pressure word is a BE16 followed by two zeros. Otherwise the bytes are a zero
                // followed by the 24-bit value, high byte first.
                if (v.pressure_word) {
                    be16(rec, static_cast<std::int16_t>(v.pressure));
                    rec.push_back(0), rec.push_back(0);
                } else {
                    rec.push_back(0);
                    rec.push_back(static_cast<std::uint8_t>(v.pressure >> 16));
                    rec.push_back(static_cast<std::uint8_t>(v.pressure >> 8));
                    rec.push_back(static_cast<std::uint8_t>(v.pressure));
                }
            }
        }
        // The speed sensor's three words take the analogue bytes and its own four.
        if (f.speed)
            for (auto s : v.speed) be16(rec, s);
        else if (f.anlg) be16(rec, v.anlg);
        // The time follows the fields; a rate code that fixes a longer record
        // leaves unused bytes between the time and the last marker.
        if (static_cast<int>(rec.size()) > bl - 4) throw std::logic_error("fields run into the time bytes");
        // The time is stored as seconds, minutes, hours, and the last four bytes of a record are
        // always time plus marker2.
        rec.push_back(static_cast<std::uint8_t>(v.t.s));
        rec.push_back(static_cast<std::uint8_t>(v.t.m));
        rec.push_back(static_cast<std::uint8_t>(v.t.h));
        while (static_cast<int>(rec.size()) < bl - 1) rec.push_back(0);
        rec.push_back(marker2);
        if (static_cast<int>(rec.size()) != bl) throw std::logic_error("record size differs from the letters");
        data_.insert(data_.end(), rec.begin(), rec.end());
        // The count is a member, so a second records() call continues filling the sector left open
        // by the first.
        if (++record_in_sector_ == r) {
            record_in_sector_ = 0;
            std::vector<std::uint8_t> t(tail_bytes, 0);
            int a = 0, b = 0;
            // Without a tail callback, a known record length or any tail bytes, the tail stays all
            // zeros.
            if (tail && tail_positions(bl, a, b) && tail_bytes > 0) {
                // If the call starts on a sector boundary, i / r is the sector's index. For bl 19
                // the first tail comes at i = 25 and asks for tail(0), and the next comes at i =
                // 51 and asks for tail(1).
                const TailValues tv = tail(i / r);
                if (bl == 17) {
                    // 17-byte records store each value divided by 16 in a single byte.
                    t[0] = static_cast<std::uint8_t>(tv.first / 16);
                    t[1] = static_cast<std::uint8_t>(tv.second / 16);
                } else {
                    be16_at(t.data() + a, tv.first);
                    be16_at(t.data() + b, tv.second);
                }
            }
            data_.insert(data_.end(), t.begin(), t.end());
        }
    }
    return *this;
}

LoggerFile& LoggerFile::erased_rest_of_sector() {
    // The outer % 512 makes an aligned end add nothing instead of a whole sector. For example,
    // 1000 bytes of data get 24 bytes of 0xFF.
    const std::size_t rest = (512 - data_.size() % 512) % 512;
    data_.insert(data_.end(), rest, 0xFF);
    // Resetting the count makes the next records() call start a fresh sector.
    record_in_sector_ = 0;
    return *this;
}

LoggerFile& LoggerFile::erased_sectors(int n) {
    erased_rest_of_sector();
    // The data is first aligned to a sector boundary, so exactly n whole erased sectors follow.
    data_.insert(data_.end(), static_cast<std::size_t>(n) * 512, 0xFF);
    return *this;
}

LoggerFile& LoggerFile::sectors(const SectorFormat& sf, std::int64_t count,
                                const std::function<TimeOfDay(std::int64_t)>& time,
                                const std::function<SectorValues(std::int64_t)>& values,
                                const std::function<SectorPoint(std::int64_t)>& point) {
    for (std::int64_t d = 0; d < count; ++d) {
        std::array<std::uint8_t, 512> s{};
        // Without `values`, the header and bytes 510-511 take the SectorValues defaults.
        const SectorValues v = values ? values(d) : SectorValues{};
        // The sector header holds the time of the sector's first point, d × R.
        const TimeOfDay t0 = time(d * sf.records);
        s[0] = static_cast<std::uint8_t>(t0.s), s[1] = static_cast<std::uint8_t>(t0.m), s[2] = static_cast<std::uint8_t>(t0.h);
        s[3] = v.date[0], s[4] = v.date[1], s[5] = v.date[2];
        be16_at(s.data() + 6, v.light);
        be16_at(s.data() + 8, v.battery);
        s[10] = v.marker10, s[11] = v.marker11;
        int pos = sf.start;
        for (int k = 0; k < sf.records; ++k) {
            if (point) write_sector_record(sf, k, point(d * sf.records + k), s.data() + pos);
            // The seconds byte is written after the record. Every layout leaves byte sec of its
            // record free.
            s[pos + sf.sec] = static_cast<std::uint8_t>(time(d * sf.records + k).s);
            // This is the same step sum that sector_format() checked against byte 510.
            pos += sf.base + sf.extra(k);
        }
        s[510] = v.byte510, s[511] = v.byte511;
        data_.insert(data_.end(), s.begin(), s.end());
    }
    return *this;
}

std::string gps_fix_text(int h, int m, int s) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d1.25112.3456N01234.5678E1082+", h, m, s);
    std::string t(buf);
    // Whatever the formatted text's length, the fix becomes exactly 36 bytes, cut or padded with
    // '0'.
    t.resize(36, '0');
    return t;
}

LoggerFile& LoggerFile::gps_fixes(const std::vector<std::string>& fixes, bool end_mark) {
    std::vector<std::string> all = fixes;
    // The end mark is "69" and 34 zeros, which makes one 36-byte fix.
    if (end_mark) all.push_back(std::string("69") + std::string(34, '0'));
    // The count starts at zero on every call, whatever the data's current length. 14 fixes of 36
    // bytes plus 8 padding bytes make 512.
    int in_sector = 0;
    for (const auto& f : all) {
        std::string t = f;
        // Longer fix texts are cut to 36 bytes.
        t.resize(36, '0');
        data_.insert(data_.end(), t.begin(), t.end());
        if (++in_sector == 14) {
            in_sector = 0;
            data_.insert(data_.end(), 8, 0);
        }
    }
    return *this;
}

std::vector<std::uint8_t> LoggerFile::bytes() const {
    // The data therefore begins at byte 1024 of the file.
    std::vector<std::uint8_t> out(command_sector.begin(), command_sector.end());
    out.insert(out.end(), header_sector.begin(), header_sector.end());
    out.insert(out.end(), data_.begin(), data_.end());
    return out;
}

void LoggerFile::write(const std::filesystem::path& path) const {
    const auto b = bytes();
    std::ofstream o(path, std::ios::binary);
    o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    // Any failure while opening or writing the stream surfaces here as a runtime_error.
    if (!o) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace zark::test
