// Ratios of a measured piece of work to its baseline, taken from paired runs
// alternated in one process: each round times the baseline and the work back
// to back (the order swapped every round, so a drift of the machine's load
// falls on both alike) and keeps that round's ratio. The figures are the
// median, lowest and highest of the rounds' ratios, never a ratio of best
// times taken apart.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace zark::bench {

struct PairedRatio {
    double median = 0, low = 0, high = 0;  // of the rounds' ratios work / baseline
    double work_s = 0, base_s = 0;         // median seconds of the work and of the baseline
    int rounds = 0;
};

inline double median_of(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// `work` and `base` each run once per call and return the seconds they
// measured (so either can leave its own set-up out of the time).
template <typename Work, typename Base>
PairedRatio paired_ratio(int rounds, Work&& work, Base&& base) {
    std::vector<double> ratios, works, bases;
    for (int r = 0; r < rounds; ++r) {
        double w = 0, b = 0;
        if (r % 2 == 0) {
            b = base();
            w = work();
        } else {
            w = work();
            b = base();
        }
        works.push_back(w);
        bases.push_back(b);
        if (b > 0) ratios.push_back(w / b);
    }
    PairedRatio p;
    p.rounds = rounds;
    p.work_s = median_of(works);
    p.base_s = median_of(bases);
    if (!ratios.empty()) {
        p.median = median_of(ratios);
        p.low = *std::min_element(ratios.begin(), ratios.end());
        p.high = *std::max_element(ratios.begin(), ratios.end());
    }
    return p;
}

// Counters `name` (the median ratio), `name`_low and `name`_high, and the
// median milliseconds of both sides as `name`_ms and `name`_base_ms.
inline void put_ratio(benchmark::State& state, const std::string& name, const PairedRatio& p) {
    state.counters[name] = p.median;
    state.counters[name + "_low"] = p.low;
    state.counters[name + "_high"] = p.high;
    state.counters[name + "_ms"] = p.work_s * 1e3;
    state.counters[name + "_base_ms"] = p.base_s * 1e3;
}

// The same for pairs taken inside a benchmark's own loop, one per iteration:
// base_first() says whether this round's baseline runs before the work
// (alternating from round to round), add() keeps the round's ratio, and
// put() gives `name` (the median ratio), `name`_low and `name`_high.
struct RoundRatios {
    std::vector<double> ratios;
    int rounds = 0;
    bool base_first() const { return rounds % 2 == 0; }
    void add(double work, double base) {
        ++rounds;
        if (base > 0) ratios.push_back(work / base);
    }
    void put(benchmark::State& state, const std::string& name) const {
        if (ratios.empty()) return;
        state.counters[name] = median_of(ratios);
        state.counters[name + "_low"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters[name + "_high"] = *std::max_element(ratios.begin(), ratios.end());
    }
};

// Seconds since `t0`.
inline double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace zark::bench
