#include <gtest/gtest.h>

#include "core/channel_matrix.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace zark {
namespace {

TEST(ChannelMatrix, StartsAtZeroAndReadsOutsideGiveZero) {
    ChannelMatrix m;
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.at(0, 0), 0);
    ASSERT_TRUE(m.allocate(100));
    EXPECT_EQ(m.channels(), 179);
    for (int c = 0; c < 179; c += 17) EXPECT_EQ(m.at(c, 99), 0);
    m.set(178, 99, -7);
    m.set(178, 100, 5);   // beyond the split: nothing written
    m.set(179, 0, 5);
    EXPECT_EQ(m.at(178, 99), -7);
    EXPECT_EQ(m.at(178, 100), 0);
    EXPECT_EQ(m.at(179, 0), 0);
    EXPECT_EQ(m.at(-1, 0), 0);
    EXPECT_EQ(m.row(178)[99], -7);
    EXPECT_EQ(m.row(179), nullptr);
    m.clear();
    EXPECT_EQ(m.at(178, 99), 0);
}

TEST(ChannelMatrix, RowsDoNotOverlapAndStrideAvoidsPageMultiples) {
    for (std::int64_t points : {1, 15, 16, 1000, 1024, 2048, 1000000, 1048576}) {
        const std::int64_t stride = ChannelMatrix::padded_stride(points);
        EXPECT_GE(stride, points);
        EXPECT_NE(stride * 4 % 4096, 0) << points;
    }
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(1024));
    for (int c = 0; c < 179; ++c) m.row(c)[1023] = c + 1;
    for (int c = 0; c < 179; ++c) {
        EXPECT_EQ(m.at(c, 1023), c + 1);
        EXPECT_EQ(m.at(c, 0), 0);
    }
}

TEST(ChannelMatrix, IndexesPastTwoToThe31) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a lazily zeroed multi-gigabyte matrix is not available under the address sanitizer";
#else
    // 4 channels of 600 million points: the last value lies past element 2^31.
    ChannelMatrix m;
    if (!m.allocate(600'000'000, 4)) GTEST_SKIP() << "not enough address space";
    m.set(3, 599'999'999, 42);
    EXPECT_EQ(m.at(3, 599'999'999), 42);
    EXPECT_EQ(m.at(0, 599'999'999), 0);
    EXPECT_GT(3 * m.stride() + 599'999'999, std::int64_t{1} << 31);
#endif
}

// clear() zeroes only the rows handed out for writing since the last clear,
// whichever way they were written, and must still leave every value at 0.
TEST(ChannelMatrix, ClearZeroesEveryRowWrittenSinceTheLastClear) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(5000));
    for (int c = 0; c < 179; ++c) EXPECT_FALSE(m.row_written(c));
    m.set(3, 4999, 11);                                      // checked write
    std::fill(m.row(40), m.row(40) + 5000, -2);               // row pointer
    const ChannelMatrix& read_only = m;
    EXPECT_EQ(read_only.row(41)[10], 0);                     // const reads mark nothing
    EXPECT_EQ(m.row(42)[4000], 0);                           // handed out, only read
    EXPECT_TRUE(m.row_written(3));
    EXPECT_TRUE(m.row_written(40));
    EXPECT_TRUE(m.row_written(42));
    EXPECT_FALSE(m.row_written(41));
    m.clear();
    for (int c = 0; c < 179; ++c) {
        EXPECT_FALSE(m.row_written(c)) << c;
        for (std::int64_t p : {0, 1023, 1024, 4095, 4999}) ASSERT_EQ(m.at(c, p), 0) << c << " " << p;
    }
    // The next "split" writes other rows; rows of the first must stay 0 and
    // the ones it writes are cleared by the following clear().
    m.row(7)[0] = 5;
    m.clear();
    EXPECT_EQ(m.at(7, 0), 0);
    EXPECT_EQ(m.at(40, 2500), 0);
    // A moved matrix keeps its record of written rows.
    m.set(100, 1, 9);
    ChannelMatrix moved = std::move(m);
    EXPECT_TRUE(moved.row_written(100));
    moved.clear();
    EXPECT_EQ(moved.at(100, 1), 0);
}

