// Threads of the recording import. Large reads are cut into chunks of whole
// sectors, one per thread; each thread owns a disjoint range of data points,
// and whatever runs from one chunk into the next (day counter, GPS fix
// number, the end of the valid data) is settled between two phases so the
// result equals a decode from the first byte to the last.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/point_blocks.h"

namespace zark {

// Threads the import uses: set_import_threads(n) for n >= 1, or the machine's
// cores (at most 8) after set_import_threads(0), the start value.
int import_threads();
void set_import_threads(int threads);

// Threads for `units` of work: each thread gets at least `min_units`, unless
// set_import_threads chose a number (then that many, at most one per unit).
int threads_for(std::int64_t units, std::int64_t min_units);

// Runs body(c) for c = 0 .. chunks - 1, each on a thread of its own, while
// the calling thread runs wait() every `interval` until all have finished
// (to keep a user interface answering). The bodies must not throw.
template <typename Body, typename Wait>
void run_chunks_waiting(int chunks, std::chrono::milliseconds interval, Body&& body, Wait&& wait) {
    std::mutex m;
    std::condition_variable done;
    int left = chunks;
    std::vector<std::jthread> workers;
    workers.reserve(static_cast<std::size_t>(chunks));
    auto run_one = [&](int c) {
        body(c);
        const std::lock_guard lock(m);
        if (--left == 0) done.notify_one();
    };
    for (int c = 0; c < chunks; ++c) {
        try {
            workers.emplace_back(run_one, c);
        } catch (const std::system_error&) {
            run_one(c);  // no thread to be had: on the calling thread
        }
    }
    std::unique_lock lock(m);
    while (!done.wait_for(lock, interval, [&] { return left == 0; })) {
        lock.unlock();
        wait();
        lock.lock();
    }
}

// Scratch memory for large intermediate tables: pages cost nothing until
// first written (so the unused end of an upper-bound size is free) and are
// not cleared up front. Empty (data() == nullptr) when it cannot be had.
class LazyBytes {
public:
    explicit LazyBytes(std::size_t bytes);
    ~LazyBytes();
    LazyBytes(const LazyBytes&) = delete;
    LazyBytes& operator=(const LazyBytes&) = delete;
    std::uint8_t* data() const { return data_; }

private:
    std::uint8_t* data_ = nullptr;
    std::size_t bytes_ = 0;
};

// Reads [offset, offset + bytes) of an open file with pread; the bytes read
// (fewer when the file ends first).
std::int64_t read_at(int fd, std::int64_t offset, std::uint8_t* into, std::int64_t bytes);

}  // namespace zark
