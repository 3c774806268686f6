#include "core/point_blocks.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace zark {
namespace {

struct SplitCase {
    std::int64_t begin, end, min_points;
    int threads;
    int expected_parts;
};

// Each case's range, cut by split(begin, end, min_points, body), comes back
// once, in order, as the expected number of parts, each of at least
// min_points points unless there is only one.
template <typename Split>
void expect_cover_in_order(std::span<const SplitCase> cases, Split split) {
    for (const SplitCase& c : cases) {
        set_point_block_threads(c.threads);
        std::mutex m;
        std::vector<std::pair<std::int64_t, std::int64_t>> parts;
        split(c.begin, c.end, c.min_points, [&](std::int64_t b, std::int64_t e) {
            const std::lock_guard lock(m);
            parts.emplace_back(b, e);
        });
        std::sort(parts.begin(), parts.end());
        EXPECT_EQ(static_cast<int>(parts.size()), c.expected_parts) << c.begin << ".." << c.end;
        std::int64_t next = c.begin;
        for (const auto& [b, e] : parts) {
            EXPECT_EQ(b, next);
            EXPECT_LT(b, e);
            if (parts.size() > 1) {
                EXPECT_GE(e - b, c.min_points);
            }
            next = e;
        }
        if (!parts.empty()) {
            EXPECT_EQ(next, c.end);
        }
    }
    set_point_block_threads(0);
}

// Blocks cover the range once, in order, each of at least the asked size
// (unless the range is smaller), at most one per thread.
TEST(PointBlocks, BlocksCoverTheRangeOnceWithinTheThreadCount) {
    const SplitCase cases[] = {
        {0, 0, 10, 4, 0},        {5, 6, 10, 4, 1},         {0, 100, 10, 4, 4},      {-7, 93, 30, 8, 3},
        {10, 1000010, 32768, 8, 8}, {0, 65536, 32768, 8, 2}, {0, 100, 0, 3, 3},     {0, 2, 1, 8, 2},
    };
    expect_cover_in_order(cases, [](auto b, auto e, auto min, auto body) { for_point_blocks(b, e, min, body); });
}

TEST(PointBlocks, BlocksRunOnThreadsOfTheirOwn) {
    set_point_block_threads(4);
    std::atomic<int> inside{0}, most{0};
    std::atomic<bool> release{false};
    // Every block waits until all four are running at once.
    for_point_blocks(0, 4, 1, [&](std::int64_t, std::int64_t) {
        most = std::max(most.load(), ++inside);
        if (inside == 4) release = true;
        while (!release) std::this_thread::yield();
    });
    EXPECT_EQ(most.load(), 4);
    set_point_block_threads(0);
}

// Pieces cover the range once, in order, each of at least the asked size
// (unless the range is smaller), up to four per thread, and one with one thread.
TEST(PointBlocks, PiecesCoverTheRangeOnceUpToFourPerThread) {
    const SplitCase cases[] = {
        {0, 0, 10, 4, 0},    {5, 6, 10, 4, 1},           {0, 100, 10, 4, 10},          {-7, 93, 30, 8, 3},
        {0, 1000, 1, 1, 1},  {10, 1000010, 8192, 8, 32}, {0, 1000003, 32768, 3, 12},   {0, 65536, 32768, 8, 2},
    };
    expect_cover_in_order(cases, [](auto b, auto e, auto min, auto body) { for_point_pieces(b, e, min, body); });
}

// Threads of this process, the caller's included.
int process_threads() {
    const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
    return static_cast<int>(std::distance(begin(tasks), end(tasks)));
}

// However many chunks a job has, the pool starts no more threads than keep
// point_block_threads() cores busy beside the caller: more would only take
// turns on the same cores.
TEST(PointBlocks, ThePoolStartsNoMoreThreadsThanTheThreadCountAsks) {
    set_point_block_threads(4);
    const int before = process_threads();
    std::atomic<int> runs{0};
    run_chunks(64, [&](int) {
        run_chunks(16, [&](int) { ++runs; });
    });
    for_point_pieces(0, 1 << 20, 1, [&](std::int64_t, std::int64_t) { ++runs; });
    EXPECT_EQ(runs.load(), 64 * 16 + 16);
    EXPECT_LE(process_threads() - before, 3);
    set_point_block_threads(0);
}

// Keeps the calling process to the first core it may use and says whether
// the passes then take one thread: 0 when they do.
int threads_on_one_core() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 2;
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (::sched_setaffinity(0, sizeof one, &one) != 0) return 3;
    return usable_cores() == 1 && point_block_threads() == 1 ? 0 : 1;
}

