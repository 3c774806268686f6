// The moving average every smoothing of the system uses.
//
// A window of w points around point i runs from i - w/2 to i + w/2 - 1 for an
// even w and from i - (w-1)/2 to i + (w-1)/2 for an odd w. When an even width
// is asked for with more than one pass, the width becomes w + 1 so repeated
// passes do not shift the signal. The first and last w/2 points are not
// computed: integer rows hold 0 there, float rows keep what they held. Each
// pass smooths the previous pass's result (the whole row, edges included).
// Cost: O(points) per pass, whatever the width.
#pragma once

#include <cstdint>
#include <span>

namespace zark {

// Smooths src[start, stop) into dest[start, stop). `scratch` must hold
// `row_length` values (row_length >= stop); it is working room between
// passes. Blocks of points run on threads (the sums are exact, so the result
// is that of one pass along the row).
// A width below 1 counts as 1. Zero passes leave dest[start, stop) all 0.
// Sums are 64-bit, and each quotient truncates toward zero.
void channel_smooth_int(const std::int32_t* src, std::int64_t start, std::int64_t stop, int passes, int width,
                        std::int32_t* dest, std::int32_t* scratch, std::int64_t row_length);

// Several moving averages over the same points, each as channel_smooth_int
// would give it over a row holding src[i] - offset (held to the 32-bit
// range; the offset comes off as the values are read). Rows smoothed
// in one pass from a source that is not their destination share the turns of
// the threads; the others run one after another with `scratch` (which must
// hold `row_length` values).
struct SmoothedRow {
    const std::int32_t* src;
    std::int32_t* dest;
    int passes;
    int width;
    std::int64_t offset = 0;
};
void channel_smooth_int_rows(std::span<const SmoothedRow> rows, std::int64_t start, std::int64_t stop,
                             std::int32_t* scratch, std::int64_t row_length);

// The same over float rows, with floating-point sums and quotients; dest is
// not cleared first, so points that are not computed keep their values.
// `scratch` receives each pass's input.
void channel_smooth_float(const float* src, std::int64_t start, std::int64_t stop, int passes, int width,
                          float* dest, float* scratch, std::int64_t row_length);

}  // namespace zark
