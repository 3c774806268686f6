// Work over the points of a split cut into blocks, one block per thread.
// Passes that compute each point from its own inputs (and from a window of
// neighbours read, never written) give the same values in any order, so the
// blocks run at the same time and the rows come out bit for bit as from a
// single loop over the points.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace zark {

// Cores this process may run on (those the system lets it use, which may be
// fewer than the machine has), at least 1.
int usable_cores();

// Threads a pass over point blocks uses: set_point_block_threads(n) for
// n >= 1, or usable_cores() (at most 8) after set_point_block_threads(0),
// the start value.
int point_block_threads();
void set_point_block_threads(int threads);

namespace detail {
// Runs call(context, c) for every c in [0, chunks) on the calling thread and
// the threads of a pool kept for the process (a job starts and wakes
// point_block_threads() - 1 of them at most: the caller makes up the count).
// Each thread takes the next chunk not yet taken, so a thread the system is
// slow to schedule holds up no chunk it has not started. Several callers (on
// threads of their own, or chunks asking for chunks of their own) run at
// once: the pool's threads share out among their jobs, and each caller waits
// only for the chunks of its own job. With no pool threads (the system
// refuses them) the caller runs every chunk itself.
void run_on_pool(int chunks, void (*call)(void*, int), void* context);
}  // namespace detail

// Runs body(c) for c = 0 .. chunks - 1 at the same time on the calling
// thread and other threads (on the calling thread alone when the system
// refuses threads); returns when all have finished. The bodies must not
// throw and must not wait for one another.
template <typename Body>
void run_chunks(int chunks, Body&& body) {
    if (chunks <= 1) {
        if (chunks == 1) body(0);
        return;
    }
    using Callable = std::remove_reference_t<Body>;
    const auto call = [](void* context, int c) { (*static_cast<Callable*>(context))(c); };
    detail::run_on_pool(chunks, call, const_cast<void*>(static_cast<const void*>(std::addressof(body))));
}

// Start of chunk c when `total` units are cut into `chunks` nearly equal
// parts (chunk c is [chunk_begin(c), chunk_begin(c + 1))).
inline std::int64_t chunk_begin(std::int64_t total, int chunks, int c) {
    return total / chunks * c + std::min<std::int64_t>(c, total % chunks);
}

// Blocks a pass over `points` points is cut into: one per thread, each of at
// least `min_points` points (one block when there are fewer).
inline int point_blocks_for(std::int64_t points, std::int64_t min_points) {
    const std::int64_t by_size = min_points > 0 ? points / min_points : points;
    return static_cast<int>(std::clamp<std::int64_t>(by_size, 1, point_block_threads()));
}

// Runs body(b, e) over consecutive blocks [b, e) that cover [begin, end),
// each on a thread of its own (see point_blocks_for). Nothing runs for an
// empty range. The bodies must write disjoint points and must not throw.
template <typename Body>
void for_point_blocks(std::int64_t begin, std::int64_t end, std::int64_t min_points, Body&& body) {
    if (end <= begin) return;
    const std::int64_t total = end - begin;
    const int blocks = point_blocks_for(total, min_points);
    run_chunks(blocks, [&](int c) {
        body(begin + chunk_begin(total, blocks, c), begin + chunk_begin(total, blocks, c + 1));
    });
}

// The same as for_point_blocks with the range cut into several pieces per
// thread (each of at least `min_points` points), which the threads take one
// at a time as they come free: on a busy machine a thread the system holds
// back delays the pass by a smaller piece. With one thread the whole range is
// one piece. For passes of tens of nanoseconds a point, where one block per
// thread would leave the others waiting on the slowest.
template <typename Body>
void for_point_pieces(std::int64_t begin, std::int64_t end, std::int64_t min_points, Body&& body) {
    if (end <= begin) return;
    constexpr int kPiecesPerThread = 4;
    const std::int64_t total = end - begin;
    const int threads = point_block_threads();
    const std::int64_t by_size = min_points > 0 ? total / min_points : total;
    const int pieces =
        static_cast<int>(std::clamp<std::int64_t>(by_size, 1, threads == 1 ? 1 : threads * kPiecesPerThread));
    run_chunks(pieces, [&](int c) {
        body(begin + chunk_begin(total, pieces, c), begin + chunk_begin(total, pieces, c + 1));
    });
}

// Blocks of fewer points than this are not worth a thread of their own for
// the passes that cost a few nanoseconds a point.
inline constexpr std::int64_t kPointsPerThread = 32768;

}  // namespace zark
