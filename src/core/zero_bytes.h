// A test for memory that holds nothing but zero bytes, for the steps that
// skip writing (or clearing) what already reads 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zark {

// Whether the `bytes` bytes from p all hold 0.
inline bool all_zero_bytes(const void* p, std::size_t bytes) {
    const auto* c = static_cast<const unsigned char*>(p);
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        std::uint64_t w[4];
        std::memcpy(w, c + i, 32);
        any |= w[0] | w[1] | w[2] | w[3];
    }
    for (; i < bytes; ++i) any |= c[i];
    return any == 0;
}

}  // namespace zark