// Allocating again reads 0 everywhere: with the same shape the memory is
// kept (rows written whole or in part, and overwritten rows), with another
// shape the matrix takes the new one.
TEST(ChannelMatrix, AllocatingAgainStartsAtZero) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(5000));
    std::fill(m.row(5), m.row(5) + 5000, 3);
    m.set(6, 4999, -1);
    std::int32_t* whole = m.row_for_overwrite(7, 5000);
    std::fill(whole, whole + 5000, 8);
    const std::int32_t* before = std::as_const(m).row(0);
    ASSERT_TRUE(m.allocate(5000));
    EXPECT_EQ(std::as_const(m).row(0), before) << "the same shape keeps its memory";
    EXPECT_EQ(m.points(), 5000);
    for (int c = 0; c < 179; ++c) {
        EXPECT_FALSE(m.row_written(c)) << c;
        for (std::int64_t p : {0, 2500, 4999}) ASSERT_EQ(m.at(c, p), 0) << c << " " << p;
    }
    EXPECT_EQ(m.row_for_overwrite(7, 10)[4999], 0) << "zeroed past what the next writer fills";
    m.set(9, 10, 4);
    ASSERT_TRUE(m.allocate(4000, 20));
    EXPECT_EQ(m.points(), 4000);
    EXPECT_EQ(m.channels(), 20);
    EXPECT_EQ(m.at(9, 10), 0);
    EXPECT_EQ(m.at(30, 0), 0) << "outside the new shape";
}

// A cleared row that was taken for overwriting keeps its old values in memory
// until it is next used; every way of reading it must see 0, also from several
// threads at once, and taken for overwriting again it is zeroed past the
// caller's range only.
TEST(ChannelMatrix, ClearedRowsReadZeroHoweverTheyAreReachedNext) {
    constexpr std::int64_t kPoints = 600000;  // several blocks of the zeroing threads
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(kPoints));
    // Rows taken for overwriting keep their values in memory past clear().
    for (int c : {1, 2, 3, 4, 5, 6}) {
        std::int32_t* row = m.row_for_overwrite(c, kPoints);
        std::fill(row, row + kPoints, c);
    }
    m.clear();
    const ChannelMatrix& read_only = m;
    EXPECT_EQ(read_only.at(1, kPoints - 1), 0);       // checked read
    EXPECT_EQ(read_only.row(2)[kPoints / 2], 0);      // const row
    EXPECT_FALSE(m.row_written(2));                   // reading a cleared row writes nothing
    m.set(3, 0, 9);                                   // checked write: the rest reads 0
    EXPECT_EQ(m.at(3, 0), 9);
    EXPECT_EQ(m.at(3, 1), 0);
    EXPECT_EQ(m.at(3, kPoints - 1), 0);
    EXPECT_EQ(m.row(4)[kPoints - 1], 0);              // mutable row
    // Overwritten up to 1000: the values past it read 0, the ones before are the caller's.
    std::int32_t* five = m.row_for_overwrite(5, 1000);
    ASSERT_NE(five, nullptr);
    std::fill(five, five + 1000, -1);
    EXPECT_TRUE(m.row_written(5));
    EXPECT_EQ(m.at(5, 999), -1);
    for (std::int64_t p : {std::int64_t{1000}, std::int64_t{1024}, std::int64_t{4096}, kPoints - 1})
        EXPECT_EQ(m.at(5, p), 0) << p;
    // Eight threads reach the same cleared row at once.
    std::vector<std::int64_t> sums(8, -1);
    {
        std::vector<std::jthread> readers;
        for (int t = 0; t < 8; ++t)
            readers.emplace_back([&, t] {
                const std::int32_t* r = read_only.row(6);
                std::int64_t sum = 0;
                for (std::int64_t i = 0; i < kPoints; ++i) sum += r[i];
                sums[static_cast<std::size_t>(t)] = sum;
            });
    }
    for (std::int64_t sum : sums) EXPECT_EQ(sum, 0);
    // A row overwritten after a clear is cleared again by the next one.
    m.clear();
    EXPECT_EQ(m.at(5, 0), 0);
    EXPECT_EQ(m.row_for_overwrite(-1, 10), nullptr);
    EXPECT_EQ(m.row_for_overwrite(179, 10), nullptr);
}

