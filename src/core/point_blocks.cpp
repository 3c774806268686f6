#include "core/point_blocks.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <sched.h>

namespace zark {

namespace {
std::atomic<int> g_threads{0};
}

int usable_cores() {
    // Asked once: every pass asks, and each answer costs a call to the
    // system (the count of the machine's cores, where the set of allowed
    // cores cannot be had, a file read).
    static const int cores = [] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    }();
    return cores;
}

int point_block_threads() {
    const int set = g_threads.load(std::memory_order_relaxed);
    if (set >= 1) return set;
    return std::clamp(usable_cores(), 1, 8);
}

void set_point_block_threads(int threads) { g_threads.store(std::max(0, threads), std::memory_order_relaxed); }

namespace detail {
namespace {

// One caller's chunks while they run. It lives on the caller's stack; the
// pool's threads reach it only while it is posted or while they run one of
// its chunks.
struct Job {
    Job(void (*c)(void*, int), void* x, int n) : call(c), context(x), chunks(n) {}
    void (*call)(void*, int);
    void* context;
    int chunks;
    std::atomic<int> next{0};
    int working = 0;  // pool threads inside one of its chunks (under the pool's lock)
    std::condition_variable done;

    bool chunks_left() const { return next.load(std::memory_order_relaxed) < chunks; }
};

// Threads that sleep until a job is posted, then take chunks of the posted
// jobs one at a time, each time from the job the fewest of them work on. Any
// number of callers (threads of their own, or chunks asking for chunks) post
// jobs at the same time: each caller takes the chunks of its own job, withdraws
// it when none is left to take, and then waits only for the chunks of it that
// pool threads have started. A caller never waits for anything but chunks
// already running, so no call waits on itself, however deeply chunks nest.
class ChunkPool {
public:
    void run(int chunks, void (*call)(void*, int), void* context) {
        Job job(call, context, chunks);
        // The caller takes chunks itself, so point_block_threads() - 1 pool
        // threads keep that many cores busy. More would only take turns on
        // the same cores: every one woken contends for the lock and the
        // cores for nothing.
        const int wanted = std::min(chunks, point_block_threads()) - 1;
        std::unique_lock lock(m_);
        const int threads = grow(wanted);
        jobs_.push_back(&job);
        lock.unlock();
        if (wanted >= threads) {
            wake_.notify_all();
        } else {
            for (int k = 0; k < wanted; ++k) wake_.notify_one();
        }
        for (int c = job.next.fetch_add(1); c < chunks; c = job.next.fetch_add(1)) call(context, c);
        lock.lock();
        std::erase(jobs_, &job);
        job.done.wait(lock, [&] { return job.working == 0; });
    }

private:
    // Starts threads until there are `wanted` (at most kMaxThreads); returns
    // how many there are.
    int grow(int wanted) {
        constexpr int kMaxThreads = 63;
        wanted = std::min(wanted, kMaxThreads);
        while (threads_ < wanted) {
            try {
                std::thread([this] {
                    write_stack_ahead();
                    serve();
                }).detach();
            } catch (const std::system_error&) {
                break;
            }
            ++threads_;
        }
        return threads_;
    }

    // The posted job with chunks left that the fewest pool threads work on
    // (the earliest posted among equals); null when there is none.
    Job* pick() const {
        Job* best = nullptr;
        for (Job* job : jobs_)
            if (job->chunks_left() && (best == nullptr || job->working < best->working)) best = job;
        return best;
    }

    // Writes the pages of the stack a thread's chunks reach (passes keep
    // blocks of working values there, some 32 KiB) as the thread starts, so
    // that the first chunks it runs, those of a first load among them, find
    // them mapped instead of each faulting them in.
    [[gnu::noinline]] static void write_stack_ahead() {
        constexpr std::size_t kStackAhead = std::size_t{64} << 10;
        volatile unsigned char room[kStackAhead];
        for (std::size_t k = 0; k < kStackAhead; k += 4096) room[k] = 0;
        static_cast<void>(room[0]);
    }

    void serve() {
        std::unique_lock lock(m_);
        for (;;) {
            Job* job = nullptr;
            wake_.wait(lock, [&] { return (job = pick()) != nullptr; });
            ++job->working;
            lock.unlock();
            const int c = job->next.fetch_add(1);
            if (c < job->chunks) job->call(job->context, c);
            lock.lock();
            if (--job->working == 0) job->done.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_;
    std::vector<Job*> jobs_;
    int threads_ = 0;
};

}  // namespace

void run_on_pool(int chunks, void (*call)(void*, int), void* context) {
    // Kept for the life of the process: its threads sleep between jobs and
    // end with it.
    static ChunkPool* const pool = new ChunkPool;
    pool->run(chunks, call, context);
}

}  // namespace detail

}  // namespace zark
