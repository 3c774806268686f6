#include "core/fresh_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "core/point_blocks.h"

namespace zark {
namespace {

// Touching a range writes zeros into it and nowhere else: the first byte of
// the range and the first byte of every later page it reaches become 0, and
// every byte outside the range keeps its value. Ranges that start and end
// inside pages, on page boundaries, within one page, and empty ones, on one
// and on several threads.
TEST(FreshPages, TouchingWritesOnlyInsideTheRangeAndOncePerPage) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct Case {
        std::size_t offset, bytes;
    };
    const Case cases[] = {{0, 0},        {100, 0},          {0, 1},           {7, 10},          {page - 1, 2},
                          {0, page},     {0, 5 * page},     {3, 5 * page},    {page / 2, 300 * page + 5},
                          {page + 9, page - 9}};
    constexpr unsigned char kBefore = 0xAB;
    for (const int threads : {1, 3, 8}) {
        set_point_block_threads(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << threads << " threads, offset " << c.offset << ", " << c.bytes << " bytes");
            std::vector<unsigned char> buffer(2 * page + c.offset + c.bytes + 2 * page, kBefore);
            // Start from a page boundary inside the buffer, so offsets mean the same on every run.
            const auto raw = reinterpret_cast<std::uintptr_t>(buffer.data());
            const std::size_t base = (raw + page - 1) / page * page - raw + page;
            unsigned char* const at = buffer.data() + base + c.offset;
            touch_pages_for_writing(at, c.bytes);
            std::vector<bool> zeroed(buffer.size(), false);
            if (c.bytes > 0) zeroed[base + c.offset] = true;
            for (std::size_t k = (c.offset / page + 1) * page; k < c.offset + c.bytes; k += page) zeroed[base + k] = true;
            std::size_t wrong = 0;
            for (std::size_t i = 0; i < buffer.size(); ++i)
                if (buffer[i] != (zeroed[i] ? 0 : kBefore)) ++wrong;
            EXPECT_EQ(wrong, 0u);
        }
    }
    set_point_block_threads(0);
}

// Fresh anonymous pages count as mapped once touched, and touching a range
// maps every page it reaches (and no page past it).
TEST(FreshPages, TouchingMapsThePagesOfTheRange) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    constexpr std::size_t kPages = 6;
    void* block = ::mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(block);
    for (std::size_t k = 0; k < kPages; ++k) EXPECT_FALSE(page_mapped(bytes + k * page)) << "page " << k;
    touch_pages_for_writing(bytes + page + 5, 2 * page);  // reaches into pages 1, 2 and 3
    const bool want[kPages] = {false, true, true, true, false, false};
    for (std::size_t k = 0; k < kPages; ++k) EXPECT_EQ(page_mapped(bytes + k * page + page / 2), want[k]) << "page " << k;
    ::munmap(block, kPages * page);
    std::vector<double> written(10, 1.0);
    EXPECT_TRUE(page_mapped(written.data()));
}

// A range of fresh anonymous memory counts as never written until a page it
// reaches into is written (a zero written counts too). The system may back
// a written page's neighbours with it (a block of several pages): ranges
// far from the writes still count as never written. Whenever a range counts
// so, its bytes read 0; where the system cannot tell, nothing counts.
TEST(FreshPages, NeverWrittenUntilAPageOfTheRangeIsWritten) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t pages = (std::size_t{16} << 20) / page;  // 16 MiB
    void* block = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    auto* bytes = static_cast<unsigned char*>(block);
    const bool tells = pages_never_written(bytes, pages * page);
    const std::size_t zero_at = 10 * page + 7, five_at = pages / 2 * page;
    bytes[zero_at] = 0;  // a zero, in page 10
    bytes[five_at] = 5;  // the middle page
    const std::size_t far = pages / 4 * page;  // 4 MiB from either write
    struct Case {
        std::size_t from, count;  // bytes
        int never;                // 1: never written, 0: written, -1: either (a neighbour of a write)
    };
    const Case cases[] = {{0, 0, 1},
                          {zero_at, 1, 0},
                          {0, zero_at + 1, 0},
                          {zero_at - 3 * page, 4 * page, 0},
                          {five_at - 100, 101, 0},
                          {five_at, pages * page - five_at, 0},
                          {0, pages * page, 0},
                          {far, page, 1},
                          {pages / 2 * page + far, far - page, 1},
                          {zero_at + page, page, -1}};
    for (const Case& c : cases) {
        const bool never = pages_never_written(bytes + c.from, c.count);
        if (c.never >= 0) {
            EXPECT_EQ(never, tells && c.never == 1) << c.from << " + " << c.count;
        }
        if (never) {
            for (std::size_t i = c.from; i < c.from + c.count; ++i) ASSERT_EQ(bytes[i], 0) << i;
        }
    }
    ::munmap(block, pages * page);
}