// Pages of the row's own memory [row, row + points) that the process holds
// (unused where the address sanitizer skips the test below).
[[maybe_unused]] std::int64_t resident_pages(const std::int32_t* row, std::int64_t points) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto from = (reinterpret_cast<std::uintptr_t>(row) + page - 1) / page * page;  // whole pages only
    const auto to = reinterpret_cast<std::uintptr_t>(row + points) / page * page;
    if (to <= from) return 0;
    std::vector<unsigned char> held((to - from) / page);
    if (::mincore(reinterpret_cast<void*>(from), to - from, held.data()) != 0) return -1;
    return std::count_if(held.begin(), held.end(), [](unsigned char h) { return (h & 1) != 0; });
}

// A row never handed out for writing reads 0 everywhere, through at() and a
// const row, without its own pages being touched (so that its writer is the
// first to touch them); once written, every way of reading sees the values,
// also after a clear() and a load of the same shape.
TEST(ChannelMatrix, UnwrittenRowsReadZeroWithoutTouchingTheirPages) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's calloc may write the memory it hands out";
#else
    constexpr std::int64_t n = 1 << 20;
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(n, 4));
    const ChannelMatrix& read_only = m;
    std::int64_t sum = 0;
    for (int c = 0; c < 4; ++c) {
        const std::int32_t* r = read_only.row(c);
        ASSERT_NE(r, nullptr);
        for (std::int64_t i = 0; i < n; ++i) sum += r[i];
        for (std::int64_t i = 0; i < n; i += 4099) sum += m.at(c, i);
    }
    EXPECT_EQ(sum, 0);
    std::int32_t* own = m.row(0);  // row 0's own memory; rows 1..3 follow at the stride
    EXPECT_EQ(resident_pages(own + 2 * m.stride(), n), 0) << "reading an unwritten row touched its pages";

    std::int32_t* w = m.row(2);
    for (std::int64_t i = 0; i < n; ++i) w[i] = static_cast<std::int32_t>(i % 1000) - 500;
    m.set(3, n - 1, 9);
    for (int round = 0; round < 3; ++round) {
        const std::int32_t* r2 = read_only.row(2);
        EXPECT_EQ(r2, w);
        EXPECT_EQ(r2[n - 1], static_cast<std::int32_t>((n - 1) % 1000) - 500);
        EXPECT_EQ(m.at(2, 1234), 234 - 500);
        EXPECT_EQ(read_only.row(3)[n - 1], 9);
        EXPECT_EQ(m.at(3, n - 1), 9);
        // Cleared, or allocated again in the same shape: all 0 again, and
        // written anew the rows read their new values.
        if (round == 0) m.clear();
        else ASSERT_TRUE(m.allocate(n, 4));
        EXPECT_EQ(read_only.row(2)[n - 1], 0);
        EXPECT_EQ(m.at(3, n - 1), 0);
        EXPECT_EQ(read_only.row(1)[77], 0);
        w = m.row(2);
        for (std::int64_t i = 0; i < n; ++i) w[i] = static_cast<std::int32_t>(i % 1000) - 500;
        m.set(3, n - 1, 9);
    }
    // A fresh shape starts with every row unwritten again.
    ASSERT_TRUE(m.allocate(n / 2, 4));
    EXPECT_EQ(read_only.row(2)[n / 2 - 1], 0);
    EXPECT_EQ(m.at(3, n / 2 - 1), 0);
#endif
}

// The row of zeros that unwritten rows are read from is mapped with the
// matrix: a load's first full read of an unwritten row takes no fault per
// page, while the row's own pages stay untouched.
TEST(ChannelMatrix, TheRowOfZerosIsMappedWithTheMatrix) {
    constexpr std::int64_t n = 1 << 20;
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(n, 4));
    const ChannelMatrix& read_only = m;
    const std::int32_t* zeros = read_only.row(1);
    ASSERT_NE(zeros, nullptr);
    const std::int64_t whole_pages = n * 4 / ::sysconf(_SC_PAGESIZE) - 1;
    EXPECT_GE(resident_pages(zeros, n), whole_pages);
    EXPECT_EQ(std::count(zeros, zeros + n, 0), n);
    EXPECT_EQ(resident_pages(m.row(0) + m.stride(), n), 0) << "mapping the zeros touched a row's own pages";
}

