// Rows kept from one computation to the next that grow without a fill, and
// whose fresh pages are first written by many threads side by side.
//
// The first write to a fresh page of memory costs a fault of its own; a
// row that a serial loop fills (a running sum, a filter along the row) would
// take all of them on one thread. Writing one byte of every page over point
// pieces first lets the pool's threads take the faults at the same time, so
// the serial loop that follows finds every page mapped.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/uninitialised_allocator.h"

namespace zark {

// Writes a zero into the first byte of every page [data, data + bytes)
// reaches into (the range's first byte in its first page), over point pieces.
// For memory whose every byte is about to be written anyway.
void touch_pages_for_writing(void* data, std::size_t bytes);

// Whether the page holding `at` is mapped into the process: a page of fresh
// anonymous memory is not until its first touch. True where the system
// cannot tell.
bool page_mapped(const void* at);

// Whether no page [data, data + bytes) reaches into was ever written since
// the memory was mapped. For anonymous memory only (not a mapped file):
// private anonymous memory whose pages the system
// holds neither in memory nor in swap reads 0 throughout, so a caller can
// know a range of fresh memory is all zeros without reading it (a read
// would have the system back each page). False whenever the system cannot
// tell, or a page is held (written, or mapped by an earlier read): the
// caller then reads the values.
bool pages_never_written(const void* data, std::size_t bytes);

template <class T> using KeptRow = std::vector<T, UninitialisedAllocator<T>>;

// Sizes `row` to n elements for a writer that writes every one of them
// before anything reads them: the values it held are not kept. Growing past
// its capacity allocates without a fill (nothing is copied over) and has the
// new block's pages first written over point pieces; within its capacity the
// pages were mapped when the block came.
template <class T> T* row_for_overwrite(KeptRow<T>& row, std::size_t n) {
    if (n > row.capacity()) {
        KeptRow<T>().swap(row);
        row.reserve(n);
        touch_pages_for_writing(row.data(), row.capacity() * sizeof(T));
    }
    row.resize(n);
    return row.data();
}

// Working rows that the pieces of a pass borrow while they run, kept for the
// process. A piece takes a row held by none (growing it without a fill when
// it is shorter than asked) and gives it back when its lease ends, so a pass
// finds rows whose pages earlier passes mapped, whichever threads run its
// pieces, and rows can be made ready ahead of a first pass (make_ready) where
// rows of each thread's own could not. No more rows are ever made than
// pieces once held at the same time. Every borrower writes what it reads.
template <class T> class LentRows {
public:
    class Lease {
    public:
        Lease(LentRows& owner, std::unique_ptr<KeptRow<T>> row) : owner_(&owner), row_(std::move(row)) {}
        Lease(Lease&& o) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            if (row_) owner_->give_back(std::move(row_));
        }
        T* data() const { return row_->data(); }

    private:
        LentRows* owner_;
        std::unique_ptr<KeptRow<T>> row_;
    };

    // A row of at least n elements for the caller alone until the lease ends:
    // one at hand that is long enough, else one grown.
    Lease borrow(std::size_t n) {
        std::unique_ptr<KeptRow<T>> row;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (!free_.empty()) {
                auto it = std::find_if(free_.rbegin(), free_.rend(), [n](const auto& r) { return r->size() >= n; });
                auto& taken = it != free_.rend() ? *it : free_.back();
                row = std::move(taken);
                std::swap(taken, free_.back());
                free_.pop_back();
            }
        }
        if (!row) row = std::make_unique<KeptRow<T>>();
        if (row->size() < n) {
            // A fresh block, first written by the borrower itself.
            KeptRow<T>().swap(*row);
            row->resize(n);
        }
        return Lease(*this, std::move(row));
    }

    // Makes the rows not lent number at least `count`, each of at least n
    // elements with its pages first written over point pieces. Rows lent
    // meanwhile are not waited for.
    void make_ready(int count, std::size_t n) {
        std::vector<std::unique_ptr<KeptRow<T>>> taken;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            taken.swap(free_);
        }
        while (static_cast<int>(taken.size()) < count) taken.push_back(std::make_unique<KeptRow<T>>());
        for (auto& row : taken)
            if (row->size() < n) row_for_overwrite(*row, n);
        const std::lock_guard<std::mutex> hold(lock_);
        for (auto& row : taken) free_.push_back(std::move(row));
    }

    // Rows not lent at present.
    int rows_at_hand() {
        const std::lock_guard<std::mutex> hold(lock_);
        return static_cast<int>(free_.size());
    }

private:
    void give_back(std::unique_ptr<KeptRow<T>> row) {
        const std::lock_guard<std::mutex> hold(lock_);
        free_.push_back(std::move(row));
    }

    std::mutex lock_;
    std::vector<std::unique_ptr<KeptRow<T>>> free_;
};

// Work that makes kept rows ready ahead of their first use (sizing them and
// first-writing their pages) on a thread of its own, while the program waits
// for the user. Every user of those rows calls wait() before it touches them;
// wait() may be called from several threads at once, and returns at once when
// nothing runs.
class WorkBeside {
public:
    WorkBeside() = default;
    WorkBeside(const WorkBeside&) = delete;
    WorkBeside& operator=(const WorkBeside&) = delete;
    ~WorkBeside() { wait(); }

    // Waits for the work started before, then starts `work` (runs it here
    // when the system refuses a thread). `work` must not throw.
    template <class Work> void start(Work&& work) {
        wait();
        const std::lock_guard<std::mutex> hold(lock_);
        try {
            thread_ = std::thread(work);
            running_.store(true, std::memory_order_release);
        } catch (const std::system_error&) {
            work();
        }
    }
    void wait() {
        if (!running_.load(std::memory_order_acquire)) return;
        const std::lock_guard<std::mutex> hold(lock_);
        if (thread_.joinable()) thread_.join();
        running_.store(false, std::memory_order_release);
    }
    bool running() const { return running_.load(std::memory_order_acquire); }

private:
    std::mutex lock_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

}  // namespace zark