// A kept row sized for overwriting has the size asked for; it stays in its
// block (keeping what was written there) while the size fits its capacity,
// and grows to a block of its own when it does not.
TEST(FreshPages, KeptRowGrowsOnlyPastItsCapacity) {
    KeptRow<double> row;
    double* p = row_for_overwrite(row, 1000);
    ASSERT_EQ(row.size(), 1000u);
    ASSERT_EQ(p, row.data());
    for (std::size_t i = 0; i < 1000; ++i) p[i] = static_cast<double>(i);
    EXPECT_EQ(row_for_overwrite(row, 10), p);
    EXPECT_EQ(row.size(), 10u);
    EXPECT_EQ(row_for_overwrite(row, 1000), p);
    EXPECT_EQ(row[999], 999.0);
    double* grown = row_for_overwrite(row, 300000);
    EXPECT_EQ(row.size(), 300000u);
    EXPECT_GE(row.capacity(), 300000u);
    for (std::size_t i = 0; i < row.size(); ++i) grown[i] = 1.0;  // every value writable
    EXPECT_EQ(row_for_overwrite(row, 0), grown);
    EXPECT_TRUE(row.empty());
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// Work started beside is complete once wait() returns, on whichever thread
// waits (several at once); a second start waits for the first; a wait with
// nothing running returns at once; the destructor waits too.
TEST(FreshPages, WorkBesideIsCompleteForEveryWaiter) {
    WorkBeside beside;
    beside.wait();
    EXPECT_FALSE(beside.running());
    std::atomic<bool> release{false};
    KeptRow<double> row;
    beside.start([&] {
        while (!release.load()) std::this_thread::yield();
        double* d = row_for_overwrite(row, 1 << 20);
        for (std::size_t i = 0; i < row.size(); ++i) d[i] = static_cast<double>(i);
    });
    EXPECT_TRUE(beside.running());
    std::vector<std::thread> waiters;
    std::atomic<int> complete{0};
    for (int t = 0; t < 4; ++t)
        waiters.emplace_back([&] {
            beside.wait();
            if (row.size() == (1u << 20) && row[(1u << 20) - 1] == static_cast<double>((1 << 20) - 1)) ++complete;
        });
    release.store(true);
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(complete.load(), 4);
    EXPECT_FALSE(beside.running());
    // A second start after the first: runs in turn.
    std::vector<int> order;
    beside.start([&] { order.push_back(1); });
    beside.start([&] { order.push_back(2); });
    beside.wait();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    {
        WorkBeside scoped;
        scoped.start([&] { order.push_back(3); });
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace zark

namespace zark {
namespace {

// Rows lent at the same time are distinct and each as long as asked; a row
// given back is lent again (grown when asked for more, a fresh block whose
// every element is writable), so no more rows are made than were ever lent
// at once; rows made ready are at hand with their pages mapped.
TEST(FreshPages, LentRowsAreDistinctReusedAndMadeReady) {
    LentRows<double> lent;
    EXPECT_EQ(lent.rows_at_hand(), 0);
    std::vector<const double*> first;
    {
        std::vector<LentRows<double>::Lease> leases;
        for (const std::size_t n : {10u, 5000u, 1u}) {
            leases.push_back(lent.borrow(n));
            double* d = leases.back().data();
            for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<double>(leases.size());
            first.push_back(d);
        }
        for (std::size_t k = 0; k < leases.size(); ++k)
            EXPECT_EQ(leases[k].data()[0], static_cast<double>(k + 1)) << "lease " << k;  // no other lease wrote it
        EXPECT_EQ(lent.rows_at_hand(), 0);
    }
    EXPECT_EQ(lent.rows_at_hand(), 3);
    struct Case {
        std::size_t n;
        const double* block;  // the row given back that serves it, null when one must grow
    };
    for (const Case& c : {Case{5000, first[1]}, Case{2, nullptr}, Case{20000, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.n << " elements");
        const LentRows<double>::Lease lease = lent.borrow(c.n);
        if (c.block) EXPECT_EQ(lease.data(), c.block);
        if (c.n <= 5000) EXPECT_NE(std::find(first.begin(), first.end(), lease.data()), first.end());
        for (std::size_t i = 0; i < c.n; ++i) lease.data()[i] = 1.0;  // every element writable
        EXPECT_EQ(lent.rows_at_hand(), 2);
    }
    EXPECT_EQ(lent.rows_at_hand(), 3);

    // Ready rows: at least `count` at hand, each with its pages mapped.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t n = 64 * page / sizeof(double);
    LentRows<double> ready;
    ready.make_ready(4, n);
    EXPECT_EQ(ready.rows_at_hand(), 4);
    {
        std::vector<LentRows<double>::Lease> leases;
        for (int k = 0; k < 4; ++k) {
            leases.push_back(ready.borrow(n));
            const auto* bytes = reinterpret_cast<const unsigned char*>(leases.back().data());
            for (std::size_t b = 0; b < n * sizeof(double); b += page) ASSERT_TRUE(page_mapped(bytes + b)) << k << ", " << b;
        }
    }
    ready.make_ready(2, n);  // enough at hand already
    EXPECT_EQ(ready.rows_at_hand(), 4);
}

}  // namespace
}  // namespace zark