// Warmed rows have their pages backed while every value still reads 0; a
// row that held values is never warmed (its values stay); handing a row out
// for writing waits for the warming threads; after the load the warmed rows
// nobody wrote are given back, the written ones keep their values.
TEST(ChannelMatrix, WarmedRowsAreBackedStayZeroAndUnwrittenOnesAreGivenBack) {
    constexpr std::int64_t n = 1000000;
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(n, 7));
    const ChannelMatrix& read_only = m;
    [[maybe_unused]] std::int32_t* own = m.row(0);  // rows 1..6 follow at the stride
    std::int32_t* five = m.row(5);
    for (std::int64_t i = 0; i < n; ++i) five[i] = static_cast<std::int32_t>(i % 77) + 1;
    const int wanted[] = {1, 2, 3, 5, -1, 99, 2};
    m.warm_rows(wanted);
    m.wait_for_warm_rows();
    for (int c : {1, 2, 3}) EXPECT_TRUE(m.row_warm(c)) << c;
    for (int c : {0, 4, 5, 6}) EXPECT_FALSE(m.row_warm(c)) << c;
#if !defined(__SANITIZE_ADDRESS__)
    for (int c : {1, 2, 3}) EXPECT_GT(resident_pages(own + c * m.stride(), n), 0) << "row " << c << " was not warmed";
    for (int c : {4, 6}) EXPECT_EQ(resident_pages(own + c * m.stride(), n), 0) << "row " << c << " was touched";
#endif
    for (int c = 1; c < 7; ++c) {
        EXPECT_EQ(m.at(c, n - 1), c == 5 ? static_cast<std::int32_t>((n - 1) % 77) + 1 : 0) << c;
        EXPECT_EQ(read_only.row(c)[n / 2], c == 5 ? static_cast<std::int32_t>((n / 2) % 77) + 1 : 0) << c;
    }
    // Row 2 written whole, row 3 at one point; row 1 never.
    m.warm_rows(wanted);  // warming again finds nothing new to warm
    std::int32_t* two = m.row_for_overwrite(2, n);
    for (std::int64_t i = 0; i < n; ++i) two[i] = static_cast<std::int32_t>(-i);
    m.set(3, 10, 7);
    EXPECT_FALSE(m.row_warm(2));
    EXPECT_EQ(m.return_unwritten_warm_rows(), 1);
    EXPECT_FALSE(m.row_warm(1));
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(resident_pages(own + m.stride(), n), 0) << "the unwritten warmed row kept its pages";
#endif
    EXPECT_EQ(m.at(1, 5), 0);
    EXPECT_EQ(m.at(2, n - 1), static_cast<std::int32_t>(-(n - 1)));
    EXPECT_EQ(m.at(3, 10), 7);
    EXPECT_EQ(m.at(3, 11), 0);
    EXPECT_EQ(m.at(5, 76), 77);
    // Given back once: nothing is left to give.
    EXPECT_EQ(m.return_unwritten_warm_rows(), 0);
}

// Whatever follows a warm-up at once (a new shape, a release, a clear, a
// move, the end of the matrix) waits for its threads rather than running
// into them, and the rows read 0 afterwards.
TEST(ChannelMatrix, AWarmUpEndsBeforeTheMemoryChanges) {
    const int rows[] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        auto m = std::make_unique<ChannelMatrix>();
        ASSERT_TRUE(m->allocate(600000, 8));
        m->warm_rows(rows);
        switch (step) {
            case 0: ASSERT_TRUE(m->allocate(300000, 8)); break;
            case 1: m->release(); break;
            case 2: m->clear(); break;
            case 3: {
                ChannelMatrix other = std::move(*m);
                EXPECT_EQ(other.at(4, 599999), 0);
                EXPECT_EQ(other.return_unwritten_warm_rows(), 8);
                break;
            }
            case 4: m.reset(); continue;
        }
        EXPECT_EQ(m->at(3, 1), 0);
    }
}

