#include "core/smoothing.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/point_blocks.h"
#include "core/smoothing_lanes.h"
#include "core/smoothing_lanes_block.h"

namespace zark {
namespace {

struct Window {
    int width;          // divisor
    std::int64_t back;  // points before i
    std::int64_t ahead; // points after i
    std::int64_t half;  // w / 2: first computed point and number of points left at each end
};

Window window_for(int width, int passes) {
    int w = std::max(width, 1);
    if (w % 2 == 0 && passes > 1) ++w;
    const std::int64_t half = w / 2;
    return Window{w, half, (w % 2 == 0) ? half - 1 : half, half};
}

// The sliding window from point `from` on: dest[i] = sum(read(i-back ..
// i+ahead)) / width for every i in [from, last), `sum` holding the window sum
// of point from - 1.
template <typename T, typename Sum, typename Divide, typename Read>
void slide(T* dest, std::int64_t from, std::int64_t last, const Window& w, Divide divide, Read read, Sum sum) {
    for (std::int64_t i = from; i < last; ++i) {
        sum += read(i + w.ahead);
        sum -= read(i - 1 - w.back);
        dest[i] = divide(sum, w.width);
    }
}

// The window sum of point i, added up afresh.
template <typename Sum, typename Read>
Sum window_sum(std::int64_t i, const Window& w, Read read) {
    Sum sum = 0;
    for (std::int64_t k = i - w.back; k <= i + w.ahead; ++k) sum += read(k);
    return sum;
}

// One pass of the sliding window: dest[i] = sum(scratch[i-back .. i+ahead]) / width
// for every i in [first, last).
// `read(k)` gives the value at k (by default scratch[k] itself).
template <typename T, typename Sum, typename Divide, typename Read>
void one_pass_read(T* dest, std::int64_t first, std::int64_t last, const Window& w, Divide divide, Read read) {
    if (first >= last) return;
    const Sum sum = window_sum<Sum>(first, w, read);
    dest[first] = divide(sum, w.width);
    slide<T, Sum>(dest, first + 1, last, w, divide, read, sum);
}
template <typename T, typename Sum, typename Divide>
void one_pass(const T* scratch, T* dest, std::int64_t first, std::int64_t last, const Window& w, Divide divide) {
    one_pass_read<T, Sum>(dest, first, last, w, divide, [scratch](std::int64_t k) { return scratch[k]; });
}

// v - offset held to the 32-bit range.
std::int32_t less_offset(std::int32_t v, std::int64_t offset) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v - offset, INT32_MIN, INT32_MAX));
}

// Window sums divided by the width, truncated toward zero, as a multiply by
// the width's reciprocal and a correction of at most one instead of a 64-bit
// division per point. A sum of `width` 32-bit values is below 2^31 x width in
// size; for widths up to 2^21 it is an exact double, and the product with the
// rounded reciprocal is within 2^-20 of the true quotient, so truncating it
// gives the quotient or a neighbour, which the remainder then tells apart.
class WidthDivision {
public:
    explicit WidthDivision(int width) : width_(width), reciprocal_(1.0 / width) {}
    bool exact() const { return width_ >= 1 && width_ <= (1 << 21); }
    double reciprocal() const { return reciprocal_; }
    std::int32_t quotient(std::int64_t sum) const {
        std::int64_t q = static_cast<std::int64_t>(static_cast<double>(sum) * reciprocal_);
        const std::int64_t r = sum - q * width_;
        // The remainder of a truncating division has the sign of the sum and
        // is smaller than the width.
        q += sum >= 0 ? static_cast<std::int64_t>(r >= width_) - static_cast<std::int64_t>(r < 0)
                      : static_cast<std::int64_t>(r > 0) - static_cast<std::int64_t>(r <= -width_);
        return static_cast<std::int32_t>(q);
    }

private:
    std::int64_t width_;
    double reciprocal_;
};

// The pass over vector registers the processor has, at most as wide as
// `lanes` asks (none for the basic level).
using LanesPass = std::int64_t (*)(const LanePass&, std::int64_t, std::int64_t, std::int64_t&);
LanesPass lanes_pass(SmoothingLanes lanes) {
    static const bool registers_256 = __builtin_cpu_supports("avx2");
    static const bool registers_512 = __builtin_cpu_supports("avx512f");
    if (lanes == SmoothingLanes::widest && registers_512) return moving_average_lanes_512;
    if (lanes != SmoothingLanes::basic && registers_256) return moving_average_lanes_256;
    return nullptr;
}

