#include "channels/median_filter.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "core/point_blocks.h"
#include "core/text_number.h"

namespace zark {

MedianWindow median_window_from_text(std::string_view text) {
    // A width past a million points would only clear the row (no split is
    // that long), so it is capped there; the window keeps its places in 32 bits.
    constexpr std::int64_t kWidest = 1000001;
    const auto typed = parse_integer(text);
    std::int64_t w = typed ? std::clamp<std::int64_t>(*typed, 1, kWidest) : 7;
    if (w % 2 == 0) ++w;
    return {static_cast<int>(w), std::to_string(w)};
}

namespace {

// Space reused by the stretches of one block.
struct RankScratch {
    std::vector<std::uint64_t> keys, spare;
    std::vector<std::int32_t> rank, sorted;
};

// The values of a stretch of the row replaced by their ranks: rank[j] is the
// place of v[j] in the sorted stretch (equal values in the order of their
// points, so every rank is taken once) and sorted[r] the value of rank r.
// A least-significant-digit radix sort of the values less the smallest, over
// as many 11-bit digits as the spread of the stretch needs (two for a slowly
// moving signal, three at most).
void rank_values(const std::int32_t* v, std::int64_t m, RankScratch& s) {
    constexpr int kBits = 11;
    constexpr std::size_t kBuckets = std::size_t{1} << kBits;
    const auto count = static_cast<std::size_t>(m);
    const auto [lowest, highest] = std::minmax_element(v, v + m);
    const auto spread = static_cast<std::uint32_t>(static_cast<std::int64_t>(*highest) - *lowest);
    const int digits = (static_cast<int>(std::bit_width(spread)) + kBits - 1) / kBits;  // 0: all equal, in order
    // Offset from the smallest in the high 32 bits, the point in the low 32.
    s.keys.resize(count);
    s.spare.resize(count);
    std::uint64_t* keys = s.keys.data();
    std::uint64_t* spare = s.spare.data();
    std::int64_t histogram[3][kBuckets] = {};
    for (std::size_t j = 0; j < count; ++j) {
        const auto key = static_cast<std::uint32_t>(static_cast<std::int64_t>(v[j]) - *lowest);
        keys[j] = (std::uint64_t{key} << 32) | j;
        for (int d = 0; d < digits; ++d) ++histogram[d][(key >> (d * kBits)) & (kBuckets - 1)];
    }
    for (int d = 0; d < digits; ++d) {
        std::int64_t start = 0;
        for (std::int64_t& h : histogram[d]) {
            const std::int64_t c = h;
            h = start;
            start += c;
        }
        const int shift = 32 + d * kBits;
        for (std::size_t j = 0; j < count; ++j) {
            const std::uint64_t k = keys[j];
            spare[histogram[d][(k >> shift) & (kBuckets - 1)]++] = k;
        }
        std::swap(keys, spare);
    }
    s.rank.resize(count);
    s.sorted.resize(count);
    for (std::size_t p = 0; p < count; ++p) {
        s.sorted[p] = static_cast<std::int32_t>(static_cast<std::int64_t>(keys[p] >> 32) + *lowest);
        s.rank[static_cast<std::uint32_t>(keys[p])] = static_cast<std::int32_t>(p);
    }
}

// The ranks inside the window as bits, with a second level of one bit per
// non-empty word, so the next or previous rank present is found by scanning
// at most a few words whatever the gap between two values.
class RankSet {
public:
    void clear(std::int64_t ranks) {
        words_.assign(static_cast<std::size_t>(ranks / 64 + 1), 0);
        summary_.assign(words_.size() / 64 + 1, 0);
    }
    void insert(std::int64_t r) {
        const auto w = static_cast<std::size_t>(r >> 6);
        words_[w] |= std::uint64_t{1} << (r & 63);
        summary_[w >> 6] |= std::uint64_t{1} << (w & 63);
    }
    void erase(std::int64_t r) {
        const auto w = static_cast<std::size_t>(r >> 6);
        words_[w] &= ~(std::uint64_t{1} << (r & 63));
        const std::uint64_t mark = std::uint64_t{1} << (w & 63);
        summary_[w >> 6] = (summary_[w >> 6] & ~mark) | (words_[w] != 0 ? mark : 0);
    }
    // The smallest rank present above r; one must be.
    std::int64_t next_after(std::int64_t r) const {
        auto w = static_cast<std::size_t>(r >> 6);
        const int bit = static_cast<int>(r & 63);
        const std::uint64_t here = bit == 63 ? 0 : words_[w] & (~std::uint64_t{0} << (bit + 1));
        if (here != 0) return static_cast<std::int64_t>(w * 64) + std::countr_zero(here);
        std::size_t s = w >> 6;
        std::uint64_t marks = (w & 63) == 63 ? 0 : summary_[s] & (~std::uint64_t{0} << ((w & 63) + 1));
        while (marks == 0) marks = summary_[++s];
        w = s * 64 + static_cast<std::size_t>(std::countr_zero(marks));
        return static_cast<std::int64_t>(w * 64) + std::countr_zero(words_[w]);
    }
    // The largest rank present below r; one must be.
    std::int64_t previous_before(std::int64_t r) const {
        auto w = static_cast<std::size_t>(r >> 6);
        const int bit = static_cast<int>(r & 63);
        const std::uint64_t here = bit == 0 ? 0 : words_[w] & (~std::uint64_t{0} >> (64 - bit));
        if (here != 0) return static_cast<std::int64_t>(w * 64) + 63 - std::countl_zero(here);
        std::size_t s = w >> 6;
        std::uint64_t marks = (w & 63) == 0 ? 0 : summary_[s] & (~std::uint64_t{0} >> (64 - (w & 63)));
        while (marks == 0) marks = summary_[--s];
        w = s * 64 + 63 - static_cast<std::size_t>(std::countl_zero(marks));
        return static_cast<std::int64_t>(w * 64) + 63 - std::countl_zero(words_[w]);
    }

private:
    std::vector<std::uint64_t> words_, summary_;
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
    std::vector<std::int32_t> first(rank, rank + w);
    for (const std::int32_t r : first) window.insert(r);
    std::nth_element(first.begin(), first.begin() + half, first.end());
    std::int64_t median = first[static_cast<std::size_t>(half)];
    dest[begin] = sorted[median];
    for (std::int64_t i = begin + 1; i < end; ++i) {
        const std::int64_t in = rank[i + half - lo], out = rank[i - half - 1 - lo];
        window.insert(in);
        window.erase(out);
        // +1: one more below the median than above it, so it moves down.
        const int shift = (in < median ? 1 : 0) - (out < median ? 1 : 0);
        if (out == median) median = window.next_after(median);  // as many below as before
        const std::int64_t up = window.next_after(median), down = window.previous_before(median);
        median = shift > 0 ? down : shift < 0 ? up : median;
        dest[i] = sorted[median];
    }
}

// dest[i] for i in [begin, end) (all inside [half, n - half)), half >= 2, in
// stretches of a few thousand points (more for wide windows): the ranks of a
// short stretch sort in cache and lie close together, so the median moves
// within a word or two of bits.
void median_over(const std::int32_t* src, std::int64_t half, std::int64_t begin, std::int64_t end,
                 std::int32_t* dest) {
    const std::int64_t stretch = std::max<std::int64_t>(8192, 16 * half);
    RankScratch scratch;
    RankSet window;
    for (std::int64_t b = begin; b < end; b += stretch)
        median_over_stretch(src, half, b, std::min(end, b + stretch), dest, scratch, window);
}

// Width 3: the middle of three values, no window kept.
void median_of_three(const std::int32_t* src, std::int64_t begin, std::int64_t end, std::int32_t* dest) {
    for (std::int64_t i = begin; i < end; ++i) {
        const std::int32_t a = src[i - 1], b = src[i], c = src[i + 1];
        dest[i] = std::max(std::min(a, b), std::min(std::max(a, b), c));
    }
}

}  // namespace

void running_median(const std::int32_t* src, std::int64_t n, int width, std::int32_t* dest, int blocks) {
    if (n <= 0) return;
    const std::int64_t half = std::max(width, 1) / 2;
    const std::int64_t w = 2 * half + 1;
    if (w > n) {
        std::fill(dest, dest + n, 0);
        return;
    }
    std::fill(dest, dest + half, 0);
    std::fill(dest + n - half, dest + n, 0);
    const std::int64_t first = half, last = n - half;  // computed points: [first, last)
    auto body = [&](std::int64_t b, std::int64_t e) {
        if (half == 0) std::copy(src + b, src + e, dest + b);
        else if (half == 1) median_of_three(src, b, e, dest);
        else median_over(src, half, b, e, dest);
    };
    if (blocks <= 0) {
        for_point_blocks(first, last, kPointsPerThread, body);
        return;
    }
    const std::int64_t total = last - first;
    const int chunks = static_cast<int>(std::clamp<std::int64_t>(blocks, 1, total));
    run_chunks(chunks, [&](int c) {
        body(first + chunk_begin(total, chunks, c), first + chunk_begin(total, chunks, c + 1));
    });
}

}  // namespace zark
