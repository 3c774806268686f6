#include "core/channel_matrix.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#include "core/point_blocks.h"
#include "core/zero_bytes.h"

namespace zark {

namespace {

constexpr std::int64_t kLargePage = std::int64_t{2} << 20;

// The mappings of matrices laid out in large pages, by the address of their
// first row: where each mapping starts and how long it is.
struct Mapping {
    void* base;
    std::size_t bytes;
};
// Never destroyed: matrices with static storage give their memory back at
// exit, after the statics of this file would be gone.
std::mutex& mappings_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::unordered_map<const void*, Mapping>& mappings() {
    static auto* m = new std::unordered_map<const void*, Mapping>;
    return *m;
}

// The stride of a layout in whole 2 MiB pages for rows of `points` values, or
// 0 where the rows are too short for it (whole pages would leave more than a
// sixteenth of each row unused). Row c starts c cache lines into a page of
// its own: rows stay off 4 KiB multiples apart, and no row reaches into the
// page where the next one starts, so a row nothing writes stays unbacked.
std::int64_t large_page_stride(std::int64_t points, int channels) {
    constexpr std::int64_t kLine = 64;
    if (points <= 0 || channels <= 0 || points > (std::int64_t{1} << 40)) return 0;
    const std::int64_t row_bytes = points * static_cast<std::int64_t>(sizeof(std::int32_t));
    const std::int64_t pages = (row_bytes + kLine * channels + kLargePage - 1) / kLargePage;
    const std::int64_t padded = pages * kLargePage;
    if ((padded - row_bytes) * 16 > row_bytes) return 0;
    return (padded + kLine) / static_cast<std::int64_t>(sizeof(std::int32_t));
}

}  // namespace

void ChannelMatrix::FreeDeleter::operator()(std::int32_t* p) const noexcept {
    if (p == nullptr) return;
    {
        const std::lock_guard<std::mutex> hold(mappings_lock());
        const auto it = mappings().find(p);
        if (it != mappings().end()) {
            ::munmap(it->second.base, it->second.bytes);
            mappings().erase(it);
            return;
        }
    }
    std::free(p);
}

ChannelMatrix::ZeroRow& ChannelMatrix::ZeroRow::operator=(ZeroRow&& o) noexcept {
    if (this != &o) {
        if (at != nullptr) ::munmap(at, bytes);
        at = o.at, bytes = o.bytes;
        o.at = nullptr, o.bytes = 0;
    }
    return *this;
}

ChannelMatrix::ZeroRow::~ZeroRow() {
    if (at != nullptr) ::munmap(at, bytes);
}

std::int64_t ChannelMatrix::padded_stride(std::int64_t points) {
    // Round up to a cache line (16 values), then step off any 4 KiB multiple.
    std::int64_t stride = (points + 15) / 16 * 16;
    if (stride == 0) stride = 16;
    if ((stride * static_cast<std::int64_t>(sizeof(std::int32_t))) % 4096 == 0) stride += 16;
    return stride;
}

ChannelMatrix::ChannelMatrix(ChannelMatrix&& o) noexcept { *this = std::move(o); }

ChannelMatrix& ChannelMatrix::operator=(ChannelMatrix&& o) noexcept {
    if (this == &o) return *this;
    wait_for_warm_rows();
    o.wait_for_warm_rows();
    data_ = std::move(o.data_);
    written_ = std::move(o.written_);
    stale_ = std::move(o.stale_);
    overwritten_ = std::move(o.overwritten_);
    backed_ = std::move(o.backed_);
    generation_ = std::move(o.generation_);
    zeros_ = std::move(o.zeros_);
    warmed_ = std::move(o.warmed_);
    points_ = std::exchange(o.points_, 0);
    stride_ = std::exchange(o.stride_, 0);
    channels_ = std::exchange(o.channels_, 0);
    return *this;
}

ChannelMatrix::~ChannelMatrix() { wait_for_warm_rows(); }

void ChannelMatrix::warm_rows(std::span<const int> channels) {
    wait_for_warm_rows();
    if (!data_) return;
    std::vector<std::int32_t*> rows;
    for (int c : channels) {
        if (c < 0 || c >= channels_ || backed(c) || std::find(warmed_.begin(), warmed_.end(), c) != warmed_.end())
            continue;
        warmed_.push_back(c);
        rows.push_back(data_.get() + c * stride_);
    }
    if (rows.empty()) return;
    // One zero per small page, rows dealt out to the threads in turn. The
    // rows are unbacked and read 0, so the values do not change; nothing
    // reads these pages until the threads are joined (an unbacked row is
    // read from the row of zeros).
    const std::int64_t page = std::max<long>(::sysconf(_SC_PAGESIZE), 4096) / static_cast<std::int64_t>(sizeof(std::int32_t));
    const std::int64_t n = points_;
    const auto touch = [rows, page, n](std::size_t first, std::size_t step) {
        for (std::size_t r = first; r < rows.size(); r += step) {
            volatile std::int32_t* row = rows[r];
            for (std::int64_t i = 0; i < n; i += page) row[i] = 0;
            row[n - 1] = 0;
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(rows.size(), std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8));
    auto warm = std::make_unique<WarmUp>();
    for (std::size_t t = 0; t < threads; ++t) {
        try {
            warm->threads.emplace_back(touch, t, threads);
        } catch (const std::system_error&) {
            // No thread to be had: the rest of the rows are touched here.
            for (std::size_t r = t; r < threads; ++r) touch(r, threads);
            break;
        }
    }
    warm_ = std::move(warm);
}

void ChannelMatrix::wait_for_warm_rows() {
    if (!warm_) return;
    for (std::thread& t : warm_->threads)
        if (t.joinable()) t.join();
    warm_.reset();
}

int ChannelMatrix::return_unwritten_warm_rows() {
    wait_for_warm_rows();
    int given = 0;
    if (data_) {
        const auto page = static_cast<std::uintptr_t>(std::max<long>(::sysconf(_SC_PAGESIZE), 4096));
        for (int c : warmed_) {
            if (backed(c)) continue;
            // The whole pages inside the row: a page it shares with a
            // neighbouring row stays.
            const auto from = reinterpret_cast<std::uintptr_t>(data_.get() + c * stride_);
            const auto to = reinterpret_cast<std::uintptr_t>(data_.get() + c * stride_ + points_);
            const std::uintptr_t a = (from + page - 1) / page * page, b = to / page * page;
            if (b > a) ::madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
            ++given;
        }
    }
    warmed_.clear();
    return given;
}

bool ChannelMatrix::row_warm(int channel) const {
    return data_ && channel >= 0 && channel < channels_ && !backed(channel) &&
           std::find(warmed_.begin(), warmed_.end(), channel) != warmed_.end();
}

bool ChannelMatrix::allocate(std::int64_t points, int channels) {
    wait_for_warm_rows();
    if (points > 0 && data_ && points == points_ && channels == channels_) {
        // The same shape again (a recording loaded anew): its pages, already
        // mapped, are cleared instead of being returned and faulted in again.
        clear();
        return true;
    }
    release();
    if (points <= 0 || channels <= 0) return false;
    // Long rows are laid out in whole large pages: a row's first write then
    // costs one fault per 2 MiB instead of one per 4 KiB (where the system
    // gives large pages on request), and a row nothing writes stays unbacked.
    // Any other matrix of a megabyte or more is mapped too, so that its
    // unwritten rows stay unbacked whatever the heap held before (calloc may
    // hand out memory it used and clear it page by page); only small ones
    // come from calloc.
    const std::int64_t large = large_page_stride(points, channels);
    const std::int64_t stride = large > 0 ? large : padded_stride(points);
    if (stride > std::numeric_limits<std::int64_t>::max() / channels / 4 - kLargePage) return false;
    const auto count = static_cast<std::size_t>(stride * channels);
    constexpr std::size_t kMappedFrom = std::size_t{1} << 20;
    std::unique_ptr<std::int32_t[], FreeDeleter> data;
    if (large > 0 || count * sizeof(std::int32_t) >= kMappedFrom) {
        // Anonymous pages read as zero and cost nothing until touched; rows
        // laid out in large pages start at a large-page boundary inside the
        // mapping, the others at its start.
        const std::size_t align = large > 0 ? static_cast<std::size_t>(kLargePage) : 0;
        const std::size_t mapped_bytes = count * sizeof(std::int32_t) + align;
        void* mapped = ::mmap(nullptr, mapped_bytes, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (mapped == MAP_FAILED) return false;
        const auto at = reinterpret_cast<std::uintptr_t>(mapped);
        auto* p = large > 0 ? reinterpret_cast<std::int32_t*>((at + kLargePage - 1) / kLargePage * kLargePage)
                            : static_cast<std::int32_t*>(mapped);
#ifdef MADV_HUGEPAGE
        // Only a request: where the system gives no large pages, small ones
        // back the rows as before. Asked for each row's whole large pages
        // only: the page its end reaches into partly stays in small pages,
        // so a written row holds only the memory its values take.
        if (large > 0) {
            constexpr auto kValue = static_cast<std::int64_t>(sizeof(std::int32_t));
            for (std::int64_t c = 0; c < channels; ++c) {
                // The large page the row starts in, and the whole ones up to its end.
                const std::int64_t first = c * large * kValue / kLargePage * kLargePage;
                const std::int64_t whole = (c * large * kValue + points * kValue - first) / kLargePage;
                if (whole > 0)
                    ::madvise(reinterpret_cast<char*>(p) + first, static_cast<std::size_t>(whole * kLargePage),
                              MADV_HUGEPAGE);
            }
        }
#endif
        {
            const std::lock_guard<std::mutex> hold(mappings_lock());
            mappings()[p] = Mapping{mapped, mapped_bytes};
        }
        data.reset(p);
    } else {
        data.reset(static_cast<std::int32_t*>(std::calloc(count, sizeof(std::int32_t))));
        if (!data) return false;
    }
    const auto zero_bytes = static_cast<std::size_t>(stride) * sizeof(std::int32_t);
    // The row of zeros is mapped at once (every page onto the system's one
    // page of zeros, which costs no memory): the first full read of an
    // unwritten row during a load then takes no fault per page. Only up to
    // a size whose page tables stay small; a longer row is mapped page by
    // page as it is read.
    constexpr std::size_t kZerosMappedAtOnceUpTo = std::size_t{64} << 20;
    const int populate = zero_bytes <= kZerosMappedAtOnceUpTo ? MAP_POPULATE : 0;
    void* zeros = ::mmap(nullptr, zero_bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | populate, -1, 0);
    if (zeros == MAP_FAILED) return false;
    zeros_ = ZeroRow(zeros, zero_bytes);
    backed_ = std::make_unique<std::atomic<std::uint8_t>[]>(static_cast<std::size_t>(channels));
    written_ = std::make_unique<std::atomic<std::uint8_t>[]>(static_cast<std::size_t>(channels));
    stale_ = std::make_unique<std::atomic<std::uint8_t>[]>(static_cast<std::size_t>(channels));
    overwritten_ = std::make_unique<std::atomic<std::uint8_t>[]>(static_cast<std::size_t>(channels));
    generation_ = std::make_unique<std::atomic<std::uint64_t>[]>(static_cast<std::size_t>(channels));
    // Every row starts at a generation no earlier read has seen.
    const std::uint64_t fresh = write_tick_.fetch_add(1, std::memory_order_relaxed) + 1;
    for (int c = 0; c < channels; ++c) generation_[c].store(fresh, std::memory_order_relaxed);
    data_ = std::move(data);
    points_ = points;
    stride_ = stride;
    channels_ = channels;
    return true;
}

void ChannelMatrix::release() {
    wait_for_warm_rows();
    warmed_.clear();
    data_.reset();
    written_.reset();
    stale_.reset();
    overwritten_.reset();
    backed_.reset();
    generation_.reset();
    zeros_ = ZeroRow();
    points_ = stride_ = 0;
    channels_ = 0;
}

namespace {

// Zeroes values [0, n) of a row a page-sized block at a time, skipping blocks
// that already read 0: a row that was handed out but only read is never
// written, so its pages stay unbacked.
void zero_row(std::int32_t* row, std::int64_t n) {
    constexpr std::int64_t kBlock = 4096 / sizeof(std::int32_t);
    for (std::int64_t a = 0; a < n; a += kBlock) {
        const std::int64_t b = std::min(n, a + kBlock);
        const auto bytes = static_cast<std::size_t>(b - a) * sizeof(std::int32_t);
        if (!all_zero_bytes(row + a, bytes)) std::memset(row + a, 0, bytes);
    }
}

}  // namespace

void ChannelMatrix::clear() {
    wait_for_warm_rows();
    if (!data_) return;
    std::vector<std::int32_t*> rows;
    for (int c = 0; c < channels_; ++c) {
        if (!written_[c].load(std::memory_order_relaxed)) continue;
        written_[c].store(0, std::memory_order_relaxed);
        note_write(c);
        // A row its writer fills whole waits for its next use; the others
        // are zeroed now, side by side.
        if (overwritten_[c].load(std::memory_order_relaxed)) {
            overwritten_[c].store(0, std::memory_order_relaxed);
            stale_[c].store(1, std::memory_order_release);
        } else if (!stale_[c].load(std::memory_order_relaxed)) {
            rows.push_back(data_.get() + c * stride_);
        }
    }
    // Every piece is the same stretch of points of each row, so the rows are
    // cleared side by side in whole 4 KiB blocks; the threads take the pieces
    // as they come free (clearing is bound by memory, not by one thread).
    constexpr std::int64_t kMinPoints = 1 << 16;
    if (!rows.empty())
        for_point_pieces(0, stride_, kMinPoints, [&](std::int64_t b, std::int64_t e) {
            for (std::int32_t* row : rows) zero_row(row + b, e - b);
        });
}

std::uint64_t ChannelMatrix::row_generation(int channel) const {
    if (channel < 0 || channel >= channels_ || !data_) return 0;
    const std::uint64_t g = generation_[channel].load(std::memory_order_relaxed);
    // Writes from now on store a later tick than any generation read so far.
    write_tick_.fetch_add(1, std::memory_order_relaxed);
    return g;
}

void ChannelMatrix::settle_stale(int channel, std::int64_t from) const {
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    if (!stale_[channel].load(std::memory_order_relaxed)) return;
    if (from < points_) zero_row(data_.get() + channel * stride_ + from, points_ - from);
    stale_[channel].store(0, std::memory_order_release);
}

std::int32_t* ChannelMatrix::row_for_overwrite(int channel, std::int64_t n) {
    if (warm_) wait_for_warm_rows();
    if (channel < 0 || channel >= channels_ || !data_) return nullptr;
    if (stale_[channel].load(std::memory_order_acquire)) settle_stale(channel, std::clamp<std::int64_t>(n, 0, points_));
    mark_written(channel);
    overwritten_[channel].store(1, std::memory_order_relaxed);
    return data_.get() + channel * stride_;
}

}  // namespace zark
