#include "core/fresh_pages.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "core/point_blocks.h"

namespace zark {

void touch_pages_for_writing(void* data, std::size_t bytes) {
    if (data == nullptr || bytes == 0) return;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + bytes;
    // Page k covers [first + k * page, first + (k + 1) * page).
    const std::uintptr_t first = begin / page * page;
    const auto pages = static_cast<std::int64_t>((end - first + page - 1) / page);
    constexpr std::int64_t kPagesPerPiece = 64;
    for_point_pieces(0, pages, kPagesPerPiece, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t k = b; k < e; ++k) {
            const std::uintptr_t at = std::max(begin, first + static_cast<std::uintptr_t>(k) * page);
            *reinterpret_cast<volatile unsigned char*>(at) = 0;
        }
    });
}

bool page_mapped(const void* at) {
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(at) / page * page;
    unsigned char resident = 1;
    if (::mincore(reinterpret_cast<void*>(start), 1, &resident) != 0) return true;
    return (resident & 1) != 0;
}

}  // namespace zark
