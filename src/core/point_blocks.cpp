#include "core/point_blocks.h"

#include <atomic>

namespace zark {

namespace {
std::atomic<int> g_threads{0};
}

int point_block_threads() {
    const int set = g_threads.load(std::memory_order_relaxed);
    if (set >= 1) return set;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, 8);
}

void set_point_block_threads(int threads) { g_threads.store(std::max(0, threads), std::memory_order_relaxed); }

}  // namespace zark
