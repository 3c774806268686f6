// The network and row loop of the narrow running median, included by the
// translation units that build it for each vector width. Everything here has
// internal linkage, so each unit keeps its own copy compiled for its own
// instruction set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "channels/median_network.h"

namespace zark {
namespace {

// One step: the smaller of places `lo` and `hi` goes to `lo` and the larger to
// `hi`; a side whose value no later step reads is not written.
struct MinMax {
    int lo = 0, hi = 0;
    bool keep_min = false, keep_max = false;
};

template <int W>
struct MedianNetwork {
    MinMax steps[W * W] = {};
    int count = 0;
};

// Batcher's odd-even merge sort of W places (the places past W taken as
// larger than any value, so every step touching one is left out), then
// walked backwards from the middle place, keeping only the steps whose
// results reach it.
template <int W>
constexpr MedianNetwork<W> make_median_network() {
    MinMax all[W * W] = {};
    int total = 0;
    for (int p = 1; p < W; p <<= 1)
        for (int k = p; k >= 1; k >>= 1)
            for (int j = k % p; j + k < W; j += 2 * k)
                for (int i = 0; i < k && i + j + k < W; ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p)) all[total++] = {i + j, i + j + k, true, true};
    bool read_later[W] = {};
    read_later[W / 2] = true;
    MinMax kept[W * W] = {};
    int count = 0;
    for (int s = total - 1; s >= 0; --s) {
        MinMax c = all[s];
        c.keep_min = read_later[c.lo];
        c.keep_max = read_later[c.hi];
        if (!c.keep_min && !c.keep_max) continue;
        read_later[c.lo] = read_later[c.hi] = true;
        kept[count++] = c;
    }
    MedianNetwork<W> net;
    for (int s = 0; s < count; ++s) net.steps[s] = kept[count - 1 - s];
    net.count = count;
    return net;
}

template <int W>
inline constexpr MedianNetwork<W> kMedianNetwork = make_median_network<W>();

template <typename V>
inline V smaller(V a, V b) { return a < b ? a : b; }
template <typename V>
inline V larger(V a, V b) { return a < b ? b : a; }

template <MinMax c, typename V>
inline void apply_step(V* x) {
    const V a = x[c.lo], b = x[c.hi];
    if constexpr (c.keep_min) x[c.lo] = smaller(a, b);
    if constexpr (c.keep_max) x[c.hi] = larger(a, b);
}

template <int W, typename V, std::size_t... S>
inline void apply_network(V* x, std::index_sequence<S...>) {
    (apply_step<kMedianNetwork<W>.steps[S]>(x), ...);
}

// x[k] from the L points from p + k on, for every k, each read straight into
// its register (a loop of copies is left as stores to memory that the
// network then reads back whole, which waits on the stores).
template <typename V, std::size_t... K>
inline void load_lanes(V* x, const std::int32_t* p, std::index_sequence<K...>) {
    ((__builtin_memcpy(&x[K], p + K, sizeof(V))), ...);
}

// dest[i] for i in [begin, end), L points at a time in the lanes of V and the
// last few one at a time.
template <int H, typename V, int L>
void network_rows(const std::int32_t* src, std::int64_t begin, std::int64_t end, std::int32_t* dest) {
    constexpr int W = 2 * H + 1;
    constexpr auto steps = std::make_index_sequence<static_cast<std::size_t>(kMedianNetwork<W>.count)>();
    std::int64_t i = begin;
    for (; i + L <= end; i += L) {
        V x[W];
        load_lanes(x, src + i - H, std::make_index_sequence<W>());
        apply_network<W>(x, steps);
        __builtin_memcpy(dest + i, &x[H], sizeof(V));
    }
    for (; i < end; ++i) {
        std::int32_t x[W];
        for (int k = 0; k < W; ++k) x[k] = src[i - H + k];
        apply_network<W>(x, steps);
        dest[i] = x[H];
    }
}

using RowsFn = void (*)(const std::int32_t*, std::int64_t, std::int64_t, std::int32_t*);

// The row loop of every half from 2 to kNetworkWidestHalf, indexed by half - 2.
template <typename V, int L, std::size_t... H>
constexpr auto rows_table(std::index_sequence<H...>) {
    return std::array<RowsFn, sizeof...(H)>{&network_rows<static_cast<int>(H) + 2, V, L>...};
}

// Eight points at a time: one 256-bit register where the unit is built for
// them, a pair of the basic 128-bit ones otherwise.
using Lanes = std::int32_t __attribute__((vector_size(32)));
constexpr auto kRowsByHalf =
    rows_table<Lanes, 8>(std::make_index_sequence<static_cast<std::size_t>(kNetworkWidestHalf - 1)>());

void network_rows_of_half(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                          std::int32_t* dest) {
    kRowsByHalf[static_cast<std::size_t>(half - 2)](src, begin, end, dest);
}

}  // namespace
}  // namespace zark
