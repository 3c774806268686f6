// The list of "Sonify channel:": each entry's name, channel and divisor.
#pragma once

#include <iterator>
#include <string_view>

namespace zark {

// One entry: the first four are the length of a vector of three channels (the
// one named and the next two), every other entry is one channel. Values are
// channel / divisor.
struct SoundChannelEntry {
    std::string_view name;
    int channel;
    double divisor;
    bool vector;
};

// Entries 42 to 47 carry the scale the channel catalogue gives their channel
// (divisor 0 marks them here).
inline constexpr SoundChannelEntry kSoundChannelList[] = {
    {"Accel vectorial sum", 0, 4096, true},
    {"Accel sm vectorial sum", 14, 4096, true},
    {"Geomag vectorial sum", 3, 4096, true},
    {"Geomag sm vectorial sum", 108, 4096, true},
    {"Accel X", 0, 4096, false},
    {"Accel X smoothed", 14, 4096, false},
    {"Accel Y", 1, 4096, false},
    {"Accel Y smoothed", 15, 4096, false},
    {"Accel Z", 2, 4096, false},
    {"Accel Z smoothed", 16, 4096, false},
    {"Geomag X", 3, 4096, false},
    {"Geomag X smoothed", 108, 4096, false},
    {"Geomag X Normalised", 73, 4096, false},
    {"Geomag X Median", 53, 4096, false},
    {"Geomag Y", 4, 4096, false},
    {"Geomag Y smoothed", 109, 4096, false},
    {"Geomag Y Normalised", 74, 4096, false},
    {"Geomag Y Median", 54, 4096, false},
    {"Geomag Z", 5, 1000, false},
    {"Geomag Z smoothed", 110, 4096, false},
    {"Geomag Z Normalised", 75, 4096, false},
    {"Geomag Z Median", 55, 4096, false},
    {"Temperature", 6, 4096, false},
    {"Pressure", 7, 4096, false},
    {"Pressure smoothed", 32, 4096, false},
    {"VeDBA", 9, 4096, false},
    {"VeDBA smoothed", 111, 4096, false},
    {"ODBA", 57, 4096, false},
    {"ODBA smoothed", 128, 4096, false},
    {"VeSBA", 28, 4096, false},
    {"VeSBA smoothed", 65, 4096, false},
    {"VeSBA+", 47, 4096, false},
    {"VeSBA+ smoothed", 66, 4096, false},
    {"Angular velocity", 119, 4096, false},
    {"Analog", 8, 4096, false},
    {"Analog smoothed", 141, 4096, false},
    {"Geomag vectorial sum", 137, 4096, false},
    {"Geomag vectorial sum sm", 138, 4096, false},
    {"Pitch", 140, 4096, false},
    {"Pitch smoothed", 67, 4096, false},
    {"Roll", 61, 4096, false},
    {"Roll smoothed", 68, 4096, false},
    {"Heading", 133, 0, false},
    {"Heading smoothed", 69, 0, false},
    {"Light level", 39, 0, false},
    {"Marked events", 87, 0, false},
    {"Activity", 146, 0, false},
    {"AAV", 114, 0, false},
};
static_assert(std::size(kSoundChannelList) == 48);

}  // namespace zark