// The integer pass over points [first, last) from `in` into `out`, each
// value read less `offset` (held to the 32-bit range). For widths whose
// quotients the reciprocal gives, the points after the first go through
// vector registers where the processor has them, the last few (less than a
// register's worth) one at a time.
void int_pass(const std::int32_t* in, std::int64_t offset, std::int32_t* out, std::int64_t first, std::int64_t last,
              const Window& w, const WidthDivision& by_width, SmoothingLanes lanes = SmoothingLanes::widest) {
    if (first >= last) return;
    const auto divide = [](std::int64_t sum, int width) { return static_cast<std::int32_t>(sum / width); };
    const auto divide_fast = [&by_width](std::int64_t sum, int) { return by_width.quotient(sum); };
    const auto plain = [in](std::int64_t k) { return in[k]; };
    const auto less = [in, offset](std::int64_t k) { return less_offset(in[k], offset); };
    if (!by_width.exact()) {
        if (offset != 0) one_pass_read<std::int32_t, std::int64_t>(out, first, last, w, divide, less);
        else one_pass_read<std::int32_t, std::int64_t>(out, first, last, w, divide, plain);
        return;
    }
    std::int64_t sum = offset != 0 ? window_sum<std::int64_t>(first, w, less) : window_sum<std::int64_t>(first, w, plain);
    out[first] = by_width.quotient(sum);
    std::int64_t i = first + 1;
    if (const LanesPass pass = lanes_pass(lanes)) {
        const LanePass window{in,
                              out,
                              w.back,
                              w.ahead,
                              static_cast<double>(std::clamp(offset, -kLargestOffset, kLargestOffset)),
                              offset != 0,
                              static_cast<double>(w.width),
                              by_width.reciprocal()};
        i = pass(window, i, last, sum);
    }
    if (offset != 0) slide<std::int32_t, std::int64_t>(out, i, last, w, divide_fast, less, sum);
    else slide<std::int32_t, std::int64_t>(out, i, last, w, divide_fast, plain, sum);
}

// Whether two stretches [start, stop) of rows share memory.
bool overlap(const std::int32_t* a, const std::int32_t* b, std::int64_t start, std::int64_t stop) {
    const auto at = [](const std::int32_t* row, std::int64_t i) { return reinterpret_cast<std::uintptr_t>(row + i); };
    return at(a, start) < at(b, stop) && at(b, start) < at(a, stop);
}

// Copies [begin, end) of one row into another, a block per thread.
void copy_points(const std::int32_t* from, std::int32_t* to, std::int64_t begin, std::int64_t end) {
    for_point_blocks(begin, end, kPointsPerThread * 4, [&](std::int64_t b, std::int64_t e) {
        std::memcpy(to + b, from + b, static_cast<std::size_t>(e - b) * sizeof(std::int32_t));
    });
}

// Fills [begin, end) of a row with zeros, a block per thread.
void clear_points(std::int32_t* row, std::int64_t begin, std::int64_t end) {
    for_point_blocks(begin, end, kPointsPerThread * 4,
                     [&](std::int64_t b, std::int64_t e) { std::fill(row + b, row + e, 0); });
}

// The integer moving average. Its window sums are exact, so a block of
// points starts its own sum and the blocks run on threads. The passes take
// turns between `scratch` and `dest` so that the last one writes `dest`: with
// an even number of passes the first writes `scratch`, so it reads `src`
// itself even where that shares memory with `dest` (the second pass, the
// first to write `dest`, comes after it); with an odd number a source that
// shares memory with `dest` is first copied into `scratch`.
// The first pass reads each source value less `offset` (held to the 32-bit
// range); the later passes read the previous pass's output as it stands.
void smooth_exact(const std::int32_t* src, std::int64_t offset, std::int64_t start, std::int64_t stop, int passes,
                  const Window& w, std::int32_t* dest, std::int32_t* scratch) {
    const std::int64_t first = start + w.half;
    const std::int64_t last = stop - w.half;
    if (passes <= 0 || first >= last) {
        clear_points(dest, start, stop);
        return;
    }
    if (passes % 2 == 1 && overlap(src, dest, start, stop)) {
        if (offset == 0) {
            copy_points(src, scratch, start, stop);
        } else {
            for_point_blocks(start, stop, kPointsPerThread * 4, [&](std::int64_t b, std::int64_t e) {
                for (std::int64_t i = b; i < e; ++i) scratch[i] = less_offset(src[i], offset);
            });
            offset = 0;
        }
        src = scratch;
    }
    const WidthDivision by_width(w.width);
    const std::int32_t* in = src;
    for (int p = 0; p < passes; ++p) {
        std::int32_t* out = (passes - 1 - p) % 2 == 0 ? dest : scratch;
        // Points within half a window of either end are 0 in every pass's output.
        clear_points(out, start, first);
        clear_points(out, last, stop);
        const std::int64_t less = p == 0 ? offset : 0;
        for_point_blocks(first, last, kPointsPerThread,
                         [&](std::int64_t b, std::int64_t e) { int_pass(in, less, out, b, e, w, by_width); });
        in = out;
    }
}

