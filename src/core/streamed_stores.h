// Stores past the caches for rows written once and read much later: keeping
// them in the caches would only push other rows out, and a streamed store
// need not read the line it writes first.
#pragma once

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zark {

// Copies `count` floats from `from` to `to`, the aligned middle streamed.
inline void stream_floats(float* to, const float* from, std::int64_t count) {
#if defined(__SSE2__)
    std::int64_t i = 0;
    for (; i < count && (reinterpret_cast<std::uintptr_t>(to + i) & 15) != 0; ++i) to[i] = from[i];
    for (; i + 4 <= count; i += 4) _mm_stream_ps(to + i, _mm_loadu_ps(from + i));
    for (; i < count; ++i) to[i] = from[i];
#else
    std::copy(from, from + count, to);
#endif
}

// Orders the streamed stores of this thread before whatever it does next, so
// that other threads see them once its block counts as done.
inline void finish_streaming() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace zark
