// The input lists of PPAM (64 entries) and the variance (55 entries), in
// the order their combo boxes show them. Both start with entries 0 to 47 of
// the differential source table (the same names, codes and divisors), read
// from that table so the lists cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "channels/differentials.h"

namespace zark {

// One input: a channel over a divisor, or (codes 200 to 203) the vector
// length of channels 0-2, 14-16, 3-5, 108-110 over the divisor.
struct ActivityInput {
    std::string_view name;
    int code;
    double divisor;
};

// Entries 0 to 47 of the differential source table are shared by both lists.
inline constexpr std::size_t kSharedActivityInputs = 48;

namespace detail {
template <std::size_t N, std::size_t M>
constexpr std::array<ActivityInput, N> shared_then(const std::array<ActivityInput, M>& tail) {
    static_assert(N == kSharedActivityInputs + M);
    std::array<ActivityInput, N> out{};
    for (std::size_t i = 0; i < kSharedActivityInputs; ++i)
        out[i] = {kDifferentialSources[i].name, kDifferentialSources[i].code,
                  static_cast<double>(kDifferentialSources[i].divisor)};
    for (std::size_t i = 0; i < M; ++i) out[kSharedActivityInputs + i] = tail[i];
    return out;
}
}  // namespace detail

inline constexpr std::array<ActivityInput, 64> kPpamInputs = detail::shared_then<64>(std::array<ActivityInput, 16>{{
    {"Marked events", 87, 1}, {"Second", 10, 1}, {"Minute", 11, 1}, {"Hour", 12, 1}, {"Activity", 146, 4096},
    {"AAV", 114, 4096}, {"GPS mean velocity", 154, 4096}, {"GPS fix second", 18, 4096}, {"GPS instance", 19, 1},
    {"Bitwise", 161, 1}, {"Gyro X", 163, 4096}, {"Gyro Y", 164, 4096}, {"Gyro Z", 165, 4096},
    {"Euler Orientation X", 166, 4096}, {"Euler Orientation Y", 167, 4096}, {"Euler Orientation Z", 168, 4096},
}});

inline constexpr std::array<ActivityInput, 55> kVarianceInputs = detail::shared_then<55>(std::array<ActivityInput, 7>{{
    {"PPAM", 162, 4096}, {"Gyro X", 163, 4096}, {"Gyro Y", 164, 4096}, {"Gyro Z", 165, 4096},
    {"Euler Orient X", 166, 4096}, {"Euler Orient Y", 167, 4096}, {"Euler Orient Z", 168, 4096},
}});

// The names of a list, for its combo box.
template <std::size_t N>
constexpr std::array<std::string_view, N> activity_input_names(const std::array<ActivityInput, N>& list) {
    std::array<std::string_view, N> names{};
    for (std::size_t i = 0; i < N; ++i) names[i] = list[i].name;
    return names;
}

}  // namespace zark
