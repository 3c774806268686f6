// The channel matrix: every decoded and derived quantity of the loaded split,
// one row of signed 32-bit fixed-point values per channel.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace zark {

inline constexpr int kNumberOfChannels = 179;

// Channel-major int32 matrix with 64-bit indexing. Rows are padded so that the
// distance between two rows is never a multiple of 4 KiB (such strides make
// the caches alias across the 179 rows and slow every row-wise pass).
// Memory is fresh anonymous pages: untouched ones cost nothing and read 0.
// Every row handed out for writing (row() on a mutable matrix, set(),
// row_for_overwrite()) is remembered, and clear() zeroes those rows only, and
// in them only the pages that hold a value other than 0: a split change costs
// what the previous split wrote, and pages nothing wrote stay unbacked. A row
// that was taken with row_for_overwrite() (its writer fills it whole) is not
// zeroed by clear() but marked stale: it is zeroed when next used in any other
// way, and through row_for_overwrite() only past what its caller writes.
//
// A row never handed out for writing since its memory was allocated holds
// only zeros in pages the system has not backed yet. Reading it would map the
// system's shared zero page there, and the first write after that would copy
// each page and flush the mapping from every core running a thread of the
// process: such a row is read (const row(), at()) from one shared row of
// zeros instead, so its own pages are first touched by their writer.
class ChannelMatrix {
public:
    ChannelMatrix() = default;
    ChannelMatrix(const ChannelMatrix&) = delete;
    ChannelMatrix& operator=(const ChannelMatrix&) = delete;
    ChannelMatrix(ChannelMatrix&& o) noexcept;
    ChannelMatrix& operator=(ChannelMatrix&& o) noexcept;
    ~ChannelMatrix();

    // Has the pages of the given rows first written (with zeros, so every
    // value stays 0) on threads of their own while the caller goes on: the
    // writers that take these rows later find their pages mapped instead of
    // faulting each one in. Only rows never handed out for writing since the
    // memory was allocated are touched; channels outside the matrix are left
    // out. Anything that hands out a row for writing, clears, allocates or
    // releases waits for those threads first (wait_for_warm_rows()).
    void warm_rows(std::span<const int> channels);
    // Waits for the threads of warm_rows(), if any run.
    void wait_for_warm_rows();
    // Gives the pages of warmed rows that were not handed out for writing
    // since back to the system: they are unbacked again, as if never warmed.
    // Returns how many rows were given back.
    int return_unwritten_warm_rows();
    // Whether the channel's row was warmed and is still held warm (not
    // given back, and not since written or allocated afresh).
    bool row_warm(int channel) const;

    // Allocates `channels` rows of `points` values, all 0. Returns false (and
    // leaves the matrix empty) when the memory cannot be had. A matrix of the
    // same shape keeps its memory and is cleared.
    bool allocate(std::int64_t points, int channels = kNumberOfChannels);
    void release();
    // Every value of every row reads 0 from now on, without allocating again.
    void clear();
    // Whether the channel's row was handed out for writing since the last
    // allocate() or clear().
    bool row_written(int channel) const {
        return channel >= 0 && channel < channels_ && written_[channel].load(std::memory_order_relaxed) != 0;
    }
    // The row's write generation: a number that changes whenever the row is
    // handed out for writing (row() on a mutable matrix, set(),
    // row_for_overwrite()), cleared, or allocated afresh, and stays the same
    // otherwise. Two equal generations of one row of one matrix, with no
    // mutable row pointer kept from before the first and written through
    // after it, mean the row holds the same values. A channel outside the
    // matrix has generation 0 (no row has it).
    std::uint64_t row_generation(int channel) const;

    bool empty() const { return !data_; }
    std::int64_t points() const { return points_; }
    int channels() const { return channels_; }
    std::int64_t stride() const { return stride_; }

    // Checked read: a channel or data point outside the matrix reads 0.
    std::int32_t at(int channel, std::int64_t point) const {
        if (channel < 0 || channel >= channels_ || point < 0 || point >= points_) return 0;
        if (!backed(channel)) return 0;
        settle(channel);
        return data_.get()[channel * stride_ + point];
    }
    // Checked write: outside the matrix nothing is written.
    void set(int channel, std::int64_t point, std::int32_t value) {
        if (warm_) wait_for_warm_rows();
        if (channel < 0 || channel >= channels_ || point < 0 || point >= points_) return;
        settle(channel);
        mark_written(channel);
        data_.get()[channel * stride_ + point] = value;
    }

