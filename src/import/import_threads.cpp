/*
 * Keeps the import's thread setting and sizes thread use to the work. It also gives lazily
 * committed anonymous memory and a positioned-read loop for the chunked readers.
 */
#include "import/import_threads.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "core/point_blocks.h"

namespace zark {

namespace {
std::atomic<int> g_threads{0};
}

int import_threads() {
    const int set = g_threads.load(std::memory_order_relaxed);
    // A chosen count of 1 or more wins. 0 uses the cores, clamped to 1..8.
    if (set >= 1) return set;
    return std::clamp(usable_cores(), 1, 8);
}

void set_import_threads(int threads) { g_threads.store(std::max(0, threads), std::memory_order_relaxed); }

int threads_for(std::int64_t units, std::int64_t min_units) {
    const int set = g_threads.load(std::memory_order_relaxed);
    if (set >= 1) return static_cast<int>(std::clamp<std::int64_t>(units, 1, set));
    // Example: 10000 units with min_units 2048 give 4 threads, capped by import_threads(). A
    // min_units of 0 or less allows one thread per unit.
    const std::int64_t by_size = min_units > 0 ? units / min_units : units;
    return static_cast<int>(std::clamp<std::int64_t>(by_size, 1, import_threads()));
}

LazyBytes::LazyBytes(std::size_t bytes) : bytes_(bytes) {
    if (bytes == 0) return;
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // On failure data_ stays null, and the destructor unmaps nothing.
    if (p == MAP_FAILED) return;
    data_ = static_cast<std::uint8_t*>(p);
    ::madvise(p, bytes, MADV_HUGEPAGE);  // fewer, larger faults; a hint only
}

LazyBytes::~LazyBytes() {
    if (data_) ::munmap(data_, bytes_);
}

std::int64_t read_at(int fd, std::int64_t offset, std::uint8_t* into, std::int64_t bytes) {
    std::int64_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::pread(fd, into + done, static_cast<std::size_t>(bytes - done), offset + done);
        // An interrupted read is retried. An error or the end of the file stops the loop and
        // returns the bytes read so far.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

}  // namespace zark
