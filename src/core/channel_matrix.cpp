#include "core/channel_matrix.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace zark {

void ChannelMatrix::FreeDeleter::operator()(std::int32_t* p) const noexcept { std::free(p); }

std::int64_t ChannelMatrix::padded_stride(std::int64_t points) {
    // Round up to a cache line (16 values), then step off any 4 KiB multiple.
    std::int64_t stride = (points + 15) / 16 * 16;
    if (stride == 0) stride = 16;
    if ((stride * static_cast<std::int64_t>(sizeof(std::int32_t))) % 4096 == 0) stride += 16;
    return stride;
}

bool ChannelMatrix::allocate(std::int64_t points, int channels) {
    release();
    if (points <= 0 || channels <= 0) return false;
    const std::int64_t stride = padded_stride(points);
    if (stride > std::numeric_limits<std::int64_t>::max() / channels) return false;
    const auto count = static_cast<std::size_t>(stride * channels);
    auto* p = static_cast<std::int32_t*>(std::calloc(count, sizeof(std::int32_t)));
    if (!p) return false;
    data_.reset(p);
    points_ = points;
    stride_ = stride;
    channels_ = channels;
    return true;
}

void ChannelMatrix::release() {
    data_.reset();
    points_ = stride_ = 0;
    channels_ = 0;
}

void ChannelMatrix::clear() {
    if (data_) std::memset(data_.get(), 0, static_cast<std::size_t>(stride_ * channels_) * sizeof(std::int32_t));
}

}  // namespace zark