    // Row pointers for hot loops, which check their range once. The row holds
    // points() values; a channel outside the matrix gives nullptr. A mutable
    // row counts as written.
    std::int32_t* row(int channel) {
        if (warm_) wait_for_warm_rows();
        if (channel < 0 || channel >= channels_ || !data_) return nullptr;
        settle(channel);
        mark_written(channel);
        return data_.get() + channel * stride_;
    }
    const std::int32_t* row(int channel) const {
        if (channel < 0 || channel >= channels_ || !data_) return nullptr;
        if (!backed(channel)) return zeros_.get();
        settle(channel);
        return data_.get() + channel * stride_;
    }
    // A mutable row whose caller writes every value of [0, n) before anything
    // reads them: a row cleared since its last use is zeroed from n on only,
    // not where the caller writes anyway. Take it on one thread before
    // handing it to others.
    std::int32_t* row_for_overwrite(int channel, std::int64_t n);

    static std::int64_t padded_stride(std::int64_t points);

private:
    void mark_written(int channel) {
        // Rows are handed out from several threads at once: a relaxed flag
        // is enough, clear() runs between passes.
        if (!written_[channel].load(std::memory_order_relaxed)) written_[channel].store(1, std::memory_order_relaxed);
        if (!backed_[channel].load(std::memory_order_relaxed)) backed_[channel].store(1, std::memory_order_relaxed);
        note_write(channel);
    }
    // The row takes the current write tick as its generation. The tick moves
    // on only when a generation is read, so between two reads every write
    // stores the same value and the row's line is written once.
    void note_write(int channel) {
        const std::uint64_t t = write_tick_.load(std::memory_order_relaxed);
        if (generation_[channel].load(std::memory_order_relaxed) != t)
            generation_[channel].store(t, std::memory_order_relaxed);
    }
    // One tick for every matrix of the process, so a generation read from one
    // allocation is never given again by a later one. Starts at 1:
    // generation 0 belongs to no row.
    static inline std::atomic<std::uint64_t> write_tick_{1};
    // Whether the row was handed out for writing since its memory was
    // allocated (a row that never was reads 0 throughout).
    bool backed(int channel) const { return backed_[channel].load(std::memory_order_relaxed) != 0; }
    // Zeroes a row cleared since its last use before it is used again.
    void settle(int channel) const {
        if (stale_[channel].load(std::memory_order_acquire)) settle_stale(channel, 0);
    }
    // Zeroes values [from, points) of a stale row on the calling thread and
    // ends its staleness (under a lock: rows are read from several threads).
    void settle_stale(int channel, std::int64_t from) const;

    struct FreeDeleter {
        void operator()(std::int32_t* p) const noexcept;
    };
    std::unique_ptr<std::int32_t[], FreeDeleter> data_;
    std::unique_ptr<std::atomic<std::uint8_t>[]> written_;
    std::unique_ptr<std::atomic<std::uint8_t>[]> stale_;
    std::unique_ptr<std::atomic<std::uint8_t>[]> overwritten_;  // taken with row_for_overwrite() since clear()
    std::unique_ptr<std::atomic<std::uint8_t>[]> backed_;       // handed out for writing since allocated
    std::unique_ptr<std::atomic<std::uint64_t>[]> generation_;  // see row_generation()
    // One row of zeros, mapped read-only: reads see the system's zero page.
    struct ZeroRow {
        void* at = nullptr;
        std::size_t bytes = 0;
        ZeroRow() = default;
        ZeroRow(void* p, std::size_t n) : at(p), bytes(n) {}
        ZeroRow(ZeroRow&& o) noexcept : at(o.at), bytes(o.bytes) { o.at = nullptr, o.bytes = 0; }
        ZeroRow& operator=(ZeroRow&& o) noexcept;
        ~ZeroRow();
        const std::int32_t* get() const { return static_cast<const std::int32_t*>(at); }
    };
    ZeroRow zeros_;
    // The threads of warm_rows() while they run, and the rows warmed.
    struct WarmUp {
        std::vector<std::thread> threads;
    };
    std::unique_ptr<WarmUp> warm_;
    std::vector<int> warmed_;
    std::int64_t points_ = 0;
    std::int64_t stride_ = 0;
    int channels_ = 0;
};

}  // namespace zark