// Long rows lie in whole 2 MiB pages (the size the system's large pages
// have): no row reaches into a page where another row starts, so writing rows
// backs none of the rows between them; rows stay off 4 KiB multiples apart.
// Short rows keep the small-page layout (whole 2 MiB pages would be mostly
// unused).
TEST(ChannelMatrix, LongRowsKeepToLargePagesOfTheirOwn) {
    constexpr std::int64_t page = std::int64_t{2} << 20;
    struct Case {
        std::int64_t points;
        int channels;
        bool large;
    };
    for (const Case k : {Case{1000000, 179, true}, Case{521424, 179, true}, Case{524288, 179, false},
                         Case{100000, 179, false}, Case{1048512, 4, true}, Case{1048570, 4, false},
                         Case{1048576, 4, false}}) {
        ChannelMatrix m;
        ASSERT_TRUE(m.allocate(k.points, k.channels));
        const std::int64_t stride = m.stride();
        EXPECT_NE(stride * 4 % 4096, 0) << k.points;
        const auto base = reinterpret_cast<std::uintptr_t>(m.row(0));
        EXPECT_EQ(base % page == 0 && stride * 4 > page, k.large) << k.points << " points, " << k.channels << " rows";
        if (!k.large) {
            EXPECT_EQ(stride, ChannelMatrix::padded_stride(k.points));
            continue;
        }
        for (std::int64_t c = 0; c + 1 < k.channels; ++c) {
            const std::int64_t end = (c * stride + k.points) * 4;  // one past row c's last byte
            const std::int64_t next = (c + 1) * stride * 4;
            EXPECT_LE(end, next / page * page) << "row " << c << " of " << k.points << " points";
        }
    }
    ChannelMatrix m;
    constexpr std::int64_t n = 1000000;
    ASSERT_TRUE(m.allocate(n, 5));
    for (int c : {0, 2, 4}) {
        std::int32_t* r = m.row(c);
        for (std::int64_t i = 0; i < n; ++i) r[i] = c + 1;
    }
#if !defined(__SANITIZE_ADDRESS__)
    const std::int32_t* base = m.row(0);
    for (int c : {1, 3})
        EXPECT_EQ(resident_pages(base + c * m.stride(), n), 0) << "row " << c << " was backed by its neighbours";
#endif
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(m.at(c, 0), c % 2 == 0 ? c + 1 : 0);
        EXPECT_EQ(m.at(c, n - 1), c % 2 == 0 ? c + 1 : 0);
    }
}

// A long row written whole holds the pages its values take and no more: the
// rest of the large page its end reaches into (up to the next row's first
// page) stays unbacked, whatever page size the system backs the row with.
// The rows themselves keep their values.
TEST(ChannelMatrix, AWrittenLongRowHoldsNoMemoryPastItsEnd) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps shadow pages of its own";
#else
    constexpr std::int64_t page = std::int64_t{2} << 20;
    for (const std::int64_t n : {std::int64_t{4000000}, std::int64_t{1000000}, std::int64_t{1048512}}) {
        SCOPED_TRACE(n);
        ChannelMatrix m;
        ASSERT_TRUE(m.allocate(n, 4));
        const std::int32_t* base = m.row(0);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(base) % page, 0u) << "not a large-page layout";
        for (int c : {1, 2}) {
            std::int32_t* r = m.row_for_overwrite(c, n);
            for (std::int64_t i = 0; i < n; ++i) r[i] = static_cast<std::int32_t>(i * 7 + c);
        }
        for (int c : {1, 2}) {
            const std::int32_t* end = base + c * m.stride() + n;
            const std::int32_t* next = base + (c + 1) * m.stride() / (page / 4) * (page / 4);
            EXPECT_EQ(resident_pages(end, next - end), 0) << "row " << c << " holds memory past its end";
            EXPECT_EQ(m.at(c, n - 1), static_cast<std::int32_t>((n - 1) * 7 + c));
            EXPECT_EQ(m.at(c, 0), c);
        }
        EXPECT_EQ(resident_pages(base + 3 * m.stride(), n), 0);
    }
#endif
}

TEST(ChannelMatrix, RefusesEmptySizes) {
    ChannelMatrix m;
    EXPECT_FALSE(m.allocate(0));
    EXPECT_FALSE(m.allocate(-5));
    EXPECT_TRUE(m.empty());
}

