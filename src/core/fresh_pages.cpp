#include "core/fresh_pages.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#include "core/point_blocks.h"

namespace zark {

namespace {

// Where the system offers transparent huge pages on request, the 2 MiB pages
// wholly inside a range about to be written throughout are asked for: one
// fault maps 512 small pages' worth, and nothing of them is left unwritten.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
constexpr std::size_t kHugePageRange = std::size_t{4} << 20;

void ask_for_huge_pages(std::uintptr_t begin, std::uintptr_t end) {
#ifdef MADV_HUGEPAGE
    const std::uintptr_t first = (begin + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t last = end / kHugePage * kHugePage;
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)end;
#endif
}

}  // namespace

void touch_pages_for_writing(void* data, std::size_t bytes) {
    if (data == nullptr || bytes == 0) return;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t end = begin + bytes;
    if (bytes >= kHugePageRange) ask_for_huge_pages(begin, end);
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
