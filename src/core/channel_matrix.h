// The channel matrix: every decoded and derived quantity of the loaded split,
// one row of signed 32-bit fixed-point values per channel.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zark {

inline constexpr int kNumberOfChannels = 179;

// Channel-major int32 matrix with 64-bit indexing. Rows are padded so that the
// distance between two rows is never a multiple of 4 KiB (such strides make
// the caches alias across the 179 rows and slow every row-wise pass).
// Memory comes from calloc, so untouched pages cost nothing and start at 0.
// Every row handed out for writing (row() on a mutable matrix, set()) is
// remembered, and clear() zeroes only those rows, and in them only the pages
// that hold a value other than 0: a split change then costs what the previous
// split wrote, not all 179 rows, and pages nothing wrote stay unbacked.
class ChannelMatrix {
public:
    ChannelMatrix() = default;
    ChannelMatrix(const ChannelMatrix&) = delete;
    ChannelMatrix& operator=(const ChannelMatrix&) = delete;
    ChannelMatrix(ChannelMatrix&&) noexcept = default;
    ChannelMatrix& operator=(ChannelMatrix&&) noexcept = default;

    // Allocates `channels` rows of `points` values, all 0. Returns false (and
    // leaves the matrix empty) when the memory cannot be had.
    bool allocate(std::int64_t points, int channels = kNumberOfChannels);
    void release();
    // Sets every value of every row to 0 without allocating again (only the
    // rows written since the last clear() hold anything but 0).
    void clear();
    // Whether the channel's row was handed out for writing since the last
    // allocate() or clear().
    bool row_written(int channel) const {
        return channel >= 0 && channel < channels_ && written_[channel].load(std::memory_order_relaxed) != 0;
    }

    bool empty() const { return !data_; }
    std::int64_t points() const { return points_; }
    int channels() const { return channels_; }
    std::int64_t stride() const { return stride_; }

    // Checked read: a channel or data point outside the matrix reads 0.
    std::int32_t at(int channel, std::int64_t point) const {
        if (channel < 0 || channel >= channels_ || point < 0 || point >= points_) return 0;
        return data_.get()[channel * stride_ + point];
    }
    // Checked write: outside the matrix nothing is written.
    void set(int channel, std::int64_t point, std::int32_t value) {
        if (channel < 0 || channel >= channels_ || point < 0 || point >= points_) return;
        mark_written(channel);
        data_.get()[channel * stride_ + point] = value;
    }

    // Row pointers for hot loops, which check their range once. The row holds
    // points() values; a channel outside the matrix gives nullptr. A mutable
    // row counts as written.
    std::int32_t* row(int channel) {
        if (channel < 0 || channel >= channels_ || !data_) return nullptr;
        mark_written(channel);
        return data_.get() + channel * stride_;
    }
    const std::int32_t* row(int channel) const {
        return (channel < 0 || channel >= channels_ || !data_) ? nullptr : data_.get() + channel * stride_;
    }

    static std::int64_t padded_stride(std::int64_t points);

private:
    void mark_written(int channel) {
        // Rows are handed out from several threads at once: a relaxed flag
        // is enough, clear() runs between passes.
        if (!written_[channel].load(std::memory_order_relaxed)) written_[channel].store(1, std::memory_order_relaxed);
    }

    struct FreeDeleter {
        void operator()(std::int32_t* p) const noexcept;
    };
    std::unique_ptr<std::int32_t[], FreeDeleter> data_;
    std::unique_ptr<std::atomic<std::uint8_t>[]> written_;
    std::int64_t points_ = 0;
    std::int64_t stride_ = 0;
    int channels_ = 0;
};

}  // namespace zark