// The floating-point moving average: its sums depend on the order of the
// additions, so each pass slides one sum along the whole row.
template <typename T, typename Sum, typename Divide>
void smooth(const T* src, std::int64_t start, std::int64_t stop, int passes, int width, T* dest, T* scratch,
            std::int64_t row_length, bool clear_dest, Divide divide) {
    if (!src || !dest || !scratch || stop <= start || start < 0) return;
    stop = std::min(stop, row_length);
    const Window w = window_for(width, passes);
    std::memcpy(scratch + start, src + start, static_cast<std::size_t>(stop - start) * sizeof(T));
    if (clear_dest) std::fill(dest + start, dest + stop, T{});
    const std::int64_t first = start + w.half;
    const std::int64_t last = stop - w.half;
    for (int p = 0; p < passes; ++p) {
        one_pass<T, Sum>(scratch, dest, first, last, w, divide);
        // The next pass's input.
        if (p + 1 < passes) std::memcpy(scratch, dest, static_cast<std::size_t>(row_length) * sizeof(T));
    }
}

}  // namespace

void channel_smooth_int(const std::int32_t* src, std::int64_t start, std::int64_t stop, int passes, int width,
                        std::int32_t* dest, std::int32_t* scratch, std::int64_t row_length) {
    if (!src || !dest || !scratch || stop <= start || start < 0) return;
    smooth_exact(src, 0, start, std::min(stop, row_length), passes, window_for(width, passes), dest, scratch);
}

void channel_smooth_int_rows(std::span<const SmoothedRow> rows, std::int64_t start, std::int64_t stop,
                             std::int32_t* scratch, std::int64_t row_length) {
    if (!scratch || stop <= start || start < 0) return;
    stop = std::min(stop, row_length);
    // Rows of one pass that do not read their own destination run in the
    // same turn of the threads, a stretch of points of every such row at a
    // time; the others one after another. When a row reads another's
    // destination, all run one after another in their order.
    bool chained = false;
    for (const SmoothedRow& r : rows)
        for (const SmoothedRow& o : rows)
            if (&r != &o && r.src && r.dest && o.src && o.dest && overlap(r.src, o.dest, start, stop)) chained = true;
    std::vector<SmoothedRow> together;
    for (const SmoothedRow& r : rows) {
        if (!r.src || !r.dest) continue;
        const Window w = window_for(r.width, r.passes);
        if (!chained && r.passes == 1 && start + w.half < stop - w.half && !overlap(r.src, r.dest, start, stop))
            together.push_back(r);
        else
            smooth_exact(r.src, r.offset, start, stop, r.passes, w, r.dest, scratch);
    }
    if (together.empty()) return;
    for (const SmoothedRow& r : together) {
        // Points within half a window of either end are 0.
        const Window w = window_for(r.width, r.passes);
        clear_points(r.dest, start, start + w.half);
        clear_points(r.dest, stop - w.half, stop);
    }
    for_point_pieces(start, stop, kPointsPerThread, [&](std::int64_t b, std::int64_t e) {
        for (const SmoothedRow& r : together) {
            const Window w = window_for(r.width, r.passes);
            int_pass(r.src, r.offset, r.dest, std::max(b, start + w.half), std::min(e, stop - w.half), w,
                     WidthDivision(w.width));
        }
    });
}

bool smoothing_lanes_available(SmoothingLanes lanes) {
    switch (lanes) {
    case SmoothingLanes::widest: return __builtin_cpu_supports("avx512f");
    case SmoothingLanes::at_most_256: return __builtin_cpu_supports("avx2");
    case SmoothingLanes::basic: break;
    }
    return true;
}

void moving_average_int_pass(const std::int32_t* in, std::int64_t offset, std::int32_t* out, std::int64_t first,
                             std::int64_t last, std::int64_t back, std::int64_t ahead, SmoothingLanes lanes) {
    const std::int64_t width = back + ahead + 1;
    if (back < 0 || ahead < 0 || width > INT_MAX) return;
    const Window w{static_cast<int>(width), back, ahead, back};
    int_pass(in, offset, out, first, last, w, WidthDivision(w.width), lanes);
}

void channel_smooth_float(const float* src, std::int64_t start, std::int64_t stop, int passes, int width,
                          float* dest, float* scratch, std::int64_t row_length) {
    smooth<float, double>(src, start, stop, passes, width, dest, scratch, row_length, false,
                          [](double s, int w) { return static_cast<float>(s / w); });
}

}  // namespace zark
