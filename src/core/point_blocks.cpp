#include "core/point_blocks.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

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

namespace detail {
namespace {

// Set while a thread runs chunks, so that a chunk asking for chunks of its
// own does not wait on the pool it is part of.
thread_local bool in_chunk = false;

struct Job {
    void (*call)(void*, int);
    void* context;
    int chunks;
    std::atomic<int> next{0};

    void take_chunks() {
        in_chunk = true;
        for (int c = next.fetch_add(1); c < chunks; c = next.fetch_add(1)) call(context, c);
        in_chunk = false;
    }
};

// Threads that sleep until a job is posted, then take its chunks one at a
// time. A job is withdrawn as soon as its caller has no chunk left to take;
// the caller then waits only for the chunks other threads have started.
class ChunkPool {
public:
    bool run(int chunks, void (*call)(void*, int), void* context) {
        std::unique_lock lock(m_);
        if (job_ != nullptr) return false;
        const int helpers = grow(chunks - 1);
        Job job{call, context, chunks};
        job_ = &job;
        ++posted_;
        lock.unlock();
        for (int k = 0; k < std::min(helpers, chunks - 1); ++k) wake_.notify_one();
        job.take_chunks();
        lock.lock();
        job_ = nullptr;
        idle_.wait(lock, [this] { return working_ == 0; });
        return true;
    }

private:
    // Starts threads until there are `wanted` (at most kMaxThreads); returns
    // how many there are.
    int grow(int wanted) {
        constexpr int kMaxThreads = 63;
        wanted = std::min(wanted, kMaxThreads);
        while (threads_ < wanted) {
            try {
                // A thread started for this job takes part in it.
                std::thread([this, seen = posted_] { serve(seen); }).detach();
            } catch (const std::system_error&) {
                break;
            }
            ++threads_;
        }
        return threads_;
    }

    void serve(std::uint64_t seen) {
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return job_ != nullptr && posted_ != seen; });
            seen = posted_;
            Job* job = job_;
            ++working_;
            lock.unlock();
            job->take_chunks();
            lock.lock();
            if (--working_ == 0) idle_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, idle_;
    Job* job_ = nullptr;
    std::uint64_t posted_ = 0;
    int working_ = 0;
    int threads_ = 0;
};

}  // namespace

bool run_on_pool(int chunks, void (*call)(void*, int), void* context) {
    if (in_chunk) return false;
    // Kept for the life of the process: its threads sleep between jobs and
    // end with it.
    static ChunkPool* const pool = new ChunkPool;
    return pool->run(chunks, call, context);
}

}  // namespace detail

}  // namespace zark