// A process the system keeps to one core (as a task set or a container's
// cores do) works on one thread, though the machine has more. Run in a
// process of its own, so the count is first asked there.
TEST(PointBlocks, PassesUseTheCoresTheProcessMayRunOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(threads_on_one_core()), testing::ExitedWithCode(0), "");
}

// Chunks that ask for chunks of their own, and callers on several threads at
// once, each get every one of their chunks run exactly once.
TEST(PointBlocks, NestedAndConcurrentCallersRunEveryChunkOnce) {
    set_point_block_threads(8);
    constexpr int kOuter = 6, kInner = 5, kCallers = 4, kRounds = 50;
    std::vector<std::atomic<int>> runs(kCallers * kRounds * kOuter * kInner);
    std::vector<std::thread> callers;
    for (int t = 0; t < kCallers; ++t) {
        callers.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                run_chunks(kOuter, [&](int outer) {
                    run_chunks(kInner, [&](int inner) {
                        ++runs[static_cast<std::size_t>(((t * kRounds + round) * kOuter + outer) * kInner + inner)];
                    });
                });
            }
        });
    }
    for (auto& c : callers) c.join();
    EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& r) { return r.load() == 1; }));
    set_point_block_threads(0);
}

// A caller waits only for its own chunks: while every pool thread sits in a
// chunk of one caller that cannot end before a second caller has finished,
// the second caller still runs all of its chunks and returns (waiting on the
// first caller's chunks would hang here).
TEST(PointBlocks, ACallerDoesNotWaitForAnotherCallersSlowChunks) {
    set_point_block_threads(8);
    constexpr int kSlowChunks = 8, kQuickChunks = 16;
    std::atomic<bool> quick_done{false};
    std::atomic<int> slow_started{0};
    std::vector<std::atomic<int>> quick_runs(kQuickChunks);
    std::thread slow([&] {
        run_chunks(kSlowChunks, [&](int) {
            ++slow_started;
            while (!quick_done) std::this_thread::yield();
        });
    });
    // Start the second caller once the first holds the pool's threads.
    while (slow_started.load() < 2) std::this_thread::yield();
    run_chunks(kQuickChunks, [&](int c) { ++quick_runs[static_cast<std::size_t>(c)]; });
    quick_done = true;
    slow.join();
    EXPECT_EQ(slow_started.load(), kSlowChunks);
    EXPECT_TRUE(std::all_of(quick_runs.begin(), quick_runs.end(), [](const std::atomic<int>& r) { return r.load() == 1; }));
    set_point_block_threads(0);
}

// Chunks nested three deep, on callers of their own that start and end at
// different times, each run once, with every chunk's writes seen by its
// caller when run_chunks returns.
TEST(PointBlocks, DeeplyNestedChunksFromManyCallersRunOnceAndAreSeenByTheirCaller) {
    set_point_block_threads(8);
    constexpr int kCallers = 6, kRounds = 20, kA = 3, kB = 4, kC = 5;
    std::vector<std::thread> callers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < kCallers; ++t) {
        callers.emplace_back([&, t] {
            for (int round = 0; round < kRounds + t; ++round) {
                // Plain ints: each is written by one chunk and read only by
                // the caller after run_chunks returns.
                std::vector<int> cells(kA * kB * kC, 0);
                run_chunks(kA, [&](int a) {
                    run_chunks(kB, [&](int b) {
                        run_chunks(kC, [&](int c) { cells[static_cast<std::size_t>((a * kB + b) * kC + c)] += 1 + c; });
                    });
                });
                for (std::size_t i = 0; i < cells.size(); ++i)
                    if (cells[i] != 1 + static_cast<int>(i % kC)) ++wrong;
            }
        });
    }
    for (auto& c : callers) c.join();
    EXPECT_EQ(wrong.load(), 0);
    set_point_block_threads(0);
}

}  // namespace
}  // namespace zark
