/*
 * Maps the channel selector, the file codes and the radius sources to constexpr tables, and reads
 * physical values from a ChannelMatrix through them. A selector entry names either one channel,
 * read as raw value minus an optional magnetometer offset, divided by its divisor, or one of the
 * on-the-fly vector sums 200 to 203, which are the Euclidean norm of three scaled component rows.
 * SelectorReader resolves an entry's row pointers and offsets once, and selector_value builds one
 * for a single point. file_code() and radius_source() are bounds-checked lookups that return a
 * neutral pair outside their tables.
 */
#include "core/channel_selector.h"

#include <array>
#include <cmath>

namespace zark {
namespace {

// Positions in this array are the selector indexes that callers pass as `entry`, so inserting a
// row shifts every later entry.
constexpr std::array<SelectorEntry, kSelectorEntries> kSelector = {{
    {"Accel vectorial sum", 200, 4096, -1},
    {"Accel sm vectorial sum", 201, 4096, -1},
    {"Geomag vectorial sum", 202, 4096, -1},
    {"Geomag sm vectorial sum", 203, 4096, -1},
    {"Accel X", 0, 4096, -1},
    {"Accel X smoothed", 14, 4096, -1},
    {"Accel Y", 1, 4096, -1},
    {"Accel Y smoothed", 15, 4096, -1},
    {"Accel Z", 2, 4096, -1},
    {"Accel Z smoothed", 16, 4096, -1},
    {"Geomag X", 3, 4096, 0},
    {"Geomag X smoothed", 108, 4096, -1},
    {"Geomag X Normalised", 73, 4096, -1},
    {"Geomag X Median", 53, 4096, 0},
    {"Geomag Y", 4, 4096, 1},
    {"Geomag Y smoothed", 109, 4096, -1},
    {"Geomag Y Normalised", 74, 4096, -1},
    {"Geomag Y Median", 54, 4096, 1},
    {"Geomag Z", 5, 4096, 2},
    {"Geomag Z smoothed", 110, 4096, -1},
    {"Geomag Z Normalised", 75, 4096, -1},
    {"Geomag Z Median", 55, 4096, 2},
    {"Temperature", 6, 100, -1},
    {"Pressure", 7, 100000, -1},
    {"Pressure smoothed", 32, 100000, -1},
    {"VeDBA", 9, 4096, -1},
    {"VeDBA smoothed", 111, 4096, -1},
    {"ODBA", 57, 4096, -1},
    {"ODBA smoothed", 128, 4096, -1},
    {"VeSBA", 28, 4096, -1},
    {"VeSBA smoothed", 65, 4096, -1},
    {"VeSBA+", 47, 4096, -1},
    {"VeSBA+ smoothed", 66, 4096, -1},
    {"Angular velocity", 119, 4096, -1},
    {"Analog", 8, 1, -1},
    {"Analog smoothed", 141, 1, -1},
    {"Geomag vectorial sum", 137, 4096, -1},
    {"Geomag vectorial sum smoothed", 138, 4096, -1},
    {"Pitch", 140, 500, -1},
    {"Pitch smoothed", 67, 500, -1},
    {"Roll", 61, 500, -1},
    {"Roll smoothed", 68, 500, -1},
    {"Heading", 133, 4096, -1},
    {"Heading smoothed", 69, 4096, -1},
    {"Longitude GPS", 79, 10000000, -1},
    {"Latitude GPS", 80, 10000000, -1},
    {"Altitude GPS", 81, 4096, -1},
    {"Light level", 39, 1, -1},
    {"Marked events", 87, 1, -1},
    {"Second", 10, 1, -1},
    {"Minute", 11, 1, -1},
    {"Hour", 12, 1, -1},
    {"Activity", 146, 4096, -1},
    {"AAV", 114, 4096, -1},
    {"GPS mean velocity", 154, 4096, -1},
    {"GPS fix second", 18, 4096, -1},
    {"GPS instance", 19, 1, -1},
    {"Bitwise", 161, 1, -1},
    {"PPAM", 162, 4096, -1},
    {"PPAM Smoothed", 170, 4096, -1},
    {"Gyro X", 163, 4096, -1},
    {"Gyro Y", 164, 4096, -1},
    {"Gyro Z", 165, 4096, -1},
    {"Euler Orient X", 166, 4096, -1},
    {"Euler Orient Y", 167, 4096, -1},
    {"Euler Orient Z", 168, 4096, -1},
    {"Variance", 156, 4096, -1},
    {"Variance smoothed", 171, 4096, -1},
    {"Pressure diff (P1-P1)", 176, 100000, -1},
    {"Pressure diff (P1-P2) smoothed", 177, 100000, -1},
    {"Audio trigger", 178, 1, -1},
}};

// Component channels of the four on-the-fly vector sums (200 to 203), and
// whether the magnetometer offsets are subtracted from them.
constexpr int kVectorSumChannels[4][3] = {{0, 1, 2}, {14, 15, 16}, {3, 4, 5}, {108, 109, 110}};
// Row k serves channel 200 + k. Only the third row subtracts the hard-iron offsets, axis by axis,
// and that row reads the raw magnetometer channels 3 to 5.
constexpr bool kVectorSumOffsets[4] = {false, false, true, false};

// Built at compile time. Every code starts as {-1, 0}, so codes not set below (13, 14, 18, 21 to
// 31 and 39) are skipped. Codes 8 to 10 name a channel but have multiplier 0, so they are not
// stored.
constexpr std::array<FileCode, kFileCodes> kFileCodeTable = [] {
    std::array<FileCode, kFileCodes> t{};
    for (auto& c : t) c = {-1, 0};
    for (int k = 0; k <= 5; ++k) t[k] = {k, 4096};
    t[6] = {6, 100};
    t[7] = {7, 100000};
    t[8] = {8, 0};
    t[9] = {9, 0};
    t[10] = {10, 0};
    t[11] = {8, 1};
    t[12] = {38, 4096};
    t[15] = {69, 4096};
    // Pitch and roll columns are multiplied by 4096 although the channels are
    // scaled by 500: files written so far rely on this, so it stays.
    t[16] = {140, 4096};
    t[17] = {61, 4096};
    t[19] = {157, 4096};
    t[20] = {161, 1};
    // Codes 32 to 37 go to the consecutive channels 163 to 168; for example, code 34 goes to
    // channel 165.
    for (int k = 32; k <= 37; ++k) t[k] = {163 + (k - 32), 4096};
    t[38] = {39, 4096};
    t[40] = {9, 4096};
    return t;
}();

// Index 0 is "none" with divisor 0, and radius_value relies on that divisor to return 0.0.
constexpr std::array<RadiusSource, kRadiusSources> kRadius = {{
    {0, 0}, {7, 100000}, {32, 100000}, {6, 100}, {89, 1},
    {9, 4096}, {28, 4096}, {57, 4096}, {47, 4096}, {87, 1},
}};

}  // namespace

std::span<const SelectorEntry> channel_selector() { return kSelector; }

// An entry outside the table leaves rows_[0] null, so valid() is false and every read gives 0.0.
// Rows are taken through the const row(), so a row never written reads from the shared zero row.
SelectorReader::SelectorReader(const ChannelMatrix& m, int entry, const MagOffsets& offsets) {
    if (entry < 0 || entry >= kSelectorEntries) return;
    const SelectorEntry& e = kSelector[entry];
    const double off[3] = {double(offsets.x), double(offsets.y), double(offsets.z)};
    points_ = m.points();
    divisor_ = e.divisor;
    // A vector sum takes three component rows, with k indexing the component tables; channel 202
    // gives k = 2 and channels 3, 4 and 5.
    if (e.channel >= kFirstVectorSumChannel) {
        const int k = e.channel - kFirstVectorSumChannel;
        vector_sum_ = true;
        for (int a = 0; a < 3; ++a) {
            rows_[a] = m.row(kVectorSumChannels[k][a]);
            sub_[a] = kVectorSumOffsets[k] ? off[a] : 0.0;
        }
    } else {
        rows_[0] = m.row(e.channel);
        // Only the single-channel path uses offset_axis. For example, Geomag Y with offsets.y =
        // 120 reads (raw - 120) / 4096.
        if (e.offset_axis >= 0) sub_[0] = off[e.offset_axis];
    }
}

double SelectorReader::operator()(std::int64_t point) const {
    if (!rows_[0] || point < 0 || point >= points_) return 0.0;
    // The subtraction and division are done in double, so a raw 2048 with divisor 4096 reads 0.5,
    // not 0.
    if (!vector_sum_) return (rows_[0][point] - sub_[0]) / divisor_;
    double sum = 0;
    // Each component is scaled before squaring. Accel components 4096, 0 and 0 with divisor 4096
    // give sqrt(1 + 0 + 0) = 1.0.
    for (int a = 0; a < 3; ++a) {
        const double v = (rows_[a][point] - sub_[a]) / divisor_;
        sum += v * v;
    }
    return std::sqrt(sum);
}

// Binds the rows for one point only; loops over many points of one entry keep a SelectorReader
// instead.
double selector_value(const ChannelMatrix& m, int entry, std::int64_t point, const MagOffsets& offsets) {
    return SelectorReader(m, entry, offsets)(point);
}

FileCode file_code(int code) {
    if (code < 0 || code >= kFileCodes) return {-1, 0};
    return kFileCodeTable[code];
}

RadiusSource radius_source(int entry) {
    if (entry < 0 || entry >= kRadiusSources) return {0, 0};
    return kRadius[entry];
}

double radius_value(const ChannelMatrix& m, int entry, std::int64_t point) {
    const RadiusSource r = radius_source(entry);
    // entry <= 0 covers "none" and negative entries. Entries past the table get divisor 0 from
    // radius_source, so both read 0.0 instead of dividing by zero.
    if (entry <= 0 || r.divisor == 0) return 0.0;  // "none"
    // at() reads 0 outside the matrix. For example, entry 1 (channel 7, divisor 100000) at a raw
    // 101325 gives 1.01325.
    return m.at(r.channel, point) / r.divisor;
}

}  // namespace zark