// A row's write generation changes with every way of handing the row out for
// writing, with a clear of a row written since the last clear, and with a
// fresh allocation; reading the row, writing another row, or clearing a row
// nobody wrote leave it as it is.
TEST(ChannelMatrix, WriteGenerationChangesExactlyWhenTheRowMayHaveChanged) {
    struct Case {
        const char* what;
        void (*step)(ChannelMatrix&);
        bool changes;
    };
    const Case cases[] = {
        {"const row()", [](ChannelMatrix& m) { (void)std::as_const(m).row(1); }, false},
        {"at()", [](ChannelMatrix& m) { (void)m.at(1, 5); }, false},
        {"row_written()", [](ChannelMatrix& m) { (void)m.row_written(1); }, false},
        {"another row written", [](ChannelMatrix& m) { m.row(2)[0] = 3; }, false},
        {"set() of another row", [](ChannelMatrix& m) { m.set(0, 1, 4); }, false},
        {"mutable row()", [](ChannelMatrix& m) { (void)m.row(1); }, true},
        {"set()", [](ChannelMatrix& m) { m.set(1, 3, 9); }, true},
        {"set() of the value it holds", [](ChannelMatrix& m) { m.set(1, 3, m.at(1, 3)); }, true},
        {"row_for_overwrite()", [](ChannelMatrix& m) { (void)m.row_for_overwrite(1, 10); }, true},
        {"clear() of a written row", [](ChannelMatrix& m) { m.row(1)[2] = 1, (void)m.row_generation(1), m.clear(); }, true},
        {"clear() of a row taken for overwriting",
         [](ChannelMatrix& m) { m.row_for_overwrite(1, 10)[0] = 1, (void)m.row_generation(1), m.clear(); }, true},
        {"clear() of a row nobody wrote since the last clear", [](ChannelMatrix& m) { m.clear(); }, false},
        {"allocate() of another shape", [](ChannelMatrix& m) { ASSERT_TRUE(m.allocate(20, 4)); }, true},
        {"allocate() of the same shape, row unwritten", [](ChannelMatrix& m) { ASSERT_TRUE(m.allocate(10, 4)); }, false},
        {"allocate() after release()", [](ChannelMatrix& m) { m.release(); ASSERT_TRUE(m.allocate(10, 4)); }, true},
    };
    for (const Case& c : cases) {
        ChannelMatrix m;
        ASSERT_TRUE(m.allocate(10, 4));
        m.row(1)[4] = 6;
        m.clear();  // row 1 holds zeros again and nobody wrote it since
        const std::uint64_t before = m.row_generation(1);
        EXPECT_NE(before, 0u) << c.what;
        c.step(m);
        EXPECT_EQ(m.row_generation(1) != before, c.changes) << c.what;
    }
    // Outside the matrix, and in an empty one, the generation is 0.
    ChannelMatrix m;
    EXPECT_EQ(m.row_generation(0), 0u);
    ASSERT_TRUE(m.allocate(10, 4));
    EXPECT_EQ(m.row_generation(-1), 0u);
    EXPECT_EQ(m.row_generation(4), 0u);
}

// Rows handed out for writing by several threads at once: every row's
// generation changes, whichever thread takes it, and two reads with no write
// between agree.
TEST(ChannelMatrix, WriteGenerationsOfRowsTakenOnSeveralThreads) {
    ChannelMatrix m;
    ASSERT_TRUE(m.allocate(1000, 64));
    for (int round = 0; round < 3; ++round) {
        std::vector<std::uint64_t> before(64);
        for (int c = 0; c < 64; ++c) before[static_cast<std::size_t>(c)] = m.row_generation(c);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&m, t] {
                for (int c = 0; c < 64; ++c) {
                    if (c % 4 == t) m.row(c)[t] = c;  // each row by its own thread
                    (void)std::as_const(m).row((c + 1) % 64);
                }
            });
        for (auto& th : threads) th.join();
        for (int c = 0; c < 64; ++c) {
            const std::uint64_t g = m.row_generation(c);
            EXPECT_NE(g, before[static_cast<std::size_t>(c)]) << "round " << round << " row " << c;
            EXPECT_EQ(m.row_generation(c), g) << "round " << round << " row " << c;
        }
    }
}

}  // namespace
}  // namespace zark
