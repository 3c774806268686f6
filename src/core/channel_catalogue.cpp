/*
 * Turns a compact list of channel ranges into the per-channel catalogue. Each Row covers an
 * inclusive run of channel numbers that share one meaning, fixed-point scale and list of filling
 * parts, and build() copies every row into each channel of its run. channel_catalogue() runs
 * build() once and keeps the result, and channel_info() is a bounds-checked index into it that
 * falls back to an empty entry. Channels that a row leaves blank keep empty strings, which
 * ChannelInfo treats as no fixed meaning and no writer.
 */
#include "core/channel_catalogue.h"

#include "core/fixed_point.h"

namespace zark {
namespace {

// One range of channels sharing a description: build() gives each channel from first to last the
// same meaning, scale and filled_by, so a three-axis sensor needs one row rather than three.
struct Row {
    // Both bounds are inclusive and used directly as array indices. A row with first equal to last
    // names a single channel, and a row whose last is below first fills nothing.
    int first, last;
    // Empty for channels without a fixed meaning, which then read as reserved in the catalogue.
    std::string_view meaning;
    // Divisor from stored to physical value: the altitude row's 100 turns a stored 12345 into
    // 123.45. Squared dynamic acceleration uses kAcc times kAcc because squaring a value stored at
    // scale s yields one at scale s squared.
    double scale;
    // Empty where nothing fills the channel. ChannelInfo::has_writer tests exactly this, so a row
    // can carry a meaning yet report no writer, as the cleaned FFT rows do.
    std::string_view filled_by;
};

// Short aliases for the fixed-point scales so that each row fits on one line; the values
// themselves come from scale in fixed_point.h.
constexpr double kAcc = scale::acceleration;
constexpr double kAng = scale::angle;
constexpr double kTemp = scale::temperature;
constexpr double kPress = scale::pressure;
constexpr double kLonLat = scale::longitude_latitude;

// One row per range of channels with a common meaning.
constexpr Row kRows[] = {
    {0, 2, "working acceleration (offsets and orientation applied)", kAcc, "decoders, analysis loop, offsets and rotations"},
    {3, 5, "working magnetometer, hard-iron offsets kept inside", kAcc, "decoders, interpolation, rotations"},
    {6, 6, "temperature", kTemp, "decoders"},
    {7, 7, "pressure", kPress, "decoders"},
    {8, 8, "analogue input", 1, "decoders"},
    {9, 9, "VeDBA", kAcc, "dynamic body acceleration"},
    {10, 10, "second", 1, "time base"},
    {11, 11, "minute", 1, "time base"},
    {12, 12, "hour", 1, "time base"},
    {13, 13, "accumulated seconds", 1, "time base"},
    {14, 16, "smoothed acceleration", kAcc, "dynamic body acceleration, live capture"},
    {17, 17, "day of month", 1, "time base"},
    {18, 18, "GPS fix at this data point (4095 where a fix lies)", kAcc, "GPS synchronisation"},
    {19, 19, "GPS fix number + 1 at the first point of a new fix time", 1, "GPS synchronisation"},
    {20, 20, "distance from the previous fix x 4,096,000", 1, "GPS synchronisation"},
    {21, 21, "time from the previous fix", 1, "GPS synchronisation"},
    {22, 22, "GPS speed", 1, "GPS synchronisation"},
    {23, 23, "speed divided by VeDBA", kAcc, "dynamic body acceleration"},
    {24, 27, "cleaned FFT values", 1, ""},
    {28, 28, "VeSBA", kAcc, "dynamic body acceleration"},
    {29, 31, "dynamic acceleration", kAcc, "dynamic body acceleration"},
    {32, 32, "smoothed pressure", kPress, "pressure filters"},
    {33, 33, "barometric altitude in centimetres", 100, "pressure filters"},
    {34, 34, "pressure change over the rate step", kPress, "pressure filters"},
    {35, 35, "altitude change over the rate step", 100, "pressure filters"},
    {36, 36, "FFT sweep", 1, ""},
    {37, 37, "", 1, ""},
    {38, 38, "battery level", kAcc, "sector tails"},
    {39, 39, "light level", 1, "sector tails"},
    {40, 40, "decimal seconds", scale::decimal_seconds, "time base"},
    {41, 43, "squared dynamic acceleration", kAcc * kAcc, "dynamic body acceleration"},
    {44, 45, "", 1, ""},
    {46, 46, "save marker (255 on saved points)", 1, "save and export"},
    {47, 47, "VeSBA+ (animal g)", kAcc, "dynamic body acceleration"},
    {48, 48, "", 1, ""},
    {49, 51, "acceleration as decoded", kAcc, "decoders"},
    {52, 52, "median-filtered pressure", kPress, "pressure filters"},
    {53, 55, "median-filtered magnetometer, offsets kept inside", kAcc, "pressure filters, live capture"},
    {56, 56, "number of the covering bookmark (65535 where two cover it)", 1, "bookmarks"},
    {57, 57, "ODBA", kAcc, "dynamic body acceleration"},
    {58, 58, "month", 1, "time base"},
    {59, 59, "year", 1, "time base"},
    {60, 60, "", 1, ""},
    {61, 61, "roll", kAng, "heading, pitch and roll"},
    {62, 64, "orientation-sphere positions", kAcc, "orientation-sphere builder"},
    {65, 65, "smoothed VeSBA", kAcc, "dynamic body acceleration"},
    {66, 66, "smoothed VeSBA+ (smoothed animal g)", kAcc, "dynamic body acceleration"},
    {67, 67, "smoothed pitch", kAng, "pitch smoothing, own files"},
    {68, 68, "smoothed roll", kAng, "roll smoothing, own files"},
    {69, 69, "smoothed heading", kAcc, "heading smoothing"},
    {70, 70, "", 1, ""},
    {71, 71, "cumulative heading, percent of 72 sectors swept", kAcc, "heading, pitch and roll"},
    {72, 72, "behaviour: bookmark category per point", 1, "bookmarks"},
    {73, 75, "normalised magnetometer", kAcc, "magnetometer calibration"},
    {76, 76, "time-series match mask", 1, "expression builder, cytometry"},
    {77, 77, "FFT zero crossings", 1, "FFT tools"},
    {78, 78, "bookmark gap marks (255 between bookmarks)", 1, "bookmarks"},
    {79, 79, "GPS longitude", kLonLat, "GPS synchronisation"},
    {80, 80, "GPS latitude", kLonLat, "GPS synchronisation"},
    {81, 81, "GPS altitude", kAcc, "GPS synchronisation"},
    {82, 82, "1 at the first point of each new GPS fix second", 1, "GPS synchronisation, decoders"},
    {83, 85, "magnetometer centroid values", kAcc, "magnetometer calibration"},
    {86, 86, "", 1, ""},
    {87, 87, "Marked Events of the split (0, or 1 to 9)", 1, "Marked Events, analysis loop"},
    {88, 88, "normalised acceleration", kAcc, "dot-plot builders"},
    {89, 89, "", 1, ""},
    {90, 95, "fly-wire acceleration, sensors 1 and 2", kAcc, "decoders, offsets"},
    {96, 101, "fly-wire acceleration as decoded", kAcc, "decoders"},
    {102, 107, "smoothed fly-wire acceleration", kAcc, "dynamic body acceleration"},
    {108, 110, "smoothed magnetometer (read without offset subtraction)", kAcc, "dynamic body acceleration, magnetometer calibration"},
    {111, 111, "smoothed VeDBA", kAcc, "dynamic body acceleration"},
    {112, 112, "packed colour of the covering bookmark", 1, "bookmarks"},
    {113, 113, "sky-sphere selection marks", 1, "sky-sphere builder"},
    {114, 114, "AAV", kAcc, "activity channels"},
    {115, 118, "", 1, ""},
    {119, 119, "angular velocity", kAcc, "heading, pitch and roll"},
    {120, 122, "speed magnetometer", kAcc, "decoders"},
    {123, 123, "speed magnetometer vector sum", kAcc, "pressure filters"},
    {124, 124, "smoothed speed magnetometer vector sum", kAcc, "pressure filters"},
    {125, 127, "copy of the working magnetometer taken at split load; cytometry 1 to 3", kAcc, "analysis loop, cytometry"},
    {128, 128, "smoothed ODBA; cytometry 4", kAcc, "dynamic body acceleration, cytometry"},
    {129, 129, "sector flag", 1, "sector decoders"},
    {130, 132, "acceleration smoothed for the compass", kAcc, "compass smoothing"},
    {133, 133, "heading", kAcc, "heading, pitch and roll, own files"},
    {134, 136, "magnetometer as decoded", kAcc, "decoders, interpolation"},
    {137, 137, "magnetometer vector sum", kAcc, "decoders, magnetometer calibration"},
    {138, 138, "smoothed magnetometer vector sum", kAcc, ""},
    {139, 139, "manual FFT zero crossings", 1, "FFT tools"},
    {140, 140, "pitch", kAng, "heading, pitch and roll"},
    {141, 141, "smoothed analogue", 1, "dynamic body acceleration"},
    {142, 142, "", 1, ""},
    {143, 143, "smoothed acceleration vector sum", kAcc, "dynamic body acceleration, live capture"},
    {144, 144, "category of the covering bookmark", 1, "bookmarks, expression builder"},
    {145, 145, "acceleration vector sum", kAcc, "dynamic body acceleration"},
    {146, 146, "activity", kAcc, "dynamic body acceleration"},
    {147, 149, "", 1, ""},
    {150, 152, "smoothed speed magnetometer", kAcc, "pressure filters"},
    {153, 153, "GPS velocity", kAcc, "activity channels"},
    {154, 154, "GPS mean velocity", kAcc, "activity channels"},
    {155, 155, "", 1, ""},
    {156, 156, "variance", kAcc, "activity channels"},
    {157, 157, "GPS ground speed", kAcc, "GPS synchronisation"},
    {158, 158, "acceleration vector sum reflected about 1 g", kAcc, "dynamic body acceleration, analysis loop"},
    {159, 159, "smoothed acceleration vector sum reflected about 1 g", kAcc, "dynamic body acceleration, analysis loop"},
    {160, 160, "heading after the Kalman filter", kAcc, "heading smoothing"},
    {161, 161, "bitwise flags", 1, "bitwise channel"},
    {162, 162, "PPAM", kAcc, "activity channels"},
    {163, 165, "gyro", kAcc, "own files"},
    {166, 168, "Euler orientation", kAcc, "own files"},
    {169, 169, "behavioural-cascade bits", 1, "behavioural cascade"},
    {170, 170, "smoothed PPAM", kAcc, "activity channels"},
    {171, 171, "smoothed variance", kAcc, "activity channels"},
    {172, 172, "", 1, ""},
    {173, 173, "pressure of the second sensor", kPress, "decoders"},
    {174, 174, "smoothed pressure of the second sensor", kPress, "pressure filters"},
    {175, 175, "temperature of the second sensor", kTemp, "decoders"},
    {176, 176, "pressure difference between the two sensors", kPress, "pressure filters"},
    {177, 177, "smoothed pressure difference", kPress, "pressure filters"},
    {178, 178, "audio trigger", 1, "audio"},
};

// Expands the ranges into one entry per channel. The array is value-initialised, so any channel
// that no row names keeps a ChannelInfo with empty strings and scale 1.0. Where rows overlap, the
// later row in kRows wins because it is written last.
std::array<ChannelInfo, kNumberOfChannels> build() {
    std::array<ChannelInfo, kNumberOfChannels> table{};
    for (const Row& r : kRows)
        for (int c = r.first; c <= r.last; ++c) table[c] = ChannelInfo{r.meaning, r.scale, r.filled_by};
    return table;
}

}  // namespace

// Built on the first call and kept for the rest of the program. The function-local static is
// initialised exactly once even when several threads call at the same time, and every caller gets
// a reference to the same array. Its string_views point into string literals, which live for the
// whole program.
const std::array<ChannelInfo, kNumberOfChannels>& channel_catalogue() {
    static const auto table = build();
    return table;
}

// Bounds-checked lookup: a number outside the array, such as −1 or kNumberOfChannels itself,
// returns a shared empty entry. That entry's has_writer() is false and its scale is 1.0, so
// dividing by its scale leaves a value unchanged.
const ChannelInfo& channel_info(int channel) {
    // A function-local static so that the returned reference outlives the call.
    static const ChannelInfo none{};
    if (channel < 0 || channel >= kNumberOfChannels) return none;
    // Goes through channel_catalogue(), so the first lookup also builds the table.
    return channel_catalogue()[channel];
}

}  // namespace zark
