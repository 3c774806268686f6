// The wide running median's rank method and its row loop, included by the
// translation units that build it for each instruction set. Everything here
// has internal linkage, so each unit keeps its own copy compiled for its own
// instructions.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "channels/median_ranks.h"

namespace zark {
namespace {

// Space that grows to the largest size asked for, its values undefined until
// written. Defined here rather than taken from the standard library's
// containers, so that no out-of-line code is shared between the units built
// for different instruction sets.
template <typename T>
class Scratch {
public:
    T* take(std::size_t n) {
        if (n > size_) {
            data_.reset(new T[n]);
            size_ = n;
        }
        return data_.get();
    }
    T* zeroed(std::size_t n) {
        T* p = take(n);
        std::memset(p, 0, n * sizeof(T));
        return p;
    }
    T* data() const { return data_.get(); }

private:
    std::unique_ptr<T[]> data_;
    std::size_t size_ = 0;
};

// Space reused by the stretches of one block.
struct RankScratch {
    Scratch<std::uint64_t> keys, spare;
    Scratch<std::uint32_t> keys32, spare32;
    Scratch<std::uint32_t> counts;
    Scratch<std::int32_t> rank, sorted;
};

// The smallest and largest of v[0, m), m >= 1, written as plain reductions
// so that the compiler runs them over vector lanes.
std::pair<std::int32_t, std::int32_t> extremes(const std::int32_t* v, std::int64_t m) {
    std::int32_t lo = v[0], hi = v[0];
    for (std::int64_t j = 1; j < m; ++j) {
        lo = v[j] < lo ? v[j] : lo;
        hi = hi < v[j] ? v[j] : hi;
    }
    return {lo, hi};
}

// Sorts keys[0, count) (the value's offset from the smallest above
// `index_bits` bits holding the point) on the offset's low `spread_bits`
// bits, least significant digit first, and leaves the result in `keys`.
// Each digit is counted in four interleaved histograms, so that runs of
// equal digits (the high digits of a slowly moving signal) do not wait on
// one counter.
template <typename Key>
void sort_keys(Key*& keys, Key*& spare, std::size_t count, int index_bits, int spread_bits,
               Scratch<std::uint32_t>& counts) {
    constexpr int kWidest = 11;
    const int digits = (spread_bits + kWidest - 1) / kWidest;  // 0: all equal, already in order
    if (digits == 0) return;
    const int bits = (spread_bits + digits - 1) / digits;
    const std::size_t buckets = std::size_t{1} << bits;
    const Key mask = static_cast<Key>(buckets - 1);
    std::uint32_t* const all_counts = counts.zeroed(static_cast<std::size_t>(digits) * 4 * buckets);
    for (int d = 0; d < digits; ++d) {
        std::uint32_t* h = all_counts + static_cast<std::size_t>(d) * 4 * buckets;
        const int shift = index_bits + d * bits;
        std::size_t j = 0;
        for (; j + 4 <= count; j += 4)
            for (std::size_t q = 0; q < 4; ++q) ++h[q * buckets + ((keys[j + q] >> shift) & mask)];
        for (; j < count; ++j) ++h[(keys[j] >> shift) & mask];
        // Start of each bucket, in the first histogram.
        std::uint32_t start = 0;
        for (std::size_t c = 0; c < buckets; ++c) {
            const std::uint32_t n = h[c] + h[buckets + c] + h[2 * buckets + c] + h[3 * buckets + c];
            h[c] = start;
            start += n;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const Key key = keys[k];
            spare[h[(key >> shift) & mask]++] = key;
        }
        std::swap(keys, spare);
    }
}

// The values of a stretch of the row replaced by their ranks: rank[j] is the
// place of v[j] in the sorted stretch (equal values in the order of their
// points, so every rank is taken once) and sorted[r] the value of rank r.
// A least-significant-digit radix sort of the values less the smallest, over
// as few digits of at most 11 bits as the spread of the stretch needs (two
// for a slowly moving signal, three at most), on 32-bit keys when the spread
// and the point's place fit in them together.
void rank_values(const std::int32_t* v, std::int64_t m, RankScratch& s) {
    const auto count = static_cast<std::size_t>(m);
    // Plain names, not a structured binding: the lambda below captures them.
    const auto range = extremes(v, m);
    const std::int32_t lowest = range.first, highest = range.second;
    const auto spread = static_cast<std::uint32_t>(static_cast<std::int64_t>(highest) - lowest);
    const int spread_bits = static_cast<int>(std::bit_width(spread));
    const int index_bits = static_cast<int>(std::bit_width(count - 1));
    std::int32_t* rank = s.rank.take(count);
    std::int32_t* sorted = s.sorted.take(count);
    const auto offset = [&](std::size_t j) {
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(v[j]) - lowest);
    };
    if (spread_bits + index_bits <= 32) {
        std::uint32_t* keys = s.keys32.take(count);
        std::uint32_t* spare = s.spare32.take(count);
        for (std::size_t j = 0; j < count; ++j) keys[j] = (offset(j) << index_bits) | static_cast<std::uint32_t>(j);
        sort_keys(keys, spare, count, index_bits, spread_bits, s.counts);
        const std::uint32_t point_mask = (std::uint32_t{1} << index_bits) - 1;
        for (std::size_t p = 0; p < count; ++p) {
            sorted[p] = static_cast<std::int32_t>(static_cast<std::int64_t>(keys[p] >> index_bits) + lowest);
            rank[keys[p] & point_mask] = static_cast<std::int32_t>(p);
        }
        return;
    }
    // Offset from the smallest in the high 32 bits, the point in the low 32.
    std::uint64_t* keys = s.keys.take(count);
    std::uint64_t* spare = s.spare.take(count);
    for (std::size_t j = 0; j < count; ++j) keys[j] = (std::uint64_t{offset(j)} << 32) | j;
    sort_keys(keys, spare, count, 32, spread_bits, s.counts);
    for (std::size_t p = 0; p < count; ++p) {
        sorted[p] = static_cast<std::int32_t>(static_cast<std::int64_t>(keys[p] >> 32) + lowest);
        rank[static_cast<std::uint32_t>(keys[p])] = static_cast<std::int32_t>(p);
    }
}

// The ranks inside the window as bits, with a second level of one bit per
// word that may hold ranks, so the next or previous rank present is found by
// scanning a few words whatever the gap between two values. Every word with
// ranks is marked; a word emptied keeps its mark until a search passes it,
// which keeps the step that takes a rank out to one store. A rank's own word
// and its neighbour are looked at without a branch (the next rank present
// mostly lies there); an empty word at either end keeps that neighbour in
// the set.
class RankSet {
public:
    void clear(std::int64_t ranks) {
        const auto words = static_cast<std::size_t>(ranks / 64 + 3);
        words_ = word_space_.zeroed(words);
        summary_ = summary_space_.zeroed(words / 64 + 1);
    }
    void insert(std::int64_t r) {
        const std::size_t w = word(r);
        words_[w] |= std::uint64_t{1} << (r & 63);
        summary_[w >> 6] |= std::uint64_t{1} << (w & 63);
    }
    // The word's mark stays: a search that finds the word empty clears it.
    void erase(std::int64_t r) { words_[word(r)] &= ~(std::uint64_t{1} << (r & 63)); }
    // The smallest rank present above r; one must be.
    std::int64_t next_after(std::int64_t r) {
        const std::size_t w = word(r);
        const std::uint64_t above = (words_[w] >> (r & 63)) >> 1, after = words_[w + 1];
        const std::int64_t in_word = -static_cast<std::int64_t>(above != 0);
        const std::int64_t near = ((r + 1 + std::countr_zero(above)) & in_word) |
                                  ((first_rank(w + 1) + std::countr_zero(after)) & ~in_word);
        if ((above | after) != 0) return near;
        // Past the neighbour: the next non-empty word from the summary.
        const std::size_t from = w + 1;
        std::size_t s = from >> 6;
        std::uint64_t marks = (from & 63) == 63 ? 0 : summary_[s] & (~std::uint64_t{0} << ((from & 63) + 1));
        for (;;) {
            while (marks == 0) marks = summary_[++s];
            const std::size_t v = s * 64 + static_cast<std::size_t>(std::countr_zero(marks));
            if (words_[v] != 0) return first_rank(v) + std::countr_zero(words_[v]);
            const std::uint64_t mark = std::uint64_t{1} << (v & 63);
            summary_[s] &= ~mark;
            marks &= ~mark;
        }
    }
    // The k-th smallest rank present (from 0); there must be more than k.
    std::int64_t nth(std::int64_t k) const {
        std::size_t w = 1;
        for (; k >= std::popcount(words_[w]); ++w) k -= std::popcount(words_[w]);
        std::uint64_t bits = words_[w];
        for (; k > 0; --k) bits &= bits - 1;
        return first_rank(w) + std::countr_zero(bits);
    }
    // The largest rank present below r; one must be.
    std::int64_t previous_before(std::int64_t r) {
        const std::size_t w = word(r);
        const std::uint64_t below = (words_[w] << (63 - (r & 63))) << 1, before = words_[w - 1];
        const std::int64_t in_word = -static_cast<std::int64_t>(below != 0);
        const std::int64_t near = ((r - 1 - std::countl_zero(below)) & in_word) |
                                  ((first_rank(w - 1) + 63 - std::countl_zero(before)) & ~in_word);
        if ((below | before) != 0) return near;
        const std::size_t from = w - 1;
        std::size_t s = from >> 6;
        std::uint64_t marks = (from & 63) == 0 ? 0 : summary_[s] & (~std::uint64_t{0} >> (64 - (from & 63)));
        for (;;) {
            while (marks == 0) marks = summary_[--s];
            const std::size_t v = s * 64 + 63 - static_cast<std::size_t>(std::countl_zero(marks));
            if (words_[v] != 0) return first_rank(v) + 63 - std::countl_zero(words_[v]);
            const std::uint64_t mark = std::uint64_t{1} << (v & 63);
            summary_[s] &= ~mark;
            marks &= ~mark;
        }
    }

private:
    // Word 0 is the empty word below rank 0.
    static std::size_t word(std::int64_t r) { return static_cast<std::size_t>(r >> 6) + 1; }
    static std::int64_t first_rank(std::size_t w) { return (static_cast<std::int64_t>(w) - 1) * 64; }

