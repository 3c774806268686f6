#include "core/fresh_pages.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include <fcntl.h>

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

bool pages_never_written(const void* data, std::size_t bytes) {
    if (data == nullptr || bytes == 0) return true;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The process's page map: one 64-bit entry per virtual page, bit 63 set
    // when the page is in memory, bit 62 when it is in swap. A system
    // interface, not a file of the user's: read with the plain calls.
    static const int map = ::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (map < 0) return false;
    const auto begin = reinterpret_cast<std::uintptr_t>(data) / page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes + page - 1) / page;
    constexpr std::uint64_t kHeld = (std::uint64_t{1} << 63) | (std::uint64_t{1} << 62);
    std::uint64_t entries[512];
    for (std::uintptr_t p = begin; p < end;) {
        const std::size_t count = std::min<std::uintptr_t>(end - p, std::size(entries));
        const auto want = static_cast<ssize_t>(count * sizeof(std::uint64_t));
        if (::pread(map, entries, static_cast<std::size_t>(want), static_cast<off_t>(p * sizeof(std::uint64_t))) != want)
            return false;
        for (std::size_t k = 0; k < count; ++k)
            if (entries[k] & kHeld) return false;
        p += count;
    }
    return true;
}

bool page_mapped(const void* at) {
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(at) / page * page;
    unsigned char resident = 1;
    if (::mincore(reinterpret_cast<void*>(start), 1, &resident) != 0) return true;
    return (resident & 1) != 0;
}

}  // namespace zark
