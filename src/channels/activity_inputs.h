// The input lists of PPAM (64 entries) and the variance (55 entries), in
// the order their combo boxes show them.
#pragma once

#include <array>
#include <string_view>

namespace zark {

// One input: a channel over a divisor, or (codes 200 to 203) the vector
// length of channels 0-2, 14-16, 3-5, 108-110 over the divisor.
struct ActivityInput {
    std::string_view name;
    int code;
    double divisor;
};

// Entries shared by both lists: the four vector lengths and the single channels.
#define ZARK_ACTIVITY_COMMON                                                                                        \
    {"Accel vectorial sum", 200, 4096}, {"Accel sm vectorial sum", 201, 4096}, {"Geomag vectorial sum", 202, 4096}, \
        {"Geomag sm vectorial sum", 203, 4096}, {"Accel X", 0, 4096}, {"Accel X smoothed", 14, 4096},             \
        {"Accel Y", 1, 4096}, {"Accel Y smoothed", 15, 4096}, {"Accel Z", 2, 4096}, {"Accel Z smoothed", 16, 4096}, \
        {"Geomag X", 3, 4096}, {"Geomag X smoothed", 108, 4096}, {"Geomag X Normalised", 73, 4096},               \
        {"Geomag X Median", 53, 4096}, {"Geomag Y", 4, 4096}, {"Geomag Y smoothed", 109, 4096},                   \
        {"Geomag Y Normalised", 74, 4096}, {"Geomag Y Median", 54, 4096}, {"Geomag Z", 5, 4096},                  \
        {"Geomag Z smoothed", 110, 4096}, {"Geomag Z Normalised", 75, 4096}, {"Geomag Z Median", 55, 4096},       \
        {"Temperature", 6, 100}, {"Pressure", 7, 100000}, {"Pressure smoothed", 32, 100000}, {"VeDBA", 9, 4096},   \
        {"VeDBA smoothed", 111, 4096}, {"ODBA", 57, 4096}, {"ODBA smoothed", 128, 4096}, {"VeSBA", 28, 4096},      \
        {"VeSBA smoothed", 65, 4096}, {"VeSBA+", 47, 4096}, {"VeSBA+ smoothed", 66, 4096},                         \
        {"Angular velocity", 119, 4096}, {"Analog", 8, 1}, {"Analog smoothed", 141, 1},                            \
        {"Geomag vectorial sum", 137, 4096}, {"Geomag vectorial sum sm", 138, 4096}, {"Pitch", 140, 500},          \
        {"Pitch smoothed", 67, 500}, {"Roll", 61, 500}, {"Roll smoothed", 68, 500}, {"Heading", 133, 4096},        \
        {"Heading smoothed", 69, 4096}, {"Longitude GPS", 79, 10000000}, {"Latitude GPS", 80, 10000000},          \
        {"Altitude GPS", 81, 4096}, {"Light level", 39, 1}

inline constexpr std::array<ActivityInput, 64> kPpamInputs{{
    ZARK_ACTIVITY_COMMON,
    {"Marked events", 87, 1}, {"Second", 10, 1}, {"Minute", 11, 1}, {"Hour", 12, 1}, {"Activity", 146, 4096},
    {"AAV", 114, 4096}, {"GPS mean velocity", 154, 4096}, {"GPS fix second", 18, 4096}, {"GPS instance", 19, 1},
    {"Bitwise", 161, 1}, {"Gyro X", 163, 4096}, {"Gyro Y", 164, 4096}, {"Gyro Z", 165, 4096},
    {"Euler Orientation X", 166, 4096}, {"Euler Orientation Y", 167, 4096}, {"Euler Orientation Z", 168, 4096},
}};

inline constexpr std::array<ActivityInput, 55> kVarianceInputs{{
    ZARK_ACTIVITY_COMMON,
    {"PPAM", 162, 4096}, {"Gyro X", 163, 4096}, {"Gyro Y", 164, 4096}, {"Gyro Z", 165, 4096},
    {"Euler Orient X", 166, 4096}, {"Euler Orient Y", 167, 4096}, {"Euler Orient Z", 168, 4096},
}};
#undef ZARK_ACTIVITY_COMMON

// The names of a list, for its combo box.
template <std::size_t N>
constexpr std::array<std::string_view, N> activity_input_names(const std::array<ActivityInput, N>& list) {
    std::array<std::string_view, N> names{};
    for (std::size_t i = 0; i < N; ++i) names[i] = list[i].name;
    return names;
}

}  // namespace zark
