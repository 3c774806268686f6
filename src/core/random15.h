// A 15-bit pseudo-random generator (values 0 to 32767). Each purpose that
// draws random numbers owns one engine, seeded where the system seeds it, so a
// seed gives the same sequence every run.
#pragma once

#include <cstdint>

namespace zark {

class Random15 {
public:
    static constexpr int max_value = 32767;

    explicit Random15(std::uint32_t seed = 1) : state_(seed) {}
    void seed(std::uint32_t s) { state_ = s; }

    int next() {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ / 65536u) % 32768u);
    }
    // A value in [0, 1].
    double unit() { return next() / double(max_value); }

private:
    std::uint32_t state_;
};

}  // namespace zark
