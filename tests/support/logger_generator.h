// Synthetic logger recordings for tests and benchmarks: the command sector,
// the header sector with a structure code and calibration constants, record-
// mode data with sector tails, sector-mode data with sector headers, erased
// ends, GPS fix areas and audio-trigger bytes, all from known values and times.
//
// The byte layout is written here from the recording format itself, apart
// from the import code, so tests compare two independent readings of it.
#pragma once

#include "support/temp_folder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zark::test {

struct TimeOfDay {
    int h = 0, m = 0, s = 0;
};
// Time of point i for a recording that starts at h:m:s and logs `rate` points
// per second (the time of day wraps at midnight).
std::function<TimeOfDay(std::int64_t)> steady_time(int h, int m, int s, int rate);

// Sensor letters of a record-mode recording, with the record they give.
struct RecordFormat {
    bool acc = true, mag = false, tmp = false, prs = false, anlg = false;
    bool keller = false;     // Keller group in the temperature and pressure bytes (needs tmp and prs)
    bool speed = false;      // magnetic speed sensor (needs anlg, whose bytes it shares; not with keller)
    std::string rate = "20"; // two-character rate code; "90", "80", "60", "70", "WR" and "WP" fix the record length
    // 5 + 6 acc + 6 mag + 2 tmp + 4 prs + 2 anlg + 4 speed, or the rate code's length.
    int byte_length() const;
    // The sensors a record holds once the rate code has cleared or added some.
    RecordFormat effective() const;
    bool flywire() const { return rate == "WR" || rate == "WP"; }
    // Letters A M T P X _ D S from the origin.
    std::string letters() const;
};

struct PointValues {
    std::array<std::int16_t, 3> acc{};     // raw LE16 counts
    std::array<std::int16_t, 3> mag{};     // raw BE16: first, second, third
    std::array<std::int16_t, 6> flywire{}; // two vectors of three BE16 (rate codes "WR" and "WP")
    std::int16_t temp = 0;                 // BE16
    std::uint32_t pressure = 0;            // 24-bit value (or the 16-bit word in the first two bytes when pressure_word)
    bool pressure_word = false;
    std::array<std::uint8_t, 4> keller{};  // pressure bytes 0-1, temperature word 2-3
    std::array<std::int16_t, 3> speed{};
    std::int16_t anlg = 0;
    TimeOfDay t;
};

// Tail values of one sector of record mode (written BE16, or single bytes for 17-byte records).
struct TailValues {
    std::int16_t first = 0, second = 0;
};

// A sector layout: R records from `start`, `base` bytes each with the second
// byte at `sec`, and extra bytes after record k.
struct SectorFormat {
    std::string code;  // structure code the layout was made for
    int records = 54;
    int start = 12;
    int base = 7;
    int sec = 6;
    std::function<int(int)> extra = [](int) { return 0; };
};
// The layout a structure code selects ("ZVR", "ZBO", "ZOI", "ZVY", "ZJO", "MVR",
// "JQR", "JQO", "FW2", "VBQ", "BVO", "CVO", "ZVO", "ZVJ", "AAA").
SectorFormat sector_format(std::string_view code);

// The sensor values a sector layout stores for one data point; each layout
// writes the fields it has (slow sensors only in the records that carry them).
struct SectorPoint {
    std::array<std::int16_t, 3> acc{};       // LE16 counts (the 12-bit layouts read them >> 4)
    std::array<std::int16_t, 3> mag{};       // BE16: first, second, third
    std::array<std::int16_t, 3> speed_mag{}; // BE16, second magnetometer group of VBQ
    std::array<std::uint8_t, 6> group{};     // temperature and pressure group bytes (BMP280, mini, BMP085, Keller)
    std::array<std::uint8_t, 4> keller2{};   // second Keller sensor of JQR and JQO: pressure 0-1, temperature 2-3
    std::int16_t bend = 0;                   // ZJO bend sensor, BE16
    std::int16_t anlg = 0;                   // ZOI analogue, BE16
    std::array<std::int16_t, 6> flywire{};   // FW2: two vectors of three BE16
};

struct SectorValues {
    std::int16_t light = 0, battery = 0;
    std::uint8_t marker10 = 0x5A, marker11 = 0xA5;
    std::uint8_t byte510 = 0, byte511 = 0;
    std::array<std::uint8_t, 3> date{1, 2, 17};  // day, month, year - 2000
};

class LoggerFile {
public:
    LoggerFile();

    // Command sector: text at an absolute offset.
    LoggerFile& command(std::size_t offset, std::string_view text);
    // Letters of `f` at the origin (0), and its rate code at bytes 9-10.
    LoggerFile& command_for(const RecordFormat& f);
    // Header sector: structure code at 494-496, the variant byte at 497, "C" at 448.
    LoggerFile& structure(std::string_view code, char variant = 0, bool cut = false);
    LoggerFile& header_be16(std::size_t offset, std::uint16_t v);
    LoggerFile& header_le16(std::size_t offset, std::uint16_t v);
    // BMP085 set: AC1..AC6, B1, B2, MB, MC, MD at 470-491, big-endian.
    LoggerFile& bmp085(const std::array<int, 11>& set);

    // Record mode: `count` records of format f, marker bytes around each, and
    // the sector tail after every 512 / byte_length records.
    LoggerFile& records(const RecordFormat& f, std::int64_t count, const std::function<PointValues(std::int64_t)>& point,
                        const std::function<TailValues(std::int64_t)>& tail = {}, std::uint8_t marker1 = 0xAA,
                        std::uint8_t marker2 = 0x55);
    // One record with other markers (ends the valid data), completed to the sector end with 0xFF.
    LoggerFile& erased_rest_of_sector();
    LoggerFile& erased_sectors(int n);
    // Sector mode: `count` sectors of layout sf; record k of sector d is point d x R + k.
    // With `point`, the records carry the sensor values of each data point in
    // the layout of sf.code (slow sensors from the records that hold them).
    LoggerFile& sectors(const SectorFormat& sf, std::int64_t count, const std::function<TimeOfDay(std::int64_t)>& time,
                        const std::function<SectorValues(std::int64_t)>& values = {},
                        const std::function<SectorPoint(std::int64_t)>& point = {});
    // GPS fixes of 36 bytes from the current end of the data, 14 to a sector and
    // 8 padding bytes; with `end_mark` a fix beginning "69" follows.
    LoggerFile& gps_fixes(const std::vector<std::string>& fixes, bool end_mark);

    std::size_t data_bytes() const { return data_.size(); }
    std::vector<std::uint8_t> bytes() const;
    void write(const std::filesystem::path& path) const;

    std::array<std::uint8_t, 512> command_sector{};
    std::array<std::uint8_t, 512> header_sector{};

private:
    std::vector<std::uint8_t> data_;
    std::int64_t record_in_sector_ = 0;
};

// A 36-byte fix of hh mm ss then filler text.
std::string gps_fix_text(int h, int m, int s);



}  // namespace zark::test
