// The channel rows the visualisations and the pages that list their channels
// share: a name shown in the lists, the channel (the first of three for the
// vector sums, rows 0-3) and the divisor that turns its fixed point into the
// physical value.
#pragma once

#include <span>

namespace zark {

struct VisChannelRow {
    const char* name;
    int channel;      // first of three for the magnitudes (rows 0-3)
    double divisor;
};

// The 48 rows shared by the plots, index 0 to 47.
inline constexpr VisChannelRow kVisChannelTable[] = {
    {"Accel vectorial sum", 0, 4096.0},
    {"Accel sm vectorial sum", 14, 4096.0},
    {"Geomag vectorial sum", 3, 4096.0},
    {"Geomag sm vectorial sum", 108, 4096.0},
    {"Accel X", 0, 4096.0},
    {"Accel X smoothed", 14, 4096.0},
    {"Accel Y", 1, 4096.0},
    {"Accel Y smoothed", 15, 4096.0},
    {"Accel Z", 2, 4096.0},
    {"Accel Z smoothed", 16, 4096.0},
    {"Geomag X", 3, 4096.0},
    {"Geomag X smoothed", 108, 4096.0},
    {"Geomag X Normalised", 73, 4096.0},
    {"Geomag X Median", 53, 4096.0},
    {"Geomag Y", 4, 4096.0},
    {"Geomag Y smoothed", 109, 4096.0},
    {"Geomag Y Normalised", 74, 4096.0},
    {"Geomag Y Median", 54, 4096.0},
    {"Geomag Z", 5, 4096.0},
    {"Geomag Z smoothed", 110, 4096.0},
    {"Geomag Z Normalised", 75, 4096.0},
    {"Geomag Z Median", 55, 4096.0},
    {"Temperature", 6, 100.0},
    {"Pressure", 7, 100000.0},
    {"Pressure smoothed", 32, 100000.0},
    {"VeDBA", 9, 4096.0},
    {"VeDBA smoothed", 111, 4096.0},
    {"ODBA", 57, 4096.0},
    {"ODBA smoothed", 128, 4096.0},
    {"VeSBA", 28, 4096.0},
    {"VeSBA smoothed", 65, 4096.0},
    {"VeSBA+", 47, 4096.0},
    {"VeSBA+ smoothed", 66, 4096.0},
    {"Angular velocity", 119, 4096.0},
    {"Analog", 8, 1.0},
    {"Analog smoothed", 141, 1.0},
    {"Geomag vectorial sum", 137, 4096.0},
    {"Geomag vectorial sum smoothed", 138, 4096.0},
    {"Pitch", 140, 500.0},
    {"Pitch smoothed", 67, 500.0},
    {"Roll", 61, 500.0},
    {"Roll smoothed", 68, 500.0},
    {"Heading", 133, 4096.0},
    {"Heading smoothed", 69, 4096.0},
    {"Longitude GPS", 79, 10000000.0},
    {"Latitude GPS", 80, 10000000.0},
    {"Altitude GPS", 81, 4096.0},
    {"Light level", 39, 4096.0},
};

inline std::span<const VisChannelRow> vis_channel_table() { return kVisChannelTable; }

}  // namespace zark
