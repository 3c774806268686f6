// Copies written with streamed stores: a streamed store need not read the
// memory line it writes first, which halves the memory traffic of arrays
// written whole and read much later. Without SSE2 they are plain copies.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zark {

// Copies `count` floats from `from` to `to`; `to` needs no alignment (the
// elements before its first 16-byte boundary are copied plainly).
inline void stream_copy(float* to, const float* from, std::size_t count) {
#if defined(__SSE2__)
    std::size_t i = 0;
    for (; i < count && (reinterpret_cast<std::uintptr_t>(to + i) & 15) != 0; ++i) to[i] = from[i];
    for (; i + 4 <= count; i += 4) _mm_stream_ps(to + i, _mm_loadu_ps(from + i));
    for (; i < count; ++i) to[i] = from[i];
#else
    std::copy(from, from + count, to);
#endif
}

// The same for doubles.
inline void stream_copy(double* to, const double* from, std::size_t count) {
#if defined(__SSE2__)
    std::size_t i = 0;
    for (; i < count && (reinterpret_cast<std::uintptr_t>(to + i) & 15) != 0; ++i) to[i] = from[i];
    for (; i + 2 <= count; i += 2) _mm_stream_pd(to + i, _mm_loadu_pd(from + i));
    for (; i < count; ++i) to[i] = from[i];
#else
    std::copy(from, from + count, to);
#endif
}

// Orders this thread's streamed stores before whatever it does next, so that
// other threads see them once its work counts as done.
inline void finish_streaming() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace zark