    Scratch<std::uint64_t> word_space_, summary_space_;
    std::uint64_t* words_ = nullptr;
    std::uint64_t* summary_ = nullptr;
};

// dest[i] for i in [begin, end) from one window started at begin, half >= 2.
// The points the windows cover are ranked once; the window is then a set of
// ranks with the median's rank, half of them below it: a step moves one rank
// in and one out, which leaves half - 1, half or half + 1 below the median, and
// the median moves to the rank present next below or above it. With at least
// two ranks on either side of the median both neighbours exist, and both are
// found every step so that the choice is a selection, not a branch.
void median_over_stretch(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                         std::int32_t* dest, RankScratch& scratch, RankSet& window) {
    const std::int64_t w = 2 * half + 1, lo = begin - half, m = end - begin + 2 * half;
    rank_values(src + lo, m, scratch);
    const std::int32_t* rank = scratch.rank.data();  // rank[j - lo] for row point j
    const std::int32_t* sorted = scratch.sorted.data();
    window.clear(m);
    for (std::int64_t j = 0; j < w; ++j) window.insert(rank[j]);
    std::int64_t median = window.nth(half);
    dest[begin] = sorted[median];
    for (std::int64_t i = begin + 1; i < end; ++i) {
        const std::int64_t in = rank[i + half - lo], out = rank[i - half - 1 - lo];
        window.insert(in);
        window.erase(out);
        // +1: one more below the median than above it, so it moves down.
        // When the median itself leaves, its rank is gone and the new median
        // is its neighbour on the side the entering rank did not fall: both
        // searches work from a rank that is absent as from one present.
        // Which way it moves is a coin toss from step to step, so it is
        // worked out in arithmetic and masks that the compiler cannot make
        // into branches.
        const std::int64_t below = in < median, out_below = out < median, out_at = out == median;
        const std::int64_t shift = below - out_below + out_at * (below - 1);
        const std::int64_t up = window.next_after(median), down = window.previous_before(median);
        const std::int64_t to_down = -static_cast<std::int64_t>(shift > 0), to_up = -static_cast<std::int64_t>(shift < 0);
        median = (down & to_down) | (up & to_up) | (median & ~(to_down | to_up));
        dest[i] = sorted[median];
    }
}

// dest[i] for i in [begin, end) (all inside [half, n - half)), half >= 2, in
// stretches of a few thousand points (more for wide windows): the ranks of a
// short stretch sort in cache and lie close together, so the median moves
// within a word or two of bits. The fewer points a stretch holds, the fewer
// ranks lie between two of a narrow window's.
void median_over(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                 std::int32_t* dest) {
    const std::int64_t stretch = std::max<std::int64_t>(2048, 16 * half);
    RankScratch scratch;
    RankSet window;
    for (std::int64_t b = begin; b < end; b += stretch)
        median_over_stretch(src, half, b, std::min(end, b + stretch), dest, scratch, window);
}

}  // namespace
}  // namespace zark
