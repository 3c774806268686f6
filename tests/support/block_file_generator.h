// Synthetic recordings of the block formats that are files of their own:
// .cap and .cat (40 twelve-byte records per 512-byte block), .qev (settings
// sector, ":" data sectors with their own start time, ";" time sectors), .obx
// (a 256-byte header, then 256-byte data blocks of each variant, with ";" time
// blocks in between) and .zark (header, timing, Marked Events, labels and
// records of doubles).
//
// The byte layouts are written here from the formats themselves, apart from
// the import code, so tests compare two independent readings of them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/logger_generator.h"

namespace zark::test {

// The values one data point of a block file stores; each format writes the
// fields it has (slow sensors only in the records that carry them).
struct BlockPoint {
    std::array<std::int32_t, 3> acc{};    // x, y, z: 24-bit (.cap, .cat) or 16-bit counts
    std::array<std::int16_t, 3> mag{};    // first, second, third word as stored
    std::int32_t slow = 0;                // .cap pressure (unsigned) or .cat temperature, 24-bit
    std::array<std::uint8_t, 6> group{};  // .qev temperature/pressure or .obx pressure/temperature bytes
    std::int16_t wheel = 0;               // .obx magnetic wheel value
};
using BlockPointFn = std::function<BlockPoint(std::int64_t)>;
using TimeFn = std::function<TimeOfDay(std::int64_t)>;

// .cap (or .cat): `points` records, the last block completed with zeros.
std::vector<std::uint8_t> cap_cat_bytes(std::int64_t points, const BlockPointFn& point);

// .qev: settings sector (range in g, rate), then `data_sectors` sectors of 52
// records; a ";" time sector follows every `time_sector_every`-th data sector
// (0: none). Record k of data sector d is point 52 d + k.
std::vector<std::uint8_t> qev_bytes(std::int64_t data_sectors, int range_g, int rate, const TimeFn& time,
                                    const BlockPointFn& point, int time_sector_every = 0);

enum class ObxVariant { standard, remag, wheel, v2, v2_fast, v2_1000, v2_865 };
int obx_records(ObxVariant v);
// .obx: header (range code, the rate code of the variant, "r" for remag, the
// start time, the 18 DPS310 coefficient bytes 11-28), then `data_blocks`
// blocks; a ";" time block and the block after it follow every
// `time_block_every`-th data block (0: none). Footer words from `footer`.
struct ObxFooter {
    std::uint16_t word252 = 0, word254 = 0;
};
std::vector<std::uint8_t> obx_bytes(ObxVariant v, std::int64_t data_blocks, int range_code, const TimeFn& time,
                                    const BlockPointFn& point, int time_block_every = 0,
                                    const std::array<std::uint8_t, 18>& coefficients = {},
                                    const std::function<ObxFooter(std::int64_t)>& footer = {});

// .zark: header of `version`, `codes`, timing doubles for the codes 8, 9, 10
// from `time` (date 1 Jan 2024 plus the day count), Marked Events, labels;
// then `points` records of the values `value(point, code)`.
struct ZarkFileSpec {
    int version = 10;
    std::int32_t check_value = 0;
    std::vector<std::int32_t> codes;
    int analogue = 0;
    int rate = 50;
    std::vector<std::string> burst_names;
    std::vector<std::string> marked_event_labels;
    std::int64_t declared_points = -1;  // N in the header (-1: the points written)
};
double zark_date_double(int year, int month, int day);
double zark_time_double(int hour, int minute, int second, int millisecond);
std::vector<std::uint8_t> zark_bytes(const ZarkFileSpec& spec, std::int64_t points, const TimeFn& time,
                                     const std::function<double(std::int64_t, std::int32_t)>& value);

void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// `n` bytes of noise, the same for the same seed on every machine.
std::vector<std::uint8_t> random_bytes(std::size_t n, std::uint32_t seed);

}  // namespace zark::test
